#include "hosts/sdl/MixerLibrary.h"

#include <SDL.h>

#include <map>
#include <memory>
#include <string>

#include "engine/base/Log.h"

namespace {

template <class Fn>
bool bind(void* library, const char* symbol, Fn& fn, std::string& missing) {
    fn = reinterpret_cast<Fn>(SDL_LoadFunction(library, symbol));
    if (!fn && missing.empty()) missing = symbol;
    return fn != nullptr;
}

}  // namespace

const MixerLibrary* MixerLibrary::load(const char* name) {
    // Kept for the process, a failure too: the mixer's threads may outlive any one
    // use of it, and a library that cannot be loaded is not tried again and again.
    // WARNING: never destroyed: singletons that end their transfers or sounds on the
    // way out of the process still call through it after every static is gone.
    static auto& loaded = *new std::map<std::string, std::unique_ptr<MixerLibrary>>;
    if (auto it = loaded.find(name); it != loaded.end()) return it->second.get();
    std::unique_ptr<MixerLibrary> lib;
    if (void* handle = SDL_LoadObject(name)) {
        lib = std::make_unique<MixerLibrary>();
        std::string missing;
        bool all = true;
#define BRAIDORA_BIND(fn) all = bind(handle, #fn, lib->fn, missing) && all
        BRAIDORA_BIND(Mix_OpenAudio);
        BRAIDORA_BIND(Mix_OpenAudioDevice);
        BRAIDORA_BIND(Mix_SetPostMix);
        BRAIDORA_BIND(Mix_CloseAudio);
        BRAIDORA_BIND(Mix_AllocateChannels);
        BRAIDORA_BIND(Mix_LoadMUSType_RW);
        BRAIDORA_BIND(Mix_FreeMusic);
        BRAIDORA_BIND(Mix_PlayMusic);
        BRAIDORA_BIND(Mix_HaltMusic);
        BRAIDORA_BIND(Mix_VolumeMusic);
        BRAIDORA_BIND(Mix_LoadWAV_RW);
        BRAIDORA_BIND(Mix_FreeChunk);
        BRAIDORA_BIND(Mix_PlayChannelTimed);
        BRAIDORA_BIND(Mix_HaltChannel);
#undef BRAIDORA_BIND
        if (!all) {
            eng::log("sound library %s lacks %s; the game plays silently", name, missing.c_str());
            lib.reset();
            SDL_UnloadObject(handle);
        }
    } else {
        eng::log("sound library %s cannot be loaded (%s); the game plays silently", name, SDL_GetError());
    }
    return (loaded[name] = std::move(lib)).get();
}
