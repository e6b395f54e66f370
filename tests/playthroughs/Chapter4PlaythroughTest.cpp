// Chapter 4, the spa, played headless from its entry to the level-up popup
// (tests/playthroughs/chapter4.script), then its trace read back: the eleven steps in
// the story's order with the story's delays, the rubbing sounds on the counted moves,
// a smile and a completion burst for every step, and the popup's next button leading
// to chapter 5. The screenshots stay in test-output/chapter4/ for a person to look at.
#include "PlaythroughTrace.h"

using namespace playthrough;

namespace {

struct Spa {
    static constexpr const char* kScene = "GamePlaySceneFourth";
};
using Chapter4Playthrough = Suite<Spa>;

constexpr const char* kStage = "gamePlayScene4.csb";
constexpr const char* kGirl = "girl1SkeletonScene4.csb";
const std::string kSpeaking = "sounds/spa-scene/speaking/";
const std::string kPickUp = "sounds/sleeping-scene/blanket-drag.mp3";
const std::string kBurst = "sounds/completion.mp3";

Step smile(const char* what, double after = -1) { return {what, "timeline", anim(kGirl, "smile"), after}; }
Step burst(const char* what, double after = -1) { return {what, "effect", effect(kBurst), after}; }
Step hint(const char* what, const char* name, double after = -1) {
    return {what, "timeline", {{"file", kStage}, {"anim", name}, {"loop", "true"}}, after};
}

}  // namespace

TEST_F(Chapter4Playthrough, NothingTheGameAskedForIsMissing) { expectNothingMissing(run); }

TEST_F(Chapter4Playthrough, StepsComeInTheStoryOrderWithTheirDelays) {
    expectStory(run, {
        {"chapter 4 is the last scene", "setting", setting("currScene", "4")},
        {"intro voice", "effect", effect(kSpeaking + "start.mp3")},
        {"story popup in", "effect", effect("sounds/popups-sound/spa-sceen/popup.mp3"), 3},
        hint("mask brush hint", "btn1Anim", 5),
        // 1. face mask
        {"mask brush picked up", "effect", effect(kPickUp)},
        {"mask hint stops", "timeline-pause", {{"file", kStage}, {"frame", "0"}}, 0},
        {"mask rubbed", "effect", effect("sounds/spa-scene/rubbing.mp3")},
        {"mask on", "effect", effect(kSpeaking + "mask-apply.mp3")},
        smile("smile after the mask", 0),
        burst("mask burst", 0),
        hint("shower hint", "btn2Anim", 0.5),
        // 2. shower
        {"shower tapped", "effect", effect(kPickUp)},
        {"shower works", "timeline", anim(kStage, "showerWorking"), 0},
        {"shower sound", "effect", effect("sounds/spa-scene/shower.mp3"), 0},
        burst("shower burst", 3.67),
        {"shower done", "effect", effect(kSpeaking + "shower-done.mp3"), 0.5},
        smile("smile after the shower", 0),
        hint("towel hint", "btn3Anim", 0),
        // 3. towel
        {"towel hint stops", "timeline-pause", {{"file", kStage}, {"frame", "250"}}},
        {"towel picked up", "effect", effect(kPickUp), 0},
        {"towel rubbed", "effect", effect("sounds/spa-scene/towel.mp3")},
        {"face dry", "effect", effect(kSpeaking + "towel-use.mp3")},
        smile("smile after the towel", 0),
        burst("towel burst", 0),
        hint("gel brush hint", "btn4Anim", 0.5),
        // 4. hair gel
        {"gel hint stops", "timeline-pause", {{"file", kStage}, {"frame", "310"}}},
        {"gel brush picked up", "effect", effect(kPickUp), 0},
        {"gel rubbed", "effect", effect("sounds/spa-scene/bubbles.mp3")},
        {"gel on", "effect", effect(kSpeaking + "mask-apply.mp3")},
        smile("smile after the gel", 0),
        burst("gel burst", 0),
        // 5. steamer
        {"steamer tapped", "timeline", anim(kStage, "steaming")},
        {"steamer sound", "effect", effect("sounds/spa-scene/hair-steamer.mp3"), 0},
        {"steamer stops", "effects-stop", {}, 4.15},
        burst("steamer burst", 0),
        {"first tray goes", "timeline", anim(kStage, "itemsBack"), 0.5},
        {"second tray comes", "timeline", anim(kStage, "itemsCome"), 2.3},
        smile("smile after the steamer", 2.3),
        hint("dryer hint", "dryerAnim", 0),
        // 6. dryer
        {"dryer works", "timeline", anim(kStage, "dryerWorking")},
        {"dryer sound", "effect", effect("sounds/spa-scene/dryer.mp3"), 0},
        burst("dryer burst", 5.67),
        smile("smile after the dryer", 0.5),
        hint("oil hint", "oilAnim", 0),
        // 7. oil
        {"oil works", "timeline", anim(kStage, "oilWorking")},
        {"oil drops", "effect", {{"path", "sounds/spa-scene/drop.mp3"}, {"loop", "true"}}, 0},
        {"oil stops", "effects-stop", {}, 2},
        burst("oil burst", 0),
        smile("smile after the oil", 0.5),
        hint("gloves hint", "glovesAnim", 0),
        // 8. gloves
        {"gloves work", "timeline", anim(kStage, "glovesWorking")},
        {"gloves bubble", "effect", {{"path", "sounds/spa-scene/bubbles.mp3"}, {"loop", "true"}}, 0},
        {"gloves stop", "effects-stop", {}, 4},
        {"oil massage", "effect", effect(kSpeaking + "oil-massage.mp3"), 0},
        burst("gloves burst", 2),
        smile("smile after the gloves", 0.5),
        hint("magazine hint", "magazineAnim", 0),
        // 9. magazine
        {"magazine comes", "timeline", anim(kStage, "magzineCome")},
        {"magazine voice", "effect", effect(kSpeaking + "while-magazine-open.mp3"), 0},
        burst("magazine burst", 3),
        {"page turns", "timeline", anim("magazine.csb", "turnPage"), 0.5},
        smile("smile at the hairstyle", 1.5),
        // 10. hairstyle chosen
        {"hairstyle chosen", "effect", effect(kPickUp)},
        burst("hairstyle burst", 1),
        {"magazine goes", "timeline", anim(kStage, "magzineBack"), 0.5},
        smile("smile after the choice", 1),
        hint("scissors hint", "scissorAnim", 0),
        // 11. scissors
        {"scissors voice", "effect", effect(kSpeaking + "scissor.mp3")},
        {"scissors work", "timeline", anim(kStage, "scissorWorking"), 0},
        {"scissors stop", "effects-stop", {}, 4},
        smile("smile with the new hair", 0),
        burst("haircut burst", 0),
        {"congratulation", "effect", effect("congratulation.mp3"), 2},
        {"popup entrance", "timeline", anim("levelUpMenu.csb", "enter"), 0},
        {"next leads to chapter 5", "scene", {{"name", "GamePlaySceneFifth"}}},
        {"chapter 5 entered", "entered", {{"name", "GamePlaySceneFifth"}}},
    });
}

