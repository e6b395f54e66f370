#pragma once
// The audio engine: one looping background track with a volume, short effects,
// stop all effects. Every call is recorded in the trace; a backend plays it.
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace eng {

class Audio {
public:
    static Audio& instance();

    /// nullptr: silent (the trace still records every call).
    void setBackend(std::unique_ptr<AudioBackend> backend) { backend_ = std::move(backend); }
    AudioBackend* backend() const { return backend_.get(); }

    void playBackgroundMusic(const std::string& path, bool loop = true);
    void stopBackgroundMusic();
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return volume_; }
    const std::string& currentMusic() const { return music_; }
    void playEffect(const std::string& path, bool loop = false, float pitch = 1, float pan = 0, float gain = 1);
    void stopAllEffects();

private:
    std::unique_ptr<AudioBackend> backend_;
    float volume_ = 1;
    std::string music_;
};

}  // namespace eng
