# Cross build for 32-bit Windows with the MinGW-w64 i686 compilers; the test
# programs run through Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(MLI_MINGW_PREFIX i686-w64-mingw32)
# The POSIX thread model: GoogleTest needs std::mutex.
set(CMAKE_C_COMPILER ${MLI_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MLI_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${MLI_MINGW_PREFIX}-windres)

# Float arithmetic in SSE2 registers, as on 64-bit builds: every float and
# double operation is rounded to its own type, so the plug-in's values, the
# swatches and the exported numbers come out as on every other build. The
# x87 default keeps extra precision wherever the compiler keeps a value in
# a register.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")

set(CMAKE_FIND_ROOT_PATH /usr/${MLI_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The binaries carry their C++, GCC and thread runtime, so a fresh Wine
# prefix (or a plain Windows folder) runs them without further DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

find_program(MLI_WINE wine)
if(MLI_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${MLI_WINE})
endif()
