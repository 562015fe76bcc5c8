# Cross-builds the 32-bit Windows programs: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/windows-i686.cmake
set(CMAKE_SYSTEM_PROCESSOR x86)
set(mingw_target i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
