// The contract scene in-process on the real game data: what answers a touch and what
// does not, and the nodes the steps show and hide. The step times are pinned by the
// chapter's playthrough.
#include <gtest/gtest.h>

#include <vector>

#include "game/chapters/GamePlaySceneSecond.h"
#include "game/chapters/ScenePlay.h"

using namespace eng;

namespace {

constexpr const char* kPanel = "2ndScenePart2.csb";
constexpr const char* kContract = "2ndScenePart3.csb";
constexpr const char* kPrinter = "2ndScenePart4.csb";
constexpr const char* kStartEating = "sounds/contract-scene/speaking/when-both-girls-start-eating.mp3";
constexpr const char* kSignNow = "sounds/contract-scene/speaking/sign-contract.mp3";
constexpr const char* kSelection = "sounds/selection.mp3";
constexpr const char* kClouds = "sounds/cloud-sound.mp3";
constexpr const char* kSpeech1 = "sounds/contract-scene/speaking/while-eating-items (1).mp3";
constexpr const char* kSpeech2 = "sounds/contract-scene/speaking/while-eating-items (2).mp3";
constexpr const char* kCompletion = "sounds/completion.mp3";
constexpr Vec2 kNextButton{920, 161};
constexpr Vec2 kPrinceAtTheTower{420, 140};  // where he stops below the window

}  // namespace

// A fresh contract scene, played through touches, node paths and the trace.
class GamePlaySceneSecondTest : public testing_support::ScenePlay {
protected:
    void SetUp() override {
        ScenePlay::SetUp();
        start(&GamePlaySceneSecond::createScene);
    }
    /// The cloud story told, the prince tapped, the table laid: the first girl's item 1 is offered.
    bool playToFeeding() {
        if (!waitForAnim("gamePlayScene2.csb", "handAnim", 30)) return false;
        tap("prince");
        return waitFor("effect", {{"path", kStartEating}}, 12, mark());
    }
    /// Taps the eight items in turn, each when it is offered.
    void feedBothGirls() {
        for (const char* item : {"burger1", "sandwich", "plate3", "glass", "burger1", "sandwich", "plate3", "glass"}) {
            tap(item);
            seconds(2.3);
        }
    }

    /// Every tapped step of the chapter in turn: what is tapped, when it opens, what it
    /// gives. The prince opens 24.75 s into the cloud story (22.75 s after the clouds are
    /// first heard), the first item 11 s after him, each next item 2.25 s after the one
    /// before, the first contract button 15.75 s after the last item, buttons 2 to 4 each
    /// 1 s after the one before, the print button 6 s after the last, the pen 5.5 s after
    /// the print button.
    struct Step {
        const char* what;
        double delay;      // after the press before it
        const char* node;  // what is tapped when it opens
        Gives gives;
    };
    static const std::vector<Step>& steps() {
        static const std::vector<Step> all = {
            {"prince", 24.75 - 2, "prince",
             {timelineOf("longBg.csb", "princeGoingToPrincess1"), 1, soundOf(kStartEating)}},
            {"girl 1's burger", 11, "burger1", {timelineOf(kPanel, "item1Girl1Eating"), 0, soundOf(kSpeech1)}},
            {"girl 1's sandwich", 2.25, "sandwich", {timelineOf(kPanel, "item2Girl1Eating"), 0, soundOf(kSpeech2)}},
            {"girl 1's plate", 2.25, "plate3", {timelineOf(kPanel, "item3Girl1Eating"), 0, soundOf(kSpeech1)}},
            {"girl 1's glass", 2.25, "glass", {timelineOf(kPanel, "item3Girl1Drinking"), 0, soundOf(kSpeech2)}},
            {"girl 2's burger", 2.25, "burger1", {timelineOf(kPanel, "item1Girl2Eating"), 0, soundOf(kSpeech1)}},
            {"girl 2's sandwich", 2.25, "sandwich", {timelineOf(kPanel, "item2Girl2Eating"), 0, soundOf(kSpeech2)}},
            {"girl 2's plate", 2.25, "plate3", {timelineOf(kPanel, "item3Girl2Eating"), 0, soundOf(kSpeech1)}},
            {"girl 2's glass", 2.25, "glass", {timelineOf(kPanel, "item4Girl2Eating"), 1, soundOf(kSignNow)}},
            // The next button bobs as the burst of the one before plays.
            {"contract button 1", 15.75, "part3/btn1", {timelineOf(kContract, "anim1"), 1, soundOf(kCompletion)}},
            {"contract button 2", 1, "part3/btn2", {timelineOf(kContract, "anim2"), 1, soundOf(kCompletion)}},
            {"contract button 3", 1, "part3/btn3", {timelineOf(kContract, "anim3"), 1, soundOf(kCompletion)}},
            {"contract button 4", 1, "part3/btn4",
             {timelineOf(kContract, "anim4"), 1, soundOf("sounds/contract-scene/speaking/when-printing.mp3")}},
            {"print button", 6, "part4/printBtn",
             {timelineOf(kPrinter, "anim1"), 1, timelineOf(kPrinter, "sigPenCome")}},
            {"pen", 5.5, "part4/pen", {timelineOf(kPrinter, "sigAnim"), 1, timelineOf("levelUpMenu.csb", "enter")}},
        };
        return all;
    }
    /// The game time the clouds are first heard, which every step's time counts from.
    double cloudsHeard() {
        if (!waitFor("effect", {{"path", kClouds}}, 3)) return 0;
        return timeOf("effect", "path", kClouds);
    }
};

