#pragma once
// Plays the game's sounds through SDL_mixer: one music stream, effects on mixer
// channels. A file that cannot be played is logged once and stays silent. The mixer's
// library is bound when the first mixer is opened (MixerLibrary), not at launch.
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/audio/AudioBackend.h"

struct _Mix_Music;
struct Mix_Chunk;
struct MixerLibrary;

class MixerAudio : public eng::AudioBackend {
public:
    /// A mixer on the default sound device, or nullptr (and one log line) without one
    /// or without the mixer's library (`library`: its file, SDL_mixer's by default).
    static std::unique_ptr<MixerAudio> open(const char* library = nullptr);
    /// A mixer of exactly `rate` samples a second in stereo, mixing `chunkFrames`
    /// samples a callback, on the audio driver SDL was told to use; nullptr with the
    /// reason otherwise (also when the mixer's library cannot be loaded).
    static std::unique_ptr<MixerAudio> openExact(int rate, int chunkFrames, std::string& why);
    ~MixerAudio() override;
    /// SDL_mixer's functions this mixer was opened with, for what taps its mix.
    const MixerLibrary& library() const { return mix_; }
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    void playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    void setMusicVolume(float volume) override;
    /// Pitch, pan and gain are not applied: the game always plays effects plainly.
    void playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void stopAllEffects() override;

    /// Pauses (or resumes) the sound device itself while the app is away: music and
    /// effects stand where they are and go on from there, whatever state the game left
    /// them in. Resuming wakes only what pausing stopped.
    void pauseDevice(bool paused);

private:
    explicit MixerAudio(const MixerLibrary& mix) : mix_(mix) {}
    /// True the first time a file fails, so it is logged once.
    bool firstFailure(const std::string& path) { return failed_.insert(path).second; }
    /// The header is one the mixer can take (WavHeader); otherwise logged once as `what`.
    bool checked(const std::string& path, const char* what);

    const MixerLibrary& mix_;  // loaded for the process: it outlives every mixer
    _Mix_Music* music_ = nullptr;
    std::string musicPath_;
    std::unordered_map<std::string, Mix_Chunk*> effects_;  // nullptr: cannot be played
    std::unordered_set<std::string> failed_;
    // SDL_mixer does not name its device: the ones playing when the app went away.
    static constexpr int kDevices = 8;
    unsigned pausedDevices_[kDevices] = {};
};
