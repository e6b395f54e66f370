/*
 * Checks what a screen gets from its base classes: the touch gate, the music and effect switches,
 * and the sound button. The sound switches are read from the settings store when a screen is
 * constructed, so tests write them before making the layer. The gate is looked up in the store on
 * each query and is therefore shared between screens. Switching the sound changes the volume and
 * the stored setting, which the next screen constructed picks up.
 */
#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/events/EventDispatcher.h"
#include "engine/io/SettingsStore.h"
#include "engine/nodes/Menu.h"
#include "engine/platform/Director.h"
#include "game/base/loadAd.h"
#include "game/settings/SettingsKeys.h"
#include "support/EngineFixture.h"

using namespace eng;
using testing_support::EngineFixture;

namespace {
// The using-declaration makes both forms of addSoundButton callable from the tests: x, y and
// parent, or a point and parent. The unnamed namespace keeps this Screen apart from types of the
// same name in other tests.
struct Screen : loadAd {
    bool init() { return Layer::init(); }
    using Music::addSoundButton;
};
}  // namespace

class BaseChainTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The pictures must exist before a sound button is built, because the tests identify its
        // state by texture name.
        writePicture("soundOn.png", 60, 60);
        writePicture("soundOff.png", 60, 60);
    }
    // Refers to the one shared store, so it stays valid when a test closes that store and opens it
    // on another file.
    SettingsStore& store = SettingsStore::instance();
};

TEST_F(BaseChainTest, ConstructingAnyScreenOpensTheGate) {
    store.setBool(key::touchState, false);
    auto s = makeLayer<Screen>();
    EXPECT_TRUE(s->isSceneTouchEnable());
    s->disableSceneTouch();
    EXPECT_FALSE(s->isSceneTouchEnable());
    // Constructing the second screen reopens the gate that the first had just closed, and the
    // first sees it too.
    auto next = makeLayer<Screen>();
    EXPECT_TRUE(s->isSceneTouchEnable()) << "the gate is one value shared by all screens";
}

TEST_F(BaseChainTest, MissingGateKeyReadsOpen) {
    SettingsStore::instance().close();
    SettingsStore::instance().open((dir / "writable" / "other.db").string());
    // The constructor writes the gate key, so the key can be missing only if the store is swapped
    // afterwards. Closing it leaves an empty one in memory, and the query falls back to open.
    auto s = std::make_shared<Screen>();
    SettingsStore::instance().close();  // in memory and empty now
    EXPECT_TRUE(s->isSceneTouchEnable());
}

TEST_F(BaseChainTest, SoundSettingsAreReadAtConstruction) {
    // The second row shows that music and effects are independent. In the third nothing is stored,
    // and both switches fall back to off, unlike the gate, which falls back to open.
    struct Case {
        bool hasKeys, sound, effects;
        float volume;
        const char* picture;
    } cases[] = {{true, true, true, 1.0f, "soundOn.png"},
                 {true, false, true, 0.0f, "soundOff.png"},
                 {false, false, false, 0.0f, "soundOff.png"}};
    int run = 0;
    for (auto& c : cases) {
        SettingsStore::instance().close();
        // A new file for each case, so keys stored by an earlier case cannot stand in for the
        // missing ones.
        SettingsStore::instance().open((dir / "writable" / ("case" + std::to_string(run++) + ".db")).string());
        if (c.hasKeys) {
            store.setBool(key::soundState, c.sound);
            store.setBool(key::effectState, c.effects);
        }
        Trace::instance().clear();
        auto s = makeLayer<Screen>();
        runScene(s);
        s->addSoundButton(185, 28, s.get());
        EXPECT_EQ(s->isMusicOn(), c.sound);
        EXPECT_EQ(s->isEffectsOn(), c.effects);
        EXPECT_FLOAT_EQ(Audio::instance().getBackgroundMusicVolume(), c.volume);
        EXPECT_EQ(s->soundItem()->getNormalImage()->getTextureName(), c.picture);
        s->playbackGroundMusic("sounds/bg.mp3");
        s->playEffect("sounds/selection.mp3");
        // With its switch off, a request to play leaves no event at all.
        EXPECT_EQ(countOf("music"), c.sound ? 1 : 0);
        EXPECT_EQ(countOf("effect"), c.effects ? 1 : 0);
        // Clears the stage, so the next case runs its screen on a fresh Director.
        Director::instance().reset();
    }
}

TEST_F(BaseChainTest, SoundButtonTogglesOnlyWhileTheGateIsOpen) {
    store.setBool(key::soundState, true);
    store.setBool(key::effectState, true);
    auto s = makeLayer<Screen>();
    runScene(s);
    s->addSoundButton(185, 28, s.get());
    // Goes through the dispatcher at the button's own position, so the button's handling of
    // touches is tested and not just toggleSound().
    auto tap = [] {
        EventDispatcher::instance().touchBegan(0, {185, 28});
        EventDispatcher::instance().touchEnded(0, {185, 28});
    };
    // A tap on the closed gate must leave both the switch and the picture alone; the same tap then
    // works once the gate is open.
    s->disableSceneTouch();
    tap();
    EXPECT_TRUE(s->isMusicOn());
    EXPECT_EQ(s->soundItem()->getNormalImage()->getTextureName(), "soundOn.png") << "not even the picture";
    s->enableSceneTouch();
    tap();
    EXPECT_FALSE(s->isMusicOn());
    EXPECT_FALSE(store.getBool(key::soundState, true));
    EXPECT_FLOAT_EQ(Audio::instance().getBackgroundMusicVolume(), 0);
    EXPECT_EQ(s->soundItem()->getNormalImage()->getTextureName(), "soundOff.png");
    EXPECT_EQ(s->soundItem()->getSelectedImage()->getTextureName(), "soundOff.png");
    tap();
    EXPECT_TRUE(s->isMusicOn());
    EXPECT_FLOAT_EQ(Audio::instance().getBackgroundMusicVolume(), 1);
    EXPECT_EQ(countOf("music"), 0) << "switching on starts nothing; muting is by volume only";
}

TEST_F(BaseChainTest, NextScreenSeesSoundSwitchedOff) {
    store.setBool(key::soundState, true);
    auto a = makeLayer<Screen>();
    // No sound button was added to this screen: switching works without one.
    a->toggleSound();
    auto b = makeLayer<Screen>();
    EXPECT_FALSE(b->isMusicOn());
    b->playbackGroundMusic("sounds/bg.mp3");
    b->stopbackGroundMusic();
    EXPECT_EQ(countOf("music"), 0);
    // With the sound off, neither starting nor stopping the music reaches the audio engine.
    EXPECT_EQ(countOf("music-stop"), 0) << "a silently running track keeps running";
}

TEST_F(BaseChainTest, HiddenSoundButtonIgnoresTouches) {
    store.setBool(key::soundState, true);
    auto s = makeLayer<Screen>();
    runScene(s);
    s->addSoundButton({920, 28}, s.get());
    s->hideSoundBtn();
    EventDispatcher::instance().touchBegan(0, {920, 28});
    EventDispatcher::instance().touchEnded(0, {920, 28});
    EXPECT_TRUE(s->isMusicOn());
    // The same touch must work once the button is shown again; otherwise the check above could
    // pass just because the touch missed it.
    s->showSoundBtn();
    EventDispatcher::instance().touchBegan(0, {920, 28});
    EventDispatcher::instance().touchEnded(0, {920, 28});
    EXPECT_FALSE(s->isMusicOn());
}
