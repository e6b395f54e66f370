/*
 * Hands music and effect requests to a backend if there is one. Each request goes into the trace
 * either way, so the trace tells what was asked for, not what was heard.
 */
#include "engine/audio/Audio.h"

#include <algorithm>

#include "engine/base/Trace.h"
#include "engine/io/FileUtils.h"

namespace eng {

Audio& Audio::instance() {
    // Never deleted, so it can still be used while other statics are destroyed at exit.
    static Audio* a = new Audio;
    return *a;
}

void Audio::playBackgroundMusic(const std::string& path, bool loop) {
    std::string full = FileUtils::instance().fullPathFor(path);
    // Keeps the path as given, even when no file is found for it and nothing is played.
    music_ = path;
    Trace::instance().record("music", {{"path", path}});
    if (backend_ && !full.empty()) backend_->playMusic(full, loop);
}

void Audio::stopBackgroundMusic() {
    music_.clear();
    Trace::instance().record("music-stop");
    if (backend_) backend_->stopMusic();
}

void Audio::setBackgroundMusicVolume(float volume) {
    // A request for 1.5 is stored, traced and passed on as 1.
    volume_ = std::clamp(volume, 0.f, 1.f);
    Trace::instance().record("volume", {{"value", static_cast<double>(volume_)}});
    if (backend_) backend_->setMusicVolume(volume_);
}

void Audio::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    std::string full = FileUtils::instance().fullPathFor(path);
    Trace::instance().record("effect", {{"path", path}, {"loop", loop}});
    if (backend_ && !full.empty()) backend_->playEffect(full, loop, pitch, pan, gain);
}

void Audio::stopAllEffects() {
    Trace::instance().record("effects-stop");
    if (backend_) backend_->stopAllEffects();
}

}  // namespace eng
