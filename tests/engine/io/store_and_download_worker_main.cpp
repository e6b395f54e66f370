// Helper for the kill test: writes settings and downloads pictures at once, as the
// game does at its splash, until it is killed. It reports on stdout only what has
// completed: "w N" once both writes of index N have returned, "d N" once picture N
// stands at its final path.
#include <climits>
#include <cstdio>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/io/Downloader.h"
#include "engine/io/SettingsStore.h"
#include "tests/engine/io/SettingsWriterData.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: store_and_download_worker STORE_PATH PICTURE_FOLDER PICTURE_URL\n");
        return 2;
    }
    // It runs until killed; a kept trace would only grow.
    eng::Trace::instance().setKeep(false);
    eng::SettingsStore store;
    if (!store.open(argv[1])) return 1;
    const std::string folder = argv[2], url = argv[3];

    int picture = 0;
    eng::Downloader downloader(
        {.onSuccess = [](const std::string&, const std::string& path, const std::string& tag) {
             std::printf("d %s %s\n", tag.c_str(), path.c_str());
             std::fflush(stdout);
         },
         .onError = [](const eng::Downloader::Error& e) { std::fprintf(stderr, "download failed: %s\n", e.message.c_str()); },
         .onProgress = nullptr},
        4);
    auto next = [&] {
        const std::string n = std::to_string(picture++);
        downloader.startBatch({{url, folder + "/pic" + n + ".png", n}});
    };
    next();
    for (int i = 0; i < INT_MAX; ++i) {
        store.setInt(settings_writer::intKey(i), i);
        store.setString(settings_writer::textKey(i), settings_writer::text(i));
        std::printf("w %d\n", i);
        std::fflush(stdout);
        eng::Downloader::pollAll();
        if (downloader.pending() == 0) next();
    }
    return 0;
}
