// Chapter 2, the contract scene, played headless by the real program from its entry
// to the level-up popup (tests/playthroughs/chapter2.script), then its trace read
// back: the cloud story, the climb, the eight feeding taps, the contract's buttons,
// the printer and the pen, each at the delays of the story; the completion bursts; the
// popup and its next button leading to chapter 3; nothing the game asked for missing.
// The script also taps items and a contract button before their turn: nothing answers.
// The screenshots stay in test-output/chapter2/ for a person to look at.

#include "PlaythroughSuite.h"

using namespace playthrough;

namespace {

constexpr const char* kScene = "gamePlayScene2.csb";
constexpr const char* kPanel = "2ndScenePart2.csb";
// Heard both when the contract panel comes in and when the printer goes out, so it has to be
// looked up relative to one of those moments.
constexpr const char* kPopupComes = "sounds/popups-sound/popup-come.mp3";
// Marks three moments of the chapter: the clouds scattering, the arrival at the tower and the
// table coming in.
constexpr const char* kUnderClouds = "sounds/contract-scene/under-clouds.mp3";
constexpr const char* kCompletion = "sounds/completion.mp3";
constexpr const char* kPressed = "sounds/contract-scene/button-pressed.mp3";
// The two speeches alternate over the eight bites, this one on the odd bites and kSpeech2 on the
// even ones.
constexpr const char* kSpeech1 = "sounds/contract-scene/speaking/while-eating-items (1).mp3";
constexpr const char* kSpeech2 = "sounds/contract-scene/speaking/while-eating-items (2).mp3";

struct Contract {
    // The same name is the anchor of the cloud story, in the trace's "entered" event.
    static constexpr const char* kScene = "GamePlaySceneSecond";
};

class Chapter2Playthrough : public PlaythroughSuite<Contract> {
protected:
    // Finds the first occurrence in the whole trace, so it suits events that happen once or whose
    // first time is meant. For a repeated event, call run.find with a starting index. It can be
    // static because run belongs to the suite and not to one test object.
    static std::size_t at(const Event& e) { return run.find(e); }
};

}  // namespace

TEST_F(Chapter2Playthrough, NothingTheGameAskedForIsMissing) {
    expectNothingMissing(run);
}

TEST_F(Chapter2Playthrough, TheCloudStoryKeepsItsTimes) {
    // The times count from entering the chapter, not from the line above: the clouds sound from 2
    // to 8, which is 6 s, and the prince comes 22.25 - 20.75 = 1.5 s after they scatter. Changing
    // one delay in the chapter therefore shifts the later entries as well.
    expectTimedFrom(run, at({"entered", {{"name", "GamePlaySceneSecond"}}}), {
        {"the clouds are heard", {"effect", {{"path", "sounds/cloud-sound.mp3"}, {"loop", "true"}}}, 2},
        {"the clouds fall silent", {"effects-stop", {}}, 8},
        {"the story board comes", anim("storyCloud.csb", "storyTextCome"), 8},
        {"the story is told", effect("sounds/2nd-scene-popup.mp3"), 9},
        {"its pages turn", anim("storyCloud.csb", "storyAnim"), 9},
        {"the board goes", anim("storyCloud.csb", "storyTextBack"), 18.25},
        {"under the clouds", effect(kUnderClouds), 20.75},
        {"the clouds scatter", anim("storyCloud.csb", "cloudsScatters"), 20.75},
        {"down to the tower", effect(kUnderClouds), 22.25},
        {"the prince comes", anim(kScene, "princeCome"), 22.25},
        {"he waits for a tap", effect("sounds/contract-scene/speaking/when-prince-gp-up.mp3"), 24.75},
        {"the hint hand", anim(kScene, "handAnim"), 24.75},
    });
}

TEST_F(Chapter2Playthrough, ThePrinceClimbsAndTheTableIsLaid) {
    // The climb is started by a tap, so its times count from the sound that tap makes and not from
    // the chapter's entry.
    const std::size_t tap = at(effect("sounds/contract-scene/prince-go-upstairs.mp3"));
    expectTimedFrom(run, tap, {
        {"he climbs", anim("longBg.csb", "princeGoingToPrincess1"), 0},
        {"the view follows", anim(kScene, "bgMove"), 0},
        {"his legs move", anim("princeSkeleton.csb", "climbing1"), 0},
        {"on the way up", effect("sounds/contract-scene/speaking/while-going-upstairs.mp3"), 4},
        {"up there", anim("longBg.csb", "breath"), 5},
        {"burst", effect(kCompletion), 5},
        {"the table comes", effect(kUnderClouds), 8},
        {"in", anim(kScene, "part2Come"), 8},
        {"the items come", anim(kPanel, "itemsCome"), 10},
        {"the girls start", effect("sounds/contract-scene/speaking/when-both-girls-start-eating.mp3"), 11},
    });
    ASSERT_NE(tap, npos);
    // Strictly greater than zero: a climb starting at the same instant as the hint hand fails as
    // well.
    EXPECT_GT(run.time(tap) - run.time(at(anim(kScene, "handAnim"))), 0) << "not before the hand showed him";
}

