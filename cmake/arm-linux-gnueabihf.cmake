# 32-bit ARM Linux (ARMv7-A, the armeabi-v7a ABI's processor), built with Debian's
# cross compiler: long, size_t and pointers are 32 bits, char is unsigned.
#   cmake -S . -B build-armhf -DCMAKE_TOOLCHAIN_FILE=cmake/arm-linux-gnueabihf.cmake
set(BRAIDORA_TRIPLET arm-linux-gnueabihf)
set(BRAIDORA_PROCESSOR armv7l)
set(BRAIDORA_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/DebianCross.cmake)
