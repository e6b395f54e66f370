#pragma once
// What plays the sound: the host's mixer, or nothing at all in tests and headless runs.
#include <string>

namespace eng {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    /// `path` is the resolved file; a backend that cannot play it stays silent.
    virtual void playMusic(const std::string& path, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void setMusicVolume(float volume) = 0;
    virtual void playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) = 0;
    virtual void stopAllEffects() = 0;
};

}  // namespace eng
