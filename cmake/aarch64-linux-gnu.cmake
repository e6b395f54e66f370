# 64-bit ARM Linux (the arm64-v8a ABI's processor), built with Debian's cross compiler.
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
set(BRAIDORA_TRIPLET aarch64-linux-gnu)
set(BRAIDORA_PROCESSOR aarch64)
set(BRAIDORA_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/DebianCross.cmake)
