#include "hosts/sdl/SdlLog.h"

#include <SDL.h>

#include <cstdio>

#include "engine/base/Log.h"

namespace {

void toSdl(const char* text) { SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "%s", text); }

#ifndef __ANDROID__
// SDL's own writer puts "INFO: " before every line; the tests and the people reading
// the log know the lines without it.
void SDLCALL plainLine(void*, int, SDL_LogPriority, const char* message) { std::fprintf(stderr, "%s\n", message); }
#endif

}  // namespace

void SdlLog::install() {
#ifndef __ANDROID__
    SDL_LogSetOutputFunction(&plainLine, nullptr);
#endif
    eng::setLogWriter(&toSdl);
}

void SdlLog::uninstall() { eng::setLogWriter(nullptr); }
