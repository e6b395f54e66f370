// Input scripts for the desktop host, read and checked before anything plays. Every
// point a script may name is written by the recorder as a line that reads back.
#include <cstdint>
#include <string>

#include "hosts/desktop/InputScript.h"
#include "hosts/desktop/ScriptWriter.h"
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
    for (const ScriptCommand& c : script.commands()) {
        if (!c.node.empty() || (c.name() != "down" && c.name() != "move" && c.name() != "up" && c.name() != "tap"))
            continue;
        const std::string line = c.name() == "down" ? ScriptWriter::down(c.point)
                                 : c.name() == "move" ? ScriptWriter::move(c.point)
                                 : c.name() == "up"   ? ScriptWriter::up(c.point)
                                                      : ScriptWriter::tap(c.point);
        InputScript again;
        if (!InputScript::parse(line, "written", again, error)) __builtin_trap();
    }
    return 0;
}
