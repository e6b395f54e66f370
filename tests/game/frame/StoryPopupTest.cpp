/*
 * Runs a popup over an empty layer and follows it by the trace's clock: in from above, voice,
 * stay, out, then the callback. Times are taken from the moment show() is called, once with the
 * layer running the sequence and once with the popup itself. A second test cuts the sequence off
 * and passes null nodes.
 */
#include "game/frame/StoryPopup.h"

#include <gtest/gtest.h>

#include "engine/base/Trace.h"
#include "engine/io/SettingsStore.h"
#include "game/base/Music.h"
#include "game/settings/SettingsKeys.h"
#include "support/EngineFixture.h"

using namespace eng;
using testing_support::EngineFixture;

namespace {
constexpr double kFrame = 1.0 / 30;
constexpr const char* kVoice = "sounds/popups-sound/1st-level/popup.mp3";
}  // namespace

class StoryPopupTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        SettingsStore::instance().setBool(key::effectState, true);
        layer = runEmptyLayer();
        auto p = Node::create();
        p->setPosition({187.1f, 773});
        popup = p.get();
        layer->addChild(p);
        sound = std::make_unique<Music>();
        start = Trace::instance().now();
    }
    double since() const { return Trace::instance().now() - start; }

    Node* layer = nullptr;
    Node* popup = nullptr;
    std::unique_ptr<Music> sound;
    double start = 0;
};

TEST_F(StoryPopupTest, SlidesInSpeaksStaysAndSlidesOutThenTheChapterGoesOn) {
    // Chapter 1: on the layer, wait 3 s, in (1 s), voice, 4 s, out (1 s), then the first hint.
    double thenAt = -1;
    for (Node* runner : {layer, popup}) {
        SCOPED_TRACE(runner == layer ? "run by the layer" : "run by the popup");
        popup->setPosition({187.1f, 773});
        start = Trace::instance().now();
        // Back to -1, so that a callback that never comes in the second pass cannot succeed with
        // the first one's time.
        thenAt = -1;
        StoryPopup::show(runner, popup, sound.get(),
                         {.voice = kVoice, .after = 3, .then = [&] { thenAt = since(); }});
        seconds(3);
        EXPECT_FLOAT_EQ(popup->getPosition().y, 773) << "still above the screen";
        seconds(0.5);
        EXPECT_GT(popup->getPosition().y, 263.54f);
        EXPECT_LT(popup->getPosition().y, 773);
        seconds(0.5);
        EXPECT_NEAR(popup->getPosition().y, 263.54f, 0.01f);
        EXPECT_FLOAT_EQ(popup->getPosition().x, 187.1f);
        const std::size_t voice = Trace::instance().find("effect", {{"path", kVoice}}, 0);
        ASSERT_NE(voice, Trace::npos);
        EXPECT_NEAR(Trace::instance().events()[voice].t - start, 4, kFrame + 1e-6);
        seconds(4);
        EXPECT_NEAR(popup->getPosition().y, 263.54f, 0.01f) << "it stays 4 s";
        seconds(1.1);
        EXPECT_NEAR(popup->getPosition().y, 773, 0.01f);
        // 3 + 1 + 4 + 1 = 9 s: the wait, the slide in, the stay and the slide out. The callback
        // may land a frame off.
        EXPECT_NEAR(thenAt, 9, kFrame + 1e-6);
        // The voice is searched for from index 0, so the first pass's one must be gone before the
        // second begins.
        Trace::instance().clear();
    }
}

TEST_F(StoryPopupTest, StoppedWithItsRunnerNothingMoreHappens) {
    bool then = false;
    StoryPopup::show(layer, popup, sound.get(), {.voice = kVoice, .stay = 4.5, .then = [&] { then = true; }});
    seconds(2);
    layer->stopAllActions();  // the home button stops every action of the layer
    seconds(8);
    EXPECT_FALSE(then);
    // Neither a missing popup nor a missing runner may crash. The seven seconds also give the
    // stopped show time to prove it does not come back.
    StoryPopup::show(layer, nullptr, sound.get(), {.voice = kVoice});
    StoryPopup::show(nullptr, popup, sound.get(), {.voice = kVoice});
    seconds(7);
    EXPECT_FALSE(then);
}
