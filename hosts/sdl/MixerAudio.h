#pragma once
// Plays the game's sounds through SDL_mixer: one music stream, effects on mixer
// channels. A file that cannot be played is logged once and stays silent.
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/audio/AudioBackend.h"

struct _Mix_Music;
struct Mix_Chunk;

class MixerAudio : public eng::AudioBackend {
public:
    /// A mixer on the default sound device, or nullptr (and one log line) without one.
    static std::unique_ptr<MixerAudio> open();
    ~MixerAudio() override;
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
    MixerAudio() = default;
    /// True the first time a file fails, so it is logged once.
    bool firstFailure(const std::string& path) { return failed_.insert(path).second; }
    /// The header is one the mixer can take (WavHeader); otherwise logged once as `what`.
    bool checked(const std::string& path, const char* what);

    _Mix_Music* music_ = nullptr;
    std::string musicPath_;
    std::unordered_map<std::string, Mix_Chunk*> effects_;  // nullptr: cannot be played
    std::unordered_set<std::string> failed_;
    // SDL_mixer does not name its device: the ones playing when the app went away.
    static constexpr int kDevices = 8;
    unsigned pausedDevices_[kDevices] = {};
};
