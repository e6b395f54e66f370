// Sound files of the game data as the mixer's guard reads them: the chunk walk over the
// bytes and over the file (by seeks) must agree, and a refusal always says why.
#include <cstdint>
#include <string>

#include "hosts/sdl/WavHeader.h"
#include "tests/fuzz/FuzzScratch.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string path = fuzz::FuzzScratch::write("fuzz.wav", data, size);
    std::string fromBytes, fromFile;
    const bool a = WavHeader::playableBytes(bytes, fromBytes);
    const bool b = WavHeader::playable(path, fromFile);
    if (a != b || fromBytes != fromFile) __builtin_trap();
    if (!a && fromBytes.empty()) __builtin_trap();
    return 0;
}