TEST_F(GamePlaySceneSecondTest, TouchesDuringTheCloudStoryOnlySparkle) {
    const std::size_t from = mark();
    // Before the prince has come, while he walks in, and just before the hand shows him.
    for (double wait : {4.0, 18.5, 1.5}) {
        seconds(wait);
        tap(kPrinceAtTheTower);
        tap(centre("burger1"));
    }
    EXPECT_EQ(countSince(from, "timeline", {{"anim", "princeGoingToPrincess1"}}), 0);
    EXPECT_EQ(effectsSince(from, "sounds/contract-scene/prince-go-upstairs.mp3"), 0);
    EXPECT_EQ(countSince(from, "timeline", {{"file", kPanel}, {"anim", "item1Girl1Eating"}}), 0);
    // Once the hand shows him, he answers.
    ASSERT_TRUE(waitForAnim("gamePlayScene2.csb", "handAnim", 5));
    tap("prince");
    EXPECT_EQ(countSince(from, "timeline", {{"anim", "princeGoingToPrincess1"}}), 1);
    tap("prince");  // only once
    EXPECT_EQ(countSince(from, "timeline", {{"anim", "princeGoingToPrincess1"}}), 1);
}

TEST_F(GamePlaySceneSecondTest, TheNextButtonLeavesWithoutTheSelectionSound) {
    seconds(3.5);
    const std::size_t from = mark();
    tap(kNextButton);
    EXPECT_NE(find("scene", {{"name", "GamePlaySceneThird"}}, from), Trace::npos);
    EXPECT_EQ(effectsSince(from, kSelection), 0);
}

TEST_F(GamePlaySceneSecondTest, OnlyTheOfferedItemIsEatenAndEachGirlEatsTheSameFour) {
    ASSERT_TRUE(playToFeeding());
    EXPECT_TRUE(visible("girl1Popup"));
    EXPECT_TRUE(visible("ParticleIndication"));
    const std::size_t from = mark();
    for (const char* early : {"sandwich", "plate3", "glass"}) tap(early);
    EXPECT_EQ(countSince(from, "timeline", {{"file", kPanel}}), 0) << "only the burger is offered";

    tap("burger1");
    EXPECT_FALSE(visible("girl1Popup"));
    EXPECT_FALSE(visible("ParticleIndication"));
    EXPECT_FALSE(visible("girl1/lip"));
    EXPECT_TRUE(visible("girl1/lip2")) << "her mouth opens";
    tap("burger1");  // eaten already: nothing more
    EXPECT_EQ(countSince(from, "timeline", {{"file", kPanel}}), 1);
    seconds(2.3);
    EXPECT_TRUE(visible("girl1Popup"));
    Node* marker = node("ParticleIndication");
    EXPECT_NEAR(marker->getPosition().x, 385.47f, 0.01f) << "on the sandwich";
    EXPECT_NEAR(marker->getPosition().y, 285.69f, 0.01f);

    for (const char* item : {"sandwich", "plate3", "glass"}) {
        tap(item);
        seconds(2.3);
    }
    EXPECT_TRUE(visible("girl2Popup")) << "the second girl's turn";
    EXPECT_FALSE(visible("girl1Popup"));
    tap("burger1");  // the same node, now for her
    EXPECT_EQ(countSince(from, "timeline", {{"file", kPanel}, {"anim", "item1Girl2Eating"}}), 1);
}

