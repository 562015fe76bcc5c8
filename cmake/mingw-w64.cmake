# SPDX-License-Identifier: MIT
# Shared part of the Windows toolchain files: cross-building with Debian's MinGW-w64 (the
# "posix" thread model, so that std::thread works). The including file sets mingw_target and
# CMAKE_SYSTEM_PROCESSOR.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${mingw_target}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_target}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_target}-windres)

# Libraries and headers come from the MinGW root only, never from the Linux system; programs
# (windres, the host compiler) from the Linux system.
set(CMAKE_FIND_ROOT_PATH /usr/${mingw_target})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Static, so that the .exe needs none of MinGW's DLLs (the C++ runtime, winpthreads) beside it.
# It has to be in the _INIT flags: link options added in the project come too late for the
# runtime libraries the compiler driver adds itself.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
