# Shared by the ARM toolchain files: cross-compiles with Debian's cross compilers
# against the libraries of Debian's multiarch packages for the target (installed by
# scripts/cross-setup.sh), and runs the target's programs here under qemu-user.
# The including file sets BRAIDORA_TRIPLET, BRAIDORA_PROCESSOR and BRAIDORA_QEMU.

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${BRAIDORA_PROCESSOR})
set(CMAKE_C_COMPILER ${BRAIDORA_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${BRAIDORA_TRIPLET}-g++)
# Multiarch: the target's libraries sit in /usr/lib/<triplet>, its headers in
# /usr/include and /usr/include/<triplet>, beside the build machine's own.
set(CMAKE_LIBRARY_ARCHITECTURE ${BRAIDORA_TRIPLET})

# pkg-config must answer for the target, never with the build machine's libraries:
# only the target's .pc files (and the architecture-free ones) are searched.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${BRAIDORA_TRIPLET}/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
unset(ENV{PKG_CONFIG_SYSROOT_DIR})

# Test discovery and ctest run the target's programs through the emulator. With the
# target's libc installed by multiarch, qemu finds its loader and libraries in /lib.
find_program(BRAIDORA_EMULATOR ${BRAIDORA_QEMU} REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${BRAIDORA_EMULATOR})

# Tools that run during the build (javac, a native asset generator) are the build
# machine's.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