TEST_F(Chapter4Playthrough, RubbingSoundsOnEveryThirtiethCountedMove) {
    // The mask and the gel count 250 moves (opacity 0 up to 250), the towel 245
    // (255 down to 10): a sound on the 30th, 60th, ... 240th of each.
    const std::size_t towelDone = run.find("effect", effect(kSpeaking + "towel-use.mp3"));
    ASSERT_NE(towelDone, Played::npos);
    EXPECT_EQ(run.count("effect", effect("sounds/spa-scene/rubbing.mp3")), 8);
    EXPECT_EQ(run.count("effect", effect("sounds/spa-scene/towel.mp3")), 8);
    const std::size_t gelDone = run.find("effect", effect(kSpeaking + "mask-apply.mp3"), towelDone);
    EXPECT_EQ(run.count("effect", effect("sounds/spa-scene/bubbles.mp3"), towelDone, gelDone), 8);
}

TEST_F(Chapter4Playthrough, TheMaskGoesOnFromWhereTheFirstDragStopped) {
    // The first drag counts about 120 moves and is let go: the brush goes home and its
    // hint returns; the second drag of 140 moves finishes the mask only because the
    // opacity reached in the first one was kept.
    const std::size_t hintBack = run.find("timeline", anim(kStage, "btn1Anim"), run.find("effect", effect(kPickUp)));
    ASSERT_NE(hintBack, Played::npos) << "the brush let go shows its hint again";
    const std::size_t secondPickUp = run.find("effect", effect(kPickUp), hintBack);
    const std::size_t maskOn = run.find("effect", effect(kSpeaking + "mask-apply.mp3"));
    ASSERT_NE(secondPickUp, Played::npos);
    EXPECT_GT(maskOn, secondPickUp);
    EXPECT_EQ(run.count("effect", effect("sounds/spa-scene/rubbing.mp3"), 0, secondPickUp), 4);
}

TEST_F(Chapter4Playthrough, EveryStepEndsInASmileAndABurst) {
    const std::size_t popup = run.find("effect", effect("congratulation.mp3"));
    EXPECT_EQ(run.count("timeline", anim(kGirl, "smile"), 0, popup), 11);
    EXPECT_EQ(run.count("effect", effect(kBurst), 0, popup), 11);
}

TEST_F(Chapter4Playthrough, TheGirlIdlesBetweenHerSmilesInAMovingRoom) {
    const std::size_t left = run.find("setting", setting("currScene", "5"));  // the next chapter is made
    for (const char* beat : {"anim1", "curlyAnim", "breath", "bubble"})
        EXPECT_GT(run.count("timeline", anim(kGirl, beat), 0, left), 3) << beat;
    EXPECT_EQ(run.count("timeline", {{"file", "curtain1.csb"}, {"anim", "anim1"}, {"loop", "true"}}, 0, left), 3);
    for (const char* once : {"curtain2.csb", "curtain3.csb", "vace1.csb", "vace2.csb", "vace3.csb"})
        EXPECT_EQ(run.count("timeline", {{"file", once}, {"anim", "anim"}, {"loop", "true"}}, 0, left), 1) << once;
    EXPECT_EQ(run.count("timeline", anim("pigeon.csb", "fly"), 0, left), 1);
}

TEST_F(Chapter4Playthrough, ScreenshotsAreKeptWithTheTestOutput) {
    expectScreenshots({"face-mask.png", "magazine.png", "haircut.png", "levelup.png"});
}
