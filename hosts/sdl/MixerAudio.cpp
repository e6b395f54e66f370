/*
 * Plays music and effects through the function pointers of a MixerLibrary, calling SDL itself
 * directly. A MixerAudio exists only once openDevice has succeeded, and its destructor gives back
 * both the device and the audio subsystem. Files are loaded when first played: effects stay in
 * memory until the mixer goes, while only the current music is held. Music and effects share one
 * set of failed paths, which keeps each to a single log line.
 */
#include "hosts/sdl/MixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "engine/base/Log.h"
#include "hosts/sdl/MixerLibrary.h"
#include "hosts/sdl/WavHeader.h"

namespace {

bool openDevice(const MixerLibrary& mix, int rate, int chunkFrames, int allowedChanges, std::string& why) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = SDL_GetError();
        return false;
    }
    if (mix.Mix_OpenAudioDevice(rate, MIX_DEFAULT_FORMAT, 2, chunkFrames, nullptr, allowedChanges) != 0) {
        // Mix_GetError is a macro for SDL_GetError, so it needs no bound pointer. The text is
        // copied before the subsystem is given back, which no destructor would do after a failure.
        why = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    mix.Mix_AllocateChannels(16);
    return true;
}

}  // namespace

std::unique_ptr<MixerAudio> MixerAudio::open(const char* library) {
    const MixerLibrary* mix = MixerLibrary::load(library ? library : MixerLibrary::kName);
    if (!mix) return nullptr;
    std::string why;
    // What Mix_OpenAudio allows: a device may play at its own rate and channel count.
    if (!openDevice(*mix, 44100, 2048, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE, why)) {
        eng::log("no sound device (%s); the game plays silently", why.c_str());
        return nullptr;
    }
    return std::unique_ptr<MixerAudio>(new MixerAudio(*mix));
}

std::unique_ptr<MixerAudio> MixerAudio::openExact(int rate, int chunkFrames, std::string& why) {
    const MixerLibrary* mix = MixerLibrary::load(MixerLibrary::kName);
    if (!mix) {
        why = std::string("the mixer's library ") + MixerLibrary::kName + " cannot be loaded";
        return nullptr;
    }
    // With no change allowed, SDL converts for the device and the mix keeps the requested rate and
    // stereo.
    if (!openDevice(*mix, rate, chunkFrames, 0, why)) return nullptr;
    return std::unique_ptr<MixerAudio>(new MixerAudio(*mix));
}

MixerAudio::~MixerAudio() {
    // Playback stops before its data is freed, and the data goes before the mixer closes.
    mix_.Mix_HaltMusic();
    mix_.Mix_HaltChannel(-1);
    if (music_) mix_.Mix_FreeMusic(music_);
    for (auto& [path, chunk] : effects_)
        if (chunk) mix_.Mix_FreeChunk(chunk);
    mix_.Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudio::playMusic(const std::string& path, bool loop) {
    // The path is remembered even if loading fails, so asking for it again skips the load and
    // finds music_ null. The same path otherwise restarts the music already loaded.
    if (path != musicPath_) {
        mix_.Mix_HaltMusic();
        if (music_) mix_.Mix_FreeMusic(music_);
        music_ = nullptr;
        musicPath_ = path;
        if (failed_.count(path) || !checked(path, "music")) return;
        // The format comes from the content: MP3 data, or WAV data a test made.
        if (SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb")) music_ = mix_.Mix_LoadMUSType_RW(rw, MUS_NONE, 1);
        if (!music_) {
            if (firstFailure(path)) eng::log("music %s cannot be played (%s)", path.c_str(), Mix_GetError());
            return;
        }
    }
    // Music counts plays, so 1 is once; effects count repeats, so there 0 is once. -1 loops both.
    if (music_) mix_.Mix_PlayMusic(music_, loop ? -1 : 1);
}

void MixerAudio::stopMusic() { mix_.Mix_HaltMusic(); }

void MixerAudio::setMusicVolume(float volume) {
    // Adding 0.5 rounds to the nearest of 128 steps: 0.7 gives 89.6, then 90.1, stored as 90.
    mix_.Mix_VolumeMusic(static_cast<int>(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME + 0.5f));
}

void MixerAudio::playEffect(const std::string& path, bool loop, float, float, float) {
    auto it = effects_.find(path);
    if (it == effects_.end()) {
        Mix_Chunk* chunk = nullptr;
        if (!checked(path, "sound")) {
            effects_.emplace(path, nullptr);
            return;
        }
        // The last argument makes the mixer close rw, even when loading fails.
        if (SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb")) chunk = mix_.Mix_LoadWAV_RW(rw, 1);
        if (!chunk && firstFailure(path)) eng::log("sound %s cannot be played (%s)", path.c_str(), Mix_GetError());
        it = effects_.emplace(path, chunk).first;
    }
    // With every channel busy the effect is dropped, as a phone would.
    if (it->second) mix_.Mix_PlayChannelTimed(-1, it->second, loop ? -1 : 0, -1);
}

void MixerAudio::stopAllEffects() { mix_.Mix_HaltChannel(-1); }

bool MixerAudio::checked(const std::string& path, const char* what) {
    std::string why;
    if (WavHeader::playable(path, why)) return true;
    if (firstFailure(path)) eng::log("%s %s cannot be played (%s)", what, path.c_str(), why.c_str());
    return false;
}

void MixerAudio::pauseDevice(bool paused) {
    if (paused) {
        // Device ids count up from 1 (2 onwards for SDL_OpenAudioDevice); the mixer's
        // is one of the first few open.
        for (int i = 0; i < kDevices; ++i) {
            const auto id = static_cast<SDL_AudioDeviceID>(i + 1);
            // Slot i keeps id i + 1 if that device was playing, else 0, so one already paused is
            // not woken later. Pause once per departure: a second pass would find nothing playing
            // and clear the ids to resume.
            pausedDevices_[i] = SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_PLAYING ? id : 0;
            if (pausedDevices_[i]) SDL_PauseAudioDevice(id, 1);
        }
        return;
    }
    for (unsigned& id : pausedDevices_) {
        if (id) SDL_PauseAudioDevice(id, 0);
        id = 0;
    }
}
