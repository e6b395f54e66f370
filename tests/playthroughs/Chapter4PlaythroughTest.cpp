// Chapter 4, the spa, played headless from its entry to the level-up popup
// (tests/playthroughs/chapter4.script), then its trace read back: the eleven steps in
// the story's order with the story's delays, the rubbing sounds on the counted moves,
// a smile and a completion burst for every step, and the popup's next button leading
// to chapter 5. The screenshots stay in test-output/chapter4/ for a person to look at.
#include "PlaythroughSuite.h"
#include "StageSteps.h"

using namespace playthrough;

namespace {

// PlaythroughSuite takes this type as its template argument and reads the scene's name from it. A
// separate type for each chapter also gives each chapter its own instantiation, so static members
// of the suite are not shared between chapters.
struct Spa {
    static constexpr const char* kScene = "GamePlaySceneFourth";
};
using Chapter4Playthrough = PlaythroughSuite<Spa>;

constexpr const char* kStage = "gamePlayScene4.csb";
constexpr const char* kGirl = "girl1SkeletonScene4.csb";
// These are std::string rather than const char* because file names are appended with +, which two
// plain character pointers do not allow.
const std::string kSpeaking = "sounds/spa-scene/speaking/";
// The mask, towel and gel brushes play this when picked up, but so do the tap on the shower and
// the choice of a hairstyle. A search for it must therefore start from the right place in the
// trace.
const std::string kPickUp = "sounds/sleeping-scene/blanket-drag.mp3";
const std::string kBurst = "sounds/completion.mp3";

// Binds the stage and the girl once, so that the hint, smile and burst rows below need only a
// label, a clip name where there is one, and a delay.
const StageSteps spa{kStage, kGirl};

}  // namespace

TEST_F(Chapter4Playthrough, NothingTheGameAskedForIsMissing) { expectNothingMissing(run); }

