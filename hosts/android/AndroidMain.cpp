// The phone's start-up entry. SDL's activity calls it on the thread that becomes the
// game's: the app's private storage holds the settings and captures, the game data
// are the APK's assets (read by name through SDL's file access), and the window is
// the whole display.
#include <SDL.h>
#include <SDL_main.h>

#include <string>
#include <utility>

#include "engine/base/Log.h"
#include "hosts/sdl/PlatformApp.h"

namespace {

std::string privateStorage() {
#ifdef __ANDROID__
    if (const char* internal = SDL_AndroidGetInternalStoragePath()) return internal;
#endif
    std::string dir;
    if (char* pref = SDL_GetPrefPath("", "braidora")) {
        dir = pref;
        SDL_free(pref);
    } else {
        eng::log("no folder of the app's own (%s); settings are kept for this session only", SDL_GetError());
    }
    return dir;
}

}  // namespace

int main(int, char*[]) {
    PlatformApp::Setup setup;
    setup.writable = privateStorage();
    PlatformApp app(std::move(setup));
    return app.run();
}
