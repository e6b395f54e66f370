/*
 * Tests the level-up popup over a bare host screen. show() starts each case from a reset director
 * and an empty trace, then touches go straight to the event dispatcher at positions worked out
 * from the panel's nodes. Results are read from the trace, where the host's own scene is the first
 * "scene" event and a button's target the second.
 */
#include "game/screens/LevelUp.h"

#include <gtest/gtest.h>

#include "engine/base/Trace.h"
#include "engine/events/EventDispatcher.h"
#include "engine/io/SettingsStore.h"
#include "engine/platform/Director.h"
#include "game/base/loadAd.h"
#include "game/settings/SettingsKeys.h"
#include "support/EngineFixture.h"

using namespace eng;
using testing_support::EngineFixture;

namespace {
// The popup is created with a loadAd as its host. Calling Layer::init directly gives it one with
// just the plain layer's setup.
struct HostScreen : loadAd {
    bool init() { return Layer::init(); }
};
}  // namespace

class LevelUpTest : public EngineFixture {
protected:
    // Effects are switched on in the settings because several tests count the selection sound in
    // the trace.
    void SetUp() override {
        EngineFixture::SetUp();
        useGameData();
        SettingsStore::instance().setBool(key::effectState, true);
    }
    /// A popup for `level` over a running screen, its entrance started.
    LevelUp* show(int level) {
        // Reset comes before clear, so anything the reset records is wiped too and the scene count
        // starts with the host.
        Director::instance().reset();
        Trace::instance().clear();
        host = makeLayer<HostScreen>();
        runScene(host);
        auto popup = LevelUp::createLevelUp(nullptr, host.get(), level);
        LevelUp* p = popup.get();
        host->addChild(popup, 20);
        // The popup is a child of the host before its entrance starts. The host also keeps it
        // alive after the local pointer goes, which is why a plain pointer can be returned.
        p->showLevel();
        return p;
    }
    static Node* panel() {
        return Director::instance().getRunningScene()->findDescendant("levelUpMenu")->getChildByName("bg");
    }
    // A button's position is given in the panel's space, so the panel converts it. The result
    // holds for the moment of the call only: while the entrance moves the panel, the point moves
    // too.
    static Vec2 button(const char* name) {
        Node* b = panel()->getChildByName(name);
        return panel()->convertToWorldSpace(b->getPosition());
    }
    // No frame passes between press and release, so a touch can fall inside the popup's very first
    // frame.
    static void touch(Vec2 p) {
        EventDispatcher::instance().touchBegan(0, p);
        EventDispatcher::instance().touchEnded(0, p);
    }
    std::shared_ptr<HostScreen> host;
};

TEST_F(LevelUpTest, IgnoresTouchesInItsFirstFrame) {
    LevelUp* popup = show(1);
    EXPECT_EQ(countOf("timeline", "anim", "enter"), 1);
    EXPECT_FALSE(popup->isActive());
    touch(button("next"));
    EXPECT_EQ(countOf("effect", "path", "sounds/selection.mp3"), 0);
    EXPECT_EQ(countOf("scene"), 1) << "only the host screen";

    // A single frame is enough to make the popup active and to start the star animation that
    // matches its star count.
    frames(1);
    EXPECT_TRUE(popup->isActive());
    EXPECT_EQ(countOf("timeline", "anim", "star" + std::to_string(popup->starCount())), 1);
}

TEST_F(LevelUpTest, ButtonsLeadWhereTheyShould) {
    struct Case {
        int level;
        const char* button;
        const char* leadsTo;
    } cases[] = {
        {1, "home", "GamePlaySceneSelection"},
        {1, "refresh", "GamePlaySceneFirst"},
        {1, "next", "GamePlaySceneSecond"},
        {4, "refresh", "GamePlaySceneFourth"},
        {7, "next", "GamePlaySceneEight"},
        {7, "home", "GamePlaySceneSelection"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " " + c.button);
        show(c.level);
        seconds(1.5);  // the panel has come in
        Scene* before = Director::instance().getRunningScene();
        touch(button(c.button));
        // Read before another frame is played: the scene event is recorded by the touch itself.
        // Entry 0 is the host and entry 1 the button's target.
        auto scenes = eventsOf("scene");
        ASSERT_EQ(scenes.size(), 2u);
        EXPECT_EQ(scenes.back().text("name"), c.leadsTo);
        EXPECT_EQ(countOf("effect", "path", "sounds/selection.mp3"), 1);
        frames(20);
        EXPECT_NE(Director::instance().getRunningScene(), before) << "a fresh scene object, even for refresh";
    }
}

TEST_F(LevelUpTest, TouchOutsideTheButtonsOnlyPlaysTheSelectionSound) {
    show(2);
    seconds(1.5);
    touch({480, 600});
    EXPECT_EQ(countOf("effect", "path", "sounds/selection.mp3"), 1);
    EXPECT_EQ(countOf("scene"), 1);
    // Touch listeners are still registered, so the stray touch has not shut the popup down.
    EXPECT_GT(EventDispatcher::instance().count(), 0u);
}

TEST_F(LevelUpTest, ShowsItsLevelNumberFivePointsBelowItsPlace) {
    // 10 is included because it is the only level whose picture name has two digits.
    for (int level : {1, 7, 10}) {
        SCOPED_TRACE(level);
        show(level);
        auto* number = dynamic_cast<Sprite*>(panel()->getChildByName("levelNo"));
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->getTextureName(), "levelupNumebrs/" + std::to_string(level) + ".png");
        EXPECT_FLOAT_EQ(number->getPosition().y, 280);  // 285 in the file
        EXPECT_EQ(countOf("missing"), 0);
    }
}

TEST_F(LevelUpTest, RunSceneNumberOutsideOneToTenDoesNothing) {
    LevelUp* popup = show(1);
    Scene* before = Director::instance().getRunningScene();
    // Called directly, past the buttons, with the values just outside the range at both ends. The
    // 20 frames that follow give a wrongly started change time to show.
    for (int n : {11, 0, -1}) popup->runSceneNumber(n);
    frames(20);
    EXPECT_EQ(countOf("scene"), 1);
    EXPECT_EQ(Director::instance().getRunningScene(), before);
}
