#pragma once
// The sound helper every screen carries: background music and effects under the
// two sound settings, and the sound button that mutes and unmutes the music.
#include <string>

#include "engine/base/Geometry.h"

namespace eng {
class Layer;
class Menu;
class MenuItemImage;
class Node;
class SettingsStore;
}  // namespace eng

class Music {
public:
    /// Reads "soundState" and "effectState" (a missing key reads false) and sets the volume.
    Music();

    void playbackGroundMusic(const std::string& path);
    void stopbackGroundMusic();
    void setbackGroundMusicVolume(float volume);
    void playEffect(const std::string& path, bool loop = false);
    void stopAllEffect();

    void addSoundButton(float x, float y, eng::Layer* layer);
    void addSoundButton(eng::Vec2 position, eng::Layer* layer);
    void showSoundBtn();
    void hideSoundBtn();
    void toggleSound();
    void menuSoundCallback(eng::Node* sender);

    bool isMusicOn() const { return musicOn; }
    bool isEffectsOn() const { return effectsOn; }
    eng::MenuItemImage* soundItem() const { return soundButtonItem; }

private:
    bool musicOn;
    bool effectsOn;
    // The menu owns the item and the layer owns the menu; both die with the screen
    // that carries this helper.
    eng::MenuItemImage* soundButtonItem = nullptr;
    eng::Menu* soundButtonMenu = nullptr;
    eng::SettingsStore* store;
};
