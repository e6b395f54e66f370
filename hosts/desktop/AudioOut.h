#pragma once
// `--audio-out FILE`: the game's sound mixed by SDL_mixer, as a phone would play it,
// into a WAV file in game time. The mixer runs on SDL's "disk" driver (its own output
// thrown away) and is held paused; after each frame the host lets exactly one frame's
// worth of samples through, which the mixer's post-mix hook copies here. So sample
// n of the file is game time n / kRate: a sound the game starts in a frame begins at
// that frame's first sample, however fast or slow the machine runs.
#include <SDL.h>
#include <SDL_mixer.h>

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class MixerAudio;

class AudioOut {
public:
    static constexpr int kRate = 44100;
    static constexpr int kChannels = 2;
    /// One frame of game time (1/30 s) in samples per channel.
    static constexpr int kFrameSamples = kRate / 30;
    static constexpr int kFrameBytes = kFrameSamples * kChannels * 2;

    /// Opens the mixer that plays into the file and the file itself; nullptr with the
    /// reason when either cannot be had. The mixer is handed to the audio engine by the
    /// caller; it must outlive this object's last mixThrough.
    static std::unique_ptr<AudioOut> open(const std::string& path, std::unique_ptr<MixerAudio>& mixer,
                                          std::string& why);
    ~AudioOut();
    AudioOut(const AudioOut&) = delete;
    AudioOut& operator=(const AudioOut&) = delete;

    /// Mixes frame after frame until the file holds game time to the end of `frame`
    /// (frame 0 is launch, before the first step). False, with one log line, once the
    /// mixer stops answering or the file cannot be written; the run plays on silently.
    bool mixThrough(std::uint64_t frame);
    /// The frames written so far.
    std::uint64_t frames() const { return frames_; }
    /// Writes the file's header for what it holds and closes it.
    void close();

private:
    AudioOut() = default;
    static void SDLCALL postMix(void* self, Uint8* stream, int len);
    bool mixOne();
    void fail(const char* what);

    SDL_AudioDeviceID device_ = 0;
    decltype(&::Mix_SetPostMix) setPostMix_ = nullptr;  // the mixer's, loaded with it
    std::mutex lock_;
    std::condition_variable mixed_;
    bool wanted_ = false;  // the next callback's samples are the next frame's
    bool ready_ = false;
    std::vector<Uint8> block_ = std::vector<Uint8>(kFrameBytes);
    std::FILE* file_ = nullptr;
    std::string path_;
    std::uint64_t frames_ = 0;
    bool failed_ = false;
};
