/*
 * Presses the story scenes' home, next and capture buttons at fixed points and checks the answer
 * in two places: the events gathered in Trace and the nodes on the running layer. The tests walk a
 * table of scenes, and each row enters its scene afresh, so event counts start from zero. Buttons
 * are pressed once the 3 s of closed gate are over, except where the closed gate itself is tested.
 * A capture that succeeds needs a backend that writes a picture, set for the length of a row.
 */
#include "game/frame/StoryFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "engine/base/Trace.h"
#include "engine/events/EventDispatcher.h"
#include "engine/io/SettingsStore.h"
#include "engine/nodes/Menu.h"
#include "engine/platform/Director.h"
#include "engine/platform/ScreenCapture.h"
#include "game/screens/StoryRouter.h"
#include "game/settings/SettingsKeys.h"
#include "support/EngineFixture.h"

using namespace eng;
using testing_support::EngineFixture;

class StoryFrameTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        useGameData();
    }
    /// Story scene n entered afresh, with sound and effects on.
    void enter(int scene) {
        // The old scene goes before the trace is emptied, so nothing recorded as it leaves is
        // counted for the new one.
        Director::instance().reset();
        Trace::instance().clear();
        SettingsStore::instance().setBool(key::soundState, true);
        SettingsStore::instance().setBool(key::effectState, true);
        Director::instance().runWithScene(createStoryScene(scene));
    }
    /// Entered, and past the exit panel's 3 s of closed gate.
    void enterPlayable(int scene) {
        enter(scene);
        seconds(3);
    }
    // Needs a running scene with at least one child. After a scene change it gives the new scene's
    // layer, so a test must keep its own pointer to the old one.
    static Node* layer() { return Director::instance().getRunningScene()->getChildren().front().get(); }
    /// The layer's sprite showing `picture`, or nullptr.
    static Sprite* hud(const std::string& picture) {
        for (auto& c : layer()->getChildren())
            if (auto* s = dynamic_cast<Sprite*>(c.get()); s && s->getTextureName() == picture) return s;
        return nullptr;
    }
    static Menu* soundMenu() {
        for (auto& c : layer()->getChildren())
            if (auto* m = dynamic_cast<Menu*>(c.get())) return m;
        return nullptr;
    }
    // Press and release come with no frame between them, so what is read straight after a tap is
    // the button's immediate answer; anything put off to a later frame has not happened yet.
    static void tap(Vec2 p) {
        EventDispatcher::instance().touchBegan(0, p);
        EventDispatcher::instance().touchEnded(0, p);
    }
    static bool gateOpen() { return SettingsStore::instance().getBool(key::touchState, true); }
};