// The number that ends a row is the delay in seconds since the row before it, not since the step
// began. For the oil, the drops start at 0, stop at 2, the burst comes with the stop, the smile
// 0.5 later and the next hint with the smile, 2.5 s after the tap in all. A row without a number
// claims only its place in the order, as where a drag decides the moment.
TEST_F(Chapter4Playthrough, StepsComeInTheStoryOrderWithTheirDelays) {
    // Some files serve two steps: mask-apply.mp3 ends both the mask and the gel, and bubbles.mp3
    // plays for both the gel and the gloves. Only their position tells such rows apart, so moving
    // one changes which event it stands for.
    expectStory(run, {
        {"chapter 4 is the last scene", setting("currScene", "4")},
        {"intro voice", effect(kSpeaking + "start.mp3")},
        {"story popup in", effect("sounds/popups-sound/spa-sceen/popup.mp3"), 3},
        spa.hint("mask brush hint", "btn1Anim", 5),
        // 1. face mask
        {"mask brush picked up", effect(kPickUp)},
        {"mask hint stops", {"timeline-pause", {{"file", kStage}, {"frame", "0"}}}, 0},
        {"mask rubbed", effect("sounds/spa-scene/rubbing.mp3")},
        {"mask on", effect(kSpeaking + "mask-apply.mp3")},
        spa.smile("smile after the mask", 0),
        spa.burst("mask burst", 0),
        spa.hint("shower hint", "btn2Anim", 0.5),
        // 2. shower
        {"shower tapped", effect(kPickUp)},
        {"shower works", anim(kStage, "showerWorking"), 0},
        {"shower sound", effect("sounds/spa-scene/shower.mp3"), 0},
        spa.burst("shower burst", 3.67),
        {"shower done", effect(kSpeaking + "shower-done.mp3"), 0.5},
        spa.smile("smile after the shower", 0),
        spa.hint("towel hint", "btn3Anim", 0),
        // 3. towel
        {"towel hint stops", {"timeline-pause", {{"file", kStage}, {"frame", "250"}}}},
        {"towel picked up", effect(kPickUp), 0},
        {"towel rubbed", effect("sounds/spa-scene/towel.mp3")},
        {"face dry", effect(kSpeaking + "towel-use.mp3")},
        spa.smile("smile after the towel", 0),
        spa.burst("towel burst", 0),
        spa.hint("gel brush hint", "btn4Anim", 0.5),
        // 4. hair gel
        {"gel hint stops", {"timeline-pause", {{"file", kStage}, {"frame", "310"}}}},
        {"gel brush picked up", effect(kPickUp), 0},
        {"gel rubbed", effect("sounds/spa-scene/bubbles.mp3")},
        {"gel on", effect(kSpeaking + "mask-apply.mp3")},
        spa.smile("smile after the gel", 0),
        spa.burst("gel burst", 0),
        // 5. steamer
        {"steamer tapped", anim(kStage, "steaming")},
        {"steamer sound", effect("sounds/spa-scene/hair-steamer.mp3"), 0},
        {"steamer stops", {"effects-stop", {}}, 4.15},
        spa.burst("steamer burst", 0),
        {"first tray goes", anim(kStage, "itemsBack"), 0.5},
        {"second tray comes", anim(kStage, "itemsCome"), 2.3},
        spa.smile("smile after the steamer", 2.3),
        spa.hint("dryer hint", "dryerAnim", 0),
        // 6. dryer
        {"dryer works", anim(kStage, "dryerWorking")},
        {"dryer sound", effect("sounds/spa-scene/dryer.mp3"), 0},
        spa.burst("dryer burst", 5.67),
        spa.smile("smile after the dryer", 0.5),
        spa.hint("oil hint", "oilAnim", 0),
        // 7. oil
        {"oil works", anim(kStage, "oilWorking")},
        {"oil drops", {"effect", {{"path", "sounds/spa-scene/drop.mp3"}, {"loop", "true"}}}, 0},
        {"oil stops", {"effects-stop", {}}, 2},
        spa.burst("oil burst", 0),
        spa.smile("smile after the oil", 0.5),
        spa.hint("gloves hint", "glovesAnim", 0),
        // 8. gloves
        {"gloves work", anim(kStage, "glovesWorking")},
        {"gloves bubble", {"effect", {{"path", "sounds/spa-scene/bubbles.mp3"}, {"loop", "true"}}}, 0},
        {"gloves stop", {"effects-stop", {}}, 4},
        {"oil massage", effect(kSpeaking + "oil-massage.mp3"), 0},
        spa.burst("gloves burst", 2),
        spa.smile("smile after the gloves", 0.5),
        spa.hint("magazine hint", "magazineAnim", 0),
        // 9. magazine
        {"magazine comes", anim(kStage, "magzineCome")},
        {"magazine voice", effect(kSpeaking + "while-magazine-open.mp3"), 0},
        spa.burst("magazine burst", 3),
        {"page turns", anim("magazine.csb", "turnPage"), 0.5},
        spa.smile("smile at the hairstyle", 1.5),
        // 10. hairstyle chosen
        {"hairstyle chosen", effect(kPickUp)},
        spa.burst("hairstyle burst", 1),
        {"magazine goes", anim(kStage, "magzineBack"), 0.5},
        spa.smile("smile after the choice", 1),
        spa.hint("scissors hint", "scissorAnim", 0),
        // 11. scissors
        {"scissors voice", effect(kSpeaking + "scissor.mp3")},
        {"scissors work", anim(kStage, "scissorWorking"), 0},
        {"scissors stop", {"effects-stop", {}}, 4},
        spa.smile("smile with the new hair", 0),
        spa.burst("haircut burst", 0),
        {"congratulation", effect("congratulation.mp3"), 2},
        {"popup entrance", anim("levelUpMenu.csb", "enter"), 0},
        {"next leads to chapter 5", {"scene", {{"name", "GamePlaySceneFifth"}}}},
        {"chapter 5 entered", {"entered", {{"name", "GamePlaySceneFifth"}}}},
    });
}

