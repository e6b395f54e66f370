// Whatever an earlier run, a full disk or another program left at the settings
// store's path: opened, read, written, closed. It must open (or be set aside for a
// fresh store) and answer defaults or its values, and a write must then hold.
#include <cstdint>
#include <string>

#include "engine/io/SettingsStore.h"
#include "tests/fuzz/FuzzScratch.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzScratch::empty();
    const std::string path = fuzz::FuzzScratch::write("settings.sqlite", data, size);
    {
        eng::SettingsStore store;
        if (!store.open(path)) __builtin_trap();  // the folder is writable: a fresh store is always possible
        (void)store.getBool("touchState", true);
        (void)store.getInt("currScene", 0);
        (void)store.getString("exitImagePath", "NULL");
        store.setInt("fuzzWrite", 7);
        if (store.getInt("fuzzWrite", 0) != 7) __builtin_trap();
        store.close();
    }
    // What was written is there on the next open.
    eng::SettingsStore again;
    if (!again.open(path) || again.getInt("fuzzWrite", 0) != 7) __builtin_trap();
    again.close();
    return 0;
}