// Follows one chain through the trace: each bite is searched for only after the one before it, and
// its sound and speech are then timed from that bite.
TEST_F(Chapter2Playthrough, EachGirlEatsTheFourItemsInTurn) {
    struct Bite {
        // Has to be spelled as the panel names it, and the names are not regular: the first girl's
        // drink is item3Girl1Drinking, the second's is item4Girl2Eating.
        const char* anim;
        const char* sound;
        const char* speech;  // 2.25 s after the tap
    };
    const Bite bites[] = {
        {"item1Girl1Eating", "sounds/contract-scene/girl-eating.mp3", kSpeech1},
        {"item2Girl1Eating", "sounds/contract-scene/girl-eating.mp3", kSpeech2},
        {"item3Girl1Eating", "sounds/contract-scene/girl-eating.mp3", kSpeech1},
        {"item3Girl1Drinking", "sounds/contract-scene/drink.mp3", kSpeech2},
        {"item1Girl2Eating", "sounds/contract-scene/eating-2.mp3", kSpeech1},
        {"item2Girl2Eating", "sounds/contract-scene/eating-2.mp3", kSpeech2},
        {"item3Girl2Eating", "sounds/contract-scene/eating-2.mp3", kSpeech1},
        {"item4Girl2Eating", "sounds/contract-scene/drink.mp3", kSpeech2},
    };
    // The feeding opens with this voice, so the first bite must come after it.
    std::size_t from = at(effect("sounds/contract-scene/speaking/when-both-girls-start-eating.mp3"));
    ASSERT_NE(from, npos);
    for (const Bite& b : bites) {
        SCOPED_TRACE(b.anim);
        // The sandwich tapped before its turn and the burger tapped again for the second
        // girl answer only when offered: each bite is played exactly once, in this order.
        EXPECT_EQ(run.count(anim(kPanel, b.anim)), 1);
        // The count above covers the whole trace and catches repeats; this search covers the
        // order. A bite played once but too early passes the count and is not found here.
        const std::size_t bite = run.find(anim(kPanel, b.anim), from);
        ASSERT_NE(bite, npos) << "out of order";
        // Sounds and speeches are shared between bites, kSpeech1 by four of them, so they only
        // mean something when timed from this bite's own index.
        expectTimedFrom(run, bite, {{"the bite is heard", effect(b.sound), 0}, {"she speaks", effect(b.speech), 2.25}});
        // One past this bite, so the next has to come later in the trace.
        from = bite + 1;
    }
    // Each girl's skeleton plays the same "eating" for her drink as for her food, which makes 3 +
    // 1 = 4 for each.
    EXPECT_EQ(run.count(anim("girl1Skeleton2ndScene.csb", "eating")), 4);
    EXPECT_EQ(run.count(anim("2ndScenegirl2Skeleton.csb", "eating")), 4);
}

TEST_F(Chapter2Playthrough, TheSeatedPrinceArrivesAndTheContractComes) {
    // Nothing is tapped between the last bite and the contract, so the whole stretch is timed from
    // that bite: the burst 1 s after her speech, the story popup 6.5 s after the burst, the panel
    // another 5 s later.
    expectTimedFrom(run, at(anim(kPanel, "item4Girl2Eating")), {
        {"she speaks", effect(kSpeech2), 2.25},
        {"burst", effect(kCompletion), 3.25},
        {"the story popup asks for the contract", effect("sounds/popups-sound/2nd-level/sign-contract.mp3"), 9.75},
        {"the contract panel", effect(kPopupComes), 14.75},
        {"it comes in", anim(kPanel, "part3Come"), 14.75},
        {"sign it", effect("sounds/contract-scene/speaking/sign-contract.mp3"), 15.75},
    });
}

