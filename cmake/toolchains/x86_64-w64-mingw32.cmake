# Cross-compiles the programs for 64-bit Windows with mingw-w64 (its posix
# thread model, which the C++ standard library's threads need) and runs the
# built programs and tests under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ORVENDA_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ORVENDA_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ORVENDA_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ORVENDA_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ORVENDA_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Fully static: the programs need no DLL beyond Windows' own (the C++ runtime
# and winpthread would otherwise be DLLs of the compiler).
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

find_program(ORVENDA_WINE NAMES wine wine64)
if(ORVENDA_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ORVENDA_WINE})
endif()
