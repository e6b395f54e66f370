#pragma once
// SDL_mixer's functions, bound when a run first opens the mixer rather than at launch:
// a run that plays no sound (every headless one) never maps the mixer and the codec
// libraries under it, which made up most of what the loader did before the first frame.
#include <SDL_mixer.h>

namespace eng {
class LibraryBinder;
}

struct MixerLibrary {
#ifdef __ANDROID__
    static constexpr const char* kName = "libSDL2_mixer.so";
#else
    static constexpr const char* kName = "libSDL2_mixer-2.0.so.0";
#endif
    /// The functions of the library called `name`, loaded on the first call and kept for
    /// the process; nullptr, with one log line, when it cannot be loaded or lacks one.
    static const MixerLibrary* load(const char* name = kName);
    /// Binds every function below from the loaded library.
    static void bindAll(eng::LibraryBinder& bind, MixerLibrary& lib);

    // Named as the library names them, so a call reads as it would linked.
    decltype(&::Mix_OpenAudio) Mix_OpenAudio = nullptr;
    decltype(&::Mix_OpenAudioDevice) Mix_OpenAudioDevice = nullptr;
    decltype(&::Mix_SetPostMix) Mix_SetPostMix = nullptr;
    decltype(&::Mix_CloseAudio) Mix_CloseAudio = nullptr;
    decltype(&::Mix_AllocateChannels) Mix_AllocateChannels = nullptr;
    decltype(&::Mix_LoadMUSType_RW) Mix_LoadMUSType_RW = nullptr;
    decltype(&::Mix_FreeMusic) Mix_FreeMusic = nullptr;
    decltype(&::Mix_PlayMusic) Mix_PlayMusic = nullptr;
    decltype(&::Mix_HaltMusic) Mix_HaltMusic = nullptr;
    decltype(&::Mix_VolumeMusic) Mix_VolumeMusic = nullptr;
    decltype(&::Mix_LoadWAV_RW) Mix_LoadWAV_RW = nullptr;
    decltype(&::Mix_FreeChunk) Mix_FreeChunk = nullptr;
    decltype(&::Mix_PlayChannelTimed) Mix_PlayChannelTimed = nullptr;
    decltype(&::Mix_HaltChannel) Mix_HaltChannel = nullptr;
};
