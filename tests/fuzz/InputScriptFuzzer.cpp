// Input scripts for the desktop host, read and checked before anything plays.
#include <cstdint>
#include <string>

#include "hosts/desktop/InputScript.h"
#include "tests/fuzz/FuzzScratch.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InputScript script;
    std::string error;
    const bool ok = InputScript::parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.script", script, error);
    // A refusal always says why.
    if (!ok && error.empty()) __builtin_trap();
    return 0;
}
