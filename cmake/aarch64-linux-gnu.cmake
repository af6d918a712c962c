# arm64 Linux with Debian's cross compiler (g++-aarch64-linux-gnu) and the arm64 libraries of
# Debian's multiarch (libpng-dev:arm64, libgtest-dev:arm64, ...). Programs and tests run under
# qemu-aarch64, which finds the arm64 loader and libraries where multiarch puts them (-L /); the
# cross compiler's own copies under /usr/aarch64-linux-gnu must not be mixed in.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)

find_program(GRIDLEVS_QEMU_AARCH64 qemu-aarch64)
if(GRIDLEVS_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${GRIDLEVS_QEMU_AARCH64} -L /)
endif()
