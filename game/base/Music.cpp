/*
 * Plays music and effects according to two flags read from the settings at construction, and runs
 * the button that flips the music flag. Muting works through the volume: toggleSound leaves the
 * track running and writes the setting, which the next helper reads when it is built. A press goes
 * from the menu item to menuSoundCallback and on to toggleSound, which obeys the touch gate.
 */
#include "game/base/Music.h"

#include "engine/audio/Audio.h"
#include "engine/io/SettingsStore.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "game/settings/SettingsKeys.h"

using eng::Audio;

Music::Music()
    : musicOn(eng::SettingsStore::instance().getBool(key::soundState, false)),
      effectsOn(eng::SettingsStore::instance().getBool(key::effectState, false)),
      store(&eng::SettingsStore::instance()) {
    Audio::instance().setBackgroundMusicVolume(musicOn ? 1.0f : 0.0f);
}

void Music::playbackGroundMusic(const std::string& path) {
    if (musicOn) Audio::instance().playBackgroundMusic(path, true);
}

void Music::stopbackGroundMusic() {
    if (musicOn) Audio::instance().stopBackgroundMusic();
}

void Music::setbackGroundMusicVolume(float volume) { Audio::instance().setBackgroundMusicVolume(volume); }

void Music::playEffect(const std::string& path, bool loop) {
    // The flag is read once at construction and toggleSound leaves it alone: the button mutes
    // music only.
    if (effectsOn) Audio::instance().playEffect(path, loop, 1.0f, 0.0f, 1.0f);
}

void Music::stopAllEffect() { Audio::instance().stopAllEffects(); }

void Music::addSoundButton(float x, float y, eng::Layer* layer) { addSoundButton(eng::Vec2(x, y), layer); }

void Music::addSoundButton(eng::Vec2 position, eng::Layer* layer) {
    if (!layer) return;
    const char* picture = musicOn ? "soundOn.png" : "soundOff.png";
    auto item = eng::MenuItemImage::create(picture, picture, [this](eng::Node* sender) { menuSoundCallback(sender); });
    item->setPosition(position);
    auto menu = eng::Menu::create({item});
    // With the menu at the origin, the item's position counts directly in the layer's coordinates.
    menu->setPosition(0, 0);
    // Plain pointers suffice for later calls because the layer's menu keeps both alive. Adding a
    // second button would replace them, and menuSoundCallback would then ignore the first.
    soundButtonItem = item.get();
    soundButtonMenu = menu.get();
    layer->addChild(menu, 2);
}

void Music::showSoundBtn() {
    if (!soundButtonMenu) return;
    soundButtonMenu->setVisible(true);
    soundButtonMenu->setEnabled(true);
}

void Music::hideSoundBtn() {
    if (!soundButtonMenu) return;
    soundButtonMenu->setVisible(false);
    soundButtonMenu->setEnabled(false);
}

void Music::toggleSound() {
    if (!store->getBool(key::touchState, true)) return;
    const char* picture;
    if (musicOn) {
        store->setBool(key::soundState, false);
        musicOn = false;
        setbackGroundMusicVolume(0.0f);
        picture = "soundOff.png";
    } else {
        store->setBool(key::soundState, true);
        musicOn = true;
        setbackGroundMusicVolume(1.0f);
        picture = "soundOn.png";
    }
    // Without a button the music is still switched; only the pictures are skipped.
    if (!soundButtonItem) return;
    soundButtonItem->setNormalImage(eng::Sprite::create(picture));
    soundButtonItem->setSelectedImage(eng::Sprite::create(picture));
}

void Music::menuSoundCallback(eng::Node* sender) {
    if (sender && sender == soundButtonItem) toggleSound();
}