TEST_F(GamePlaySceneSecondTest, TheSeatedPrinceSlidesInWhereTheSecondGirlSat) {
    ASSERT_TRUE(playToFeeding());
    feedBothGirls();  // the last tap was 2.3 s ago
    Node* prince = node("sittingPrince");
    const Vec2 seat = prince->getPosition();
    EXPECT_FALSE(prince->isVisible());
    seconds(4.75 - 2.3 + 0.05);
    EXPECT_FALSE(visible("girl2"));
    EXPECT_TRUE(prince->isVisible());
    EXPECT_FALSE(visible("sittingPrince/rightLeg1Bone"));
    EXPECT_FALSE(visible("sittingPrince/leftleg1Bone"));
    EXPECT_NEAR(prince->getPosition().x, seat.x + 600, 0.01f) << "off to the right";
    seconds(0.5 + 3.5);
    EXPECT_NEAR(prince->getPosition().x, seat.x, 0.01f) << "in his seat";
}

TEST_F(GamePlaySceneSecondTest, OnlyTheBobbingContractButtonAnswers) {
    ASSERT_TRUE(playToFeeding());
    feedBothGirls();
    ASSERT_TRUE(waitFor("effect", {{"path", kSignNow}}, 16, mark()));
    const std::size_t from = mark();
    for (const char* early : {"part3/btn2", "part3/btn3", "part3/btn4"}) tap(early);
    EXPECT_EQ(countSince(from, "timeline", {{"file", kContract}}), 0);
    EXPECT_GT(node("part3/btn1")->getNumberOfRunningActions(), 0u) << "the first one bobs";
    tap("part3/btn1");
    EXPECT_EQ(node("part3/btn1")->getNumberOfRunningActions(), 0u) << "pressed, it stops";
    tap("part3/btn2");  // its turn comes a second later
    EXPECT_EQ(countSince(from, "timeline", {{"file", kContract}}), 1);
    seconds(1.05);
    tap("part3/btn2");
    EXPECT_EQ(countSince(from, "timeline", {{"file", kContract}, {"anim", "anim2"}}), 1);
}

// Each tapped step tapped at its moment and a frame before: a tap a frame early does
// nothing, a tap at the moment answers, and taps in the 0.2 s after it do nothing more.
TEST_F(GamePlaySceneSecondTest, EachTappedStepAnswersAtItsMomentOnceNotAFrameBefore) {
    double since = cloudsHeard();
    for (const Step& s : steps()) {
        auto played = [&s] { return countSince(0, s.gives.answer.type, s.gives.answer.match); };
        since = expectAnswersFromItsMoment(s.what, since, s.delay, s.node, played, true);
    }
    EXPECT_EQ(effectsSince(0, "sounds/contract-scene/printer-working.MP3"), 1);
}

// Each tapped step tapped at its moment and again in every frame of the 0.2 s after:
// its animation plays once, its work ends in one completion burst (none for an item),
// and the next step is announced once.
TEST_F(GamePlaySceneSecondTest, ATappedStepTappedAgainGivesItsWorkAndTheNextStepOnce) {
    double since = cloudsHeard();
    for (const Step& s : steps()) since = expectGivesOnce(s.what, since, s.delay, s.node, s.gives, 20);
}

// The sign-contract popup after the prince has sat down shows "text2" alone.
TEST_F(GamePlaySceneSecondTest, TheSignContractPopupShowsItsTextAlone) {
    ASSERT_TRUE(playToFeeding());
    feedBothGirls();
    EXPECT_GE(expectPopupTexts({"text2"}, 12), 4 * 30);
}
