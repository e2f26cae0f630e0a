# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (posix threads, so
# that std::thread and std::mutex work as on Linux).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triple}-windres)

# Headers, libraries and CMake packages come from the MinGW tree and from the
# prefixes given in CMAKE_PREFIX_PATH (the Windows builds of the dependencies),
# never from the build machine's own; programs run at build time are the build
# machine's.
set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triple} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config likewise reads only the Windows libraries' .pc files: without
# this it would fall back on the build machine's and hand out Linux libraries.
set(mingw_pc_dirs "")
foreach(root ${CMAKE_FIND_ROOT_PATH})
  list(APPEND mingw_pc_dirs ${root}/lib/pkgconfig ${root}/share/pkgconfig)
endforeach()
string(REPLACE ";" ":" mingw_pc_dirs "${mingw_pc_dirs}")
set(ENV{PKG_CONFIG_LIBDIR} "${mingw_pc_dirs}")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
