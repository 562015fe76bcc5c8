# SPDX-License-Identifier: MIT
# Cross-builds the 32-bit Windows programs: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/windows-i686.cmake
set(CMAKE_SYSTEM_PROCESSOR x86)
set(mingw_target i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
# SSE2 for doubles, as every 64-bit build has it: the x87 unit's wider intermediates would give
# positions that differ in their last digits from the other builds'. Windows 8 and later need
# a processor with SSE2 anyway.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