TEST_F(StoryFrameTest, FailedCaptureReopensTheGateAndRestoresTheButtonsWithoutAThumbnail) {
    struct Case {
        int scene;
        Vec2 capture;
        bool closesGate;  // scenes 8 and 9 leave the gate open and hide only the capture button
    } cases[] = {{5, {920, 400}, true}, {6, {920, 400}, true}, {7, {920, 220}, true}, {8, {920, 400}, false},
                 {9, {800, 28}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        enterPlayable(c.scene);
        Sprite* capture = hud("capture.png");
        ASSERT_NE(capture, nullptr);
        tap(c.capture);
        EXPECT_EQ(countOf("effect", "path", "sounds/camera.mp3"), 1);
        EXPECT_EQ(gateOpen(), !c.closesGate);
        // Read before a frame has run: in scenes 5 to 7 the button still shows at this moment
        // although the gate is closed, while in 8 and 9 it is gone at once. One flag therefore
        // answers both checks.
        EXPECT_EQ(capture->isVisible(), c.closesGate);

        frames(2);
        auto captures = eventsOf("capture");
        ASSERT_EQ(captures.size(), 1u);
        EXPECT_EQ(captures[0].text("ok"), "false");
        EXPECT_TRUE(gateOpen());
        EXPECT_TRUE(hud("home.png")->isVisible());
        EXPECT_TRUE(hud("next_btn.png")->isVisible());
        EXPECT_TRUE(capture->isVisible());
        ASSERT_NE(soundMenu(), nullptr);
        EXPECT_TRUE(soundMenu()->isVisible());
        for (auto& child : layer()->getChildren()) {
            if (auto* s = dynamic_cast<Sprite*>(child.get())) {
                EXPECT_EQ(s->getTextureName().find("GalleryImageName.png"), std::string::npos) << "no thumbnail";
            }
        }
    }
}

namespace {

// Writes a whole-screen picture where it is asked to, and says so a frame later.
class PictureWriter : public CaptureBackend {
public:
    void capture(const std::string& fullPath, std::function<void(bool)> done) override {
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete before done(true) is queued. Queuing keeps the answer from arriving while
        // capture() is still running.
        std::ofstream(fullPath, std::ios::binary) << testing_support::pngHeader(960, 640);
        Director::instance().queue([done] { done(true); });
    }
};

// Starts slowly: halfway through the time only 0.125 of the way is covered, which is 56.25 of the
// fall's 450 units.
float cubicIn(float t) { return t * t * t; }

}  // namespace

// After a capture in scenes 5 to 9 the picture shows at half the screen in the middle,
// waits 1 s, then falls to (480, -130) in 0.5 s easing in while it shrinks to 0.15 in
// 1 s, and 0.2 s later goes beneath the scene.
TEST_F(StoryFrameTest, ASucceededCaptureFliesThePictureDownAndAwayAlongItsCurve) {
    const std::pair<int, Vec2> scenes[] = {{5, {920, 400}}, {6, {920, 400}}, {7, {920, 220}}, {8, {920, 400}},
                                           {9, {800, 28}}};
    for (const auto& [scene, button] : scenes) {
        SCOPED_TRACE(scene);
        enterPlayable(scene);
        ScreenCapture::instance().setBackend(std::make_unique<PictureWriter>());
        tap(button);
        Sprite* picture = nullptr;
        // Stops in the very frame the picture appears, so that f = 0 below is the moment of its
        // coming. Five frames without one fail at the assertion.
        for (int f = 0; f < 5 && !picture; ++f) {
            frames(1);
            for (auto& c : layer()->getChildren())
                if (auto* s = dynamic_cast<Sprite*>(c.get());
                    s && s->getTextureName().find("GalleryImageName.png") != std::string::npos)
                    picture = s;
        }
        ASSERT_NE(picture, nullptr) << "no picture after the capture";
        EXPECT_TRUE(gateOpen());
        EXPECT_EQ(picture->getLocalZOrder(), 5);
        // Frame by frame from its coming: where it stands, how large, and its z-order.
        for (int f = 0; f <= 70; ++f) {
            SCOPED_TRACE(f);
            const float t = static_cast<float>(f) / 30;
            // At frame 45 t is 1.5, so fall is 1 and y is 320 - 450 = -130, while shrink is only
            // 0.5 and the scale 0.325: the fall is over when the shrinking is half done. Up to 1 s
            // both clamp to 0 and the picture stands still.
            const float fall = std::clamp((t - 1) / 0.5f, 0.f, 1.f);
            const float shrink = std::clamp(t - 1, 0.f, 1.f);
            EXPECT_NEAR(picture->getPosition().x, 480, 1e-3);
            EXPECT_NEAR(picture->getPosition().y, 320 - 450 * cubicIn(fall), 0.05);
            EXPECT_NEAR(picture->getScaleX(), 0.5f + (0.15f - 0.5f) * shrink, 1e-3);
            EXPECT_NEAR(picture->getScaleY(), 0.5f + (0.15f - 0.5f) * shrink, 1e-3);
            // 1 s of waiting, 1 s of shrinking and 0.2 s more make 2.2 s, which is frame 66. The
            // small margin keeps float rounding from counting that frame as still before the
            // change.
            EXPECT_EQ(picture->getLocalZOrder(), t < 2.2f - 1e-4f ? 5 : 0);
            frames(1);
        }
        ScreenCapture::instance().setBackend(nullptr);
    }
}

// Home leads to the map through a 0.5 s fade from every scene; scenes 8 and 9 leave
// the gate open and the layer's own sequences running as they go.
TEST_F(StoryFrameTest, HomeLeadsToTheMapAndOnlyScenesEightAndNineLeaveTheGateAndTheLayerAsTheyAre) {
    const std::pair<int, Vec2> homes[] = {{1, {185, 97}},  {2, {920, 97}},  {3, {920, 77}}, {4, {920, 280}},
                                          {5, {920, 280}}, {6, {920, 280}}, {7, {920, 97}}, {8, {920, 340}},
                                          {9, {860, 28}},  {10, {920, 97}}};
    for (const auto& [scene, home] : homes) {
        SCOPED_TRACE(scene);
        enterPlayable(scene);
        const bool plain = scene == 8 || scene == 9;
        // Without running actions here, the later check that home stopped them would prove
        // nothing.
        ASSERT_GT(layer()->getNumberOfRunningActions(), 0u) << "the idle expressions run";
        const std::size_t from = Trace::instance().events().size();
        Node* leaving = layer();
        // Keeps the scene alive whatever the press does to it, since leaving is a bare pointer and
        // is read after the tap.
        auto kept = Director::instance().getRunningScene()->shared_from_this();
        tap(home);
        // The press closes the gate (or not) before it stops the sounds; what the map
        // does as it is made comes after.
        const std::size_t stopped = Trace::instance().find("effects-stop", {}, from);
        ASSERT_NE(stopped, Trace::npos);
        const std::size_t closed = Trace::instance().find("setting", {{"key", "touchState"}, {"value", "false"}}, from);
        // Compares positions in the trace. In scenes 8 and 9 a closing is allowed as long as it
        // comes after the sounds stop, when the map is being made.
        EXPECT_EQ(closed < stopped, !plain) << "the gate";
        EXPECT_EQ(leaving->getNumberOfRunningActions() > 0, plain) << "the layer's actions";
        const std::size_t asked = Trace::instance().find("scene", {{"name", "GamePlaySceneSelection"}}, from);
        ASSERT_NE(asked, Trace::npos);
        EXPECT_NE(Trace::instance().find("effect", {{"path", "sounds/selection.mp3"}}, from), Trace::npos);
        const double t = Trace::instance().events()[asked].t;
        // At most 40 frames, about 1.33 s, so a map that never comes fails at the assertion below
        // and does not hang the test.
        for (int f = 0; f < 40 && countOf("entered", "name", "GamePlaySceneSelection") == 0; ++f) frames(1);
        const std::size_t in = Trace::instance().find("entered", {{"name", "GamePlaySceneSelection"}}, asked);
        ASSERT_NE(in, Trace::npos);
        // A scene can only be entered on a frame, so the 15 frames of the fade may come out one
        // longer or shorter.
        EXPECT_NEAR(Trace::instance().events()[in].t - t, 0.5, 1.0 / 30 + 1e-6) << "a 0.5 s fade";
    }
}

TEST_F(StoryFrameTest, ScenesOneToFourNeverAnswerTheCaptureButton) {
    for (int scene = 1; scene <= 4; ++scene) {
        SCOPED_TRACE(scene);
        enterPlayable(scene);
        EXPECT_EQ(hud("capture.png"), nullptr) << "made but never shown";
        tap({920, 400});
        frames(2);
        EXPECT_EQ(countOf("effect", "path", "sounds/camera.mp3"), 0);
        EXPECT_EQ(countOf("capture"), 0);
        EXPECT_TRUE(gateOpen());
    }
}

TEST_F(StoryFrameTest, NextLeadsToTheFollowingChapterAsSoonAsTheGateOpens) {
    // The story's table, written out: where next sits and whether it plays the selection sound.
    struct Case {
        int scene;
        Vec2 next;
        bool speaks;
        const char* leadsTo;
    } cases[] = {
        {1, {185, 161}, true, "GamePlaySceneSecond"},  {2, {920, 161}, false, "GamePlaySceneThird"},
        {3, {920, 131}, false, "GamePlaySceneFourth"}, {4, {920, 340}, true, "GamePlaySceneFifth"},
        {5, {920, 340}, false, "GamePlaySceneSixth"},  {6, {920, 340}, false, "GamePlaySceneSeventh"},
        {7, {920, 161}, false, "GamePlaySceneEight"},  {8, {920, 280}, true, "GamePlaySceneNinth"},
        {9, {920, 97}, true, "GamePlaySceneTenth"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        enter(c.scene);
        // 89 frames, the last moment at which the gate is still closed.
        seconds(3 - 1.0 / 30);
        tap(c.next);
        // The one event is that of enter() itself.
        EXPECT_EQ(eventsOf("scene").size(), 1u) << "refused while the exit panel keeps the gate closed";
        frames(1);
        tap(c.next);
        auto scenes = eventsOf("scene");
        ASSERT_EQ(scenes.size(), 2u);
        EXPECT_EQ(scenes[1].text("name"), c.leadsTo);
        // The trace still holds both taps, so a count of exactly 1 also shows that the refused tap
        // made no sound.
        EXPECT_EQ(countOf("effect", "path", "sounds/selection.mp3"), c.speaks ? 1 : 0);
    }
}