TEST_F(Chapter2Playthrough, TheContractButtonsAnswerOnlyInTurn) {
    std::size_t from = at(effect("sounds/contract-scene/speaking/sign-contract.mp3"));
    ASSERT_NE(from, npos);
    // The array is the order in which the buttons must answer; the same names in another .csb file
    // are other animations.
    for (const char* button : {"anim1", "anim2", "anim3", "anim4"}) {
        SCOPED_TRACE(button);
        // Had the early press of the fourth button been answered, its animation would be in the
        // trace twice.
        EXPECT_EQ(run.count(anim("2ndScenePart3.csb", button)), 1) << "the fourth was pressed early too";
        const std::size_t press = run.find(anim("2ndScenePart3.csb", button), from);
        ASSERT_NE(press, npos) << "out of order";
        expectTimedFrom(run, press, {{"pressed", effect(kPressed), 0}, {"burst", effect(kCompletion), 1}});
        // The next button must answer after this one, which is what turns four separate searches
        // into a check of the order.
        from = press + 1;
    }
    // The fourth button's burst comes at 1 s, as for the others, and only then does the panel
    // change: out at 3 s, the printer in at 4.5 s, the voice at 6 s.
    expectTimedFrom(run, at(anim("2ndScenePart3.csb", "anim4")), {
        {"the contract goes", anim(kPanel, "part3Back"), 3},
        {"the printer comes", anim(kPanel, "part4Come"), 4.5},
        {"print it", effect("sounds/contract-scene/speaking/when-printing.mp3"), 6},
    });
}

TEST_F(Chapter2Playthrough, ThePrinterPrintsAndThePenSigns) {
    // "anim1" is also the first contract button's animation, so the file name is what picks out
    // the printer here.
    expectTimedFrom(run, at(anim("2ndScenePart4.csb", "anim1")), {
        {"the printer works", effect("sounds/contract-scene/printer-working.MP3"), 0},
        {"printed", effect("sounds/contract-scene/speaking/when-contract-print.mp3"), 2.5},
        {"burst", effect(kCompletion), 3.5},
        {"the pen", effect("sounds/contract-scene/sign-contract.mp3"), 4.5},
        {"it comes", anim("2ndScenePart4.csb", "sigPenCome"), 4.5},
    });
    // Signing is a second tap, hence its own starting point. The popup at 6.75 s comes 2.5 s after
    // the printer panel leaves.
    expectTimedFrom(run, at(anim("2ndScenePart4.csb", "sigAnim")), {
        {"pressed", effect(kPressed), 0},
        {"signed", effect("sounds/contract-scene/speaking/when-do-sign.mp3"), 2.25},
        {"burst", effect(kCompletion), 3.25},
        {"the printer goes", effect(kPopupComes), 4.25},
        {"out", anim(kPanel, "part4Back"), 4.25},
        {"the level-up popup", anim("levelUpMenu.csb", "enter"), 6.75},
    });
}

TEST_F(Chapter2Playthrough, EveryFinishedStepEndsInACompletionBurst) {
    // The climb, the feeding, the contract's four buttons, the print and the signature.
    EXPECT_EQ(run.count(effect(kCompletion)), 8);
}

TEST_F(Chapter2Playthrough, ThePopupIsForLevelTwoAndItsNextLeadsToChapterThree) {
    EXPECT_EQ(run.count(anim("levelUpMenu.csb", "enter")), 1);
    const std::size_t entrance = at(anim("levelUpMenu.csb", "enter"));
    ASSERT_NE(entrance, npos);
    // The congratulation and the popup's entrance belong to the same moment, hence the offset of
    // 0.
    expectTimedFrom(run, at(effect("congratulation.mp3")), {{"the popup enters", anim("levelUpMenu.csb", "enter"), 0}});
    const bool oneStar = run.find(anim("levelUpMenu.csb", "star1"), entrance) != npos;
    const bool twoStars = run.find(anim("levelUpMenu.csb", "star2"), entrance) != npos;
    // Fails when both stars were played and also when neither was, since the two bools are then
    // equal.
    EXPECT_NE(oneStar, twoStars) << "one or two stars, never both";
    // Searched from the entrance on, so a change of scene before the popup would not pass for its
    // next button.
    const std::size_t next = run.find({"scene", {{"name", "GamePlaySceneThird"}}}, entrance);
    ASSERT_NE(next, npos) << "next leads to shampoo making";
    // The change of scene and the arrival are separate events in the trace; the arrival is looked
    // for after the change, which shows that chapter 3 was really reached.
    EXPECT_NE(run.find({"entered", {{"name", "GamePlaySceneThird"}}}, next), npos);
}

TEST_F(Chapter2Playthrough, ScreenshotsAreKeptWithTheTestOutput) {
    expectScreenshots(run, {"cloud-story.png", "prince-below.png", "table-laid.png", "contract-buttons.png",
                             "contract-signed.png", "levelup.png"});
}
