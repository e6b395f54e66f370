/*
 * Fills a table of SDL_mixer function pointers: load passes the library's name to the engine's
 * late loader, and bindAll gives a binder each function's name and the pointer to fill.
 */
#include "hosts/sdl/MixerLibrary.h"

#include "engine/base/LateLibrary.h"

void MixerLibrary::bindAll(eng::LibraryBinder& bind, MixerLibrary& lib) {
// One token supplies both symbol name and member, so a pointer added to the struct needs its line
// here.
#define BRAIDORA_BIND(fn) bind(#fn, lib.fn)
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
}

const MixerLibrary* MixerLibrary::load(const char* name) {
    // The mixer's threads may outlive any one use of it, so it is never unloaded.
    return eng::loadLateLibrary<MixerLibrary>(name, "sound", "the game plays silently");
}
