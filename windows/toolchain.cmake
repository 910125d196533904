# Cross-compiling for 64-bit Windows with Debian's mingw-w64 toolchain, in its posix
# threading flavour (g++-mingw-w64-x86-64-posix): std::thread needs it. Used by the
# game's Windows build (preset windows) and by windows/libraries.sh for the libraries.
#
# The libraries come from ROTORFIRE_WINDOWS_PREFIX (built by windows/libraries.sh) and
# nowhere else: the toolchain's own folder holds DLLs that Wine brings along, and the
# build machine's /usr belongs to Linux.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(toolchain_prefix x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${toolchain_prefix}-gcc-posix)
set(CMAKE_CXX_COMPILER ${toolchain_prefix}-g++-posix)
set(CMAKE_RC_COMPILER ${toolchain_prefix}-windres)
set(CMAKE_AR ${toolchain_prefix}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${toolchain_prefix}-gcc-ranlib-posix CACHE FILEPATH "")
set(CMAKE_OBJDUMP ${toolchain_prefix}-objdump CACHE FILEPATH "")
set(CMAKE_STRIP ${toolchain_prefix}-strip CACHE FILEPATH "")

# Kept by try_compile, which reads this file again in a project of its own.
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ROTORFIRE_WINDOWS_PREFIX)
if(ROTORFIRE_WINDOWS_PREFIX)
  set(CMAKE_FIND_ROOT_PATH ${ROTORFIRE_WINDOWS_PREFIX})
  set(ENV{PKG_CONFIG_LIBDIR} ${ROTORFIRE_WINDOWS_PREFIX}/lib/pkgconfig)
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Imports and runtime dependencies are read from the PE files with the toolchain's objdump.
set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND ${toolchain_prefix}-objdump)