TEST_F(Chapter4Playthrough, RubbingSoundsOnEveryThirtiethCountedMove) {
    // The mask and the gel count 250 moves (opacity 0 up to 250), the towel 245
    // (255 down to 10): a sound on the 30th, 60th, ... 240th of each.
    const std::size_t towelDone = run.find(effect(kSpeaking + "towel-use.mp3"));
    // The two searches for the gel start from this index, so the test stops here if the towel's
    // voice never came.
    ASSERT_NE(towelDone, npos);
    // Counted over the whole trace, so both drags of the mask add to it: four sounds before the
    // second pick-up and four after.
    EXPECT_EQ(run.count(effect("sounds/spa-scene/rubbing.mp3")), 8);
    EXPECT_EQ(run.count(effect("sounds/spa-scene/towel.mp3")), 8);
    // Starting at the towel's end skips the mask's own playing of this same voice.
    const std::size_t gelDone = run.find(effect(kSpeaking + "mask-apply.mp3"), towelDone);
    // The window closes at the gel's end because the gloves later loop this same file.
    EXPECT_EQ(run.count(effect("sounds/spa-scene/bubbles.mp3"), towelDone, gelDone), 8);
}

TEST_F(Chapter4Playthrough, TheMaskGoesOnFromWhereTheFirstDragStopped) {
    // The first drag counts about 120 moves and is let go: the brush goes home and its
    // hint returns; the second drag of 140 moves finishes the mask only because the
    // opacity reached in the first one was kept.
    const std::size_t hintBack = run.find(anim(kStage, "btn1Anim"), run.find(effect(kPickUp)));
    // The search began at the first pick-up because the same hint had already played once before
    // it, when the brush was first offered.
    ASSERT_NE(hintBack, npos) << "the brush let go shows its hint again";
    // If the script made no second drag, this would find the shower's tap instead. That tap comes
    // after the mask's voice, so the comparison below would fail.
    const std::size_t secondPickUp = run.find(effect(kPickUp), hintBack);
    const std::size_t maskOn = run.find(effect(kSpeaking + "mask-apply.mp3"));
    ASSERT_NE(secondPickUp, npos);
    EXPECT_GT(maskOn, secondPickUp);
    // Sounds on moves 30, 60, 90 and 120 make four. The script's first drag may therefore count
    // from 120 to 149 moves; fewer or more changes this number.
    EXPECT_EQ(run.count(effect("sounds/spa-scene/rubbing.mp3"), 0, secondPickUp), 4);
}

// The story test lets unlisted events pass between its rows, such as the hint that returns after
// the first mask drag. An extra smile or burst shows up only in these exact totals.
TEST_F(Chapter4Playthrough, EveryStepEndsInASmileAndABurst) {
    const std::size_t popup = run.find(effect("congratulation.mp3"));
    EXPECT_EQ(run.count(anim(kGirl, "smile"), 0, popup), 11);
    EXPECT_EQ(run.count(effect(kBurst), 0, popup), 11);
}

TEST_F(Chapter4Playthrough, TheGirlIdlesBetweenHerSmilesInAMovingRoom) {
    // Chapter 5 uses the same girl skeleton, so without this limit her idle clips there would be
    // counted too.
    const std::size_t left = run.find(setting("currScene", "5"));  // the next chapter is made
    for (const char* beat : {"anim1", "curlyAnim", "breath", "bubble"})
        EXPECT_GT(run.count(anim(kGirl, beat), 0, left), 3) << beat;
    // This curtain file is started three times and its clip is called anim1; the files in the loop
    // below start once each, with a clip called anim.
    EXPECT_EQ(run.count("timeline", {{"file", "curtain1.csb"}, {"anim", "anim1"}, {"loop", "true"}}, 0, left), 3);
    for (const char* once : {"curtain2.csb", "curtain3.csb", "vace1.csb", "vace2.csb", "vace3.csb"})
        EXPECT_EQ(run.count("timeline", {{"file", once}, {"anim", "anim"}, {"loop", "true"}}, 0, left), 1) << once;
    EXPECT_EQ(run.count(anim("pigeon.csb", "fly"), 0, left), 1);
}

// The names must match those the script gives its screenshots, so rename them in both places.
TEST_F(Chapter4Playthrough, ScreenshotsAreKeptWithTheTestOutput) {
    expectScreenshots(run, {"face-mask.png", "magazine.png", "haircut.png", "levelup.png"});
}
