// Helper for the killed-writer test: writes settings in a loop until it is killed and
// reports each index on stdout only after both of its writes have returned.
#include <climits>
#include <cstdio>

#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/io/SettingsStore.h"
#include "tests/engine/io/SettingsWriterData.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: settings_writer STORE_PATH\n");
        return 2;
    }
    // It runs until killed; a kept trace would only grow.
    eng::Trace::instance().setKeep(false);
    eng::SettingsStore store;
    if (!store.open(argv[1])) return 1;
    for (int i = 0; i < INT_MAX; ++i) {
        store.setInt(settings_writer::intKey(i), i);
        store.setString(settings_writer::textKey(i), settings_writer::text(i));
        std::printf("%d\n", i);
        std::fflush(stdout);
    }
    return 0;
}
