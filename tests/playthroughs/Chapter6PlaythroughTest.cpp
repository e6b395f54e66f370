// Chapter 6, back hair, played headless from its entry to the level-up popup
// (tests/playthroughs/chapter6.script), then its trace read back: the thirteen steps
// in the story's order with the story's delays, the rubbing sound that plays on the
// first contact and then every 30th, "styleVal" written at creation and by the pick,
// the first roller alone sounding when placed, the next roller 2.33 s after one is
// placed, the photo, and the popup's next button leading to chapter 7. The
// screenshots stay in test-output/chapter6/.
#include "PlaythroughSuite.h"
#include "StageSteps.h"

using namespace playthrough;

namespace {

// Gives PlaythroughSuite the scene to play and, being a type of its own, keeps this chapter's
// static state apart from the other chapters'.
struct BackHair {
    static constexpr const char* kScene = "GamePlaySceneSixth";
};
using Chapter6Playthrough = PlaythroughSuite<BackHair>;

constexpr const char* kStage = "gamePlayScene6.csb";
constexpr const char* kGirl = "girl2Skeleton.csb";
const std::string kSounds = "sounds/back-hairs/";
// Built from kSounds, so it must stay below it: constants in one file are initialised in the order
// they are written.
const std::string kSpeaking = kSounds + "speaking/";
// Chapter 5's folder. The hand shower's voice and sound and the curls' voice are taken from there,
// while the brush, dropper and dryer sounds come from this chapter's own folder.
const std::string kFront = "sounds/front-hairs-design/";
const std::string kSelection = "sounds/selection.mp3";
const std::string kBurst = "sounds/completion.mp3";

const StageSteps back{kStage, kGirl};

}  // namespace

TEST_F(Chapter6Playthrough, NothingTheGameAskedForIsMissing) { expectNothingMissing(run); }

// The story is built in three parts: fixed rows up to the first roller, a loop for the other three
// rollers, and fixed rows for the ending. Delays count from the row before, so the last row of one
// part is the starting point for the first row of the next.
TEST_F(Chapter6Playthrough, StepsComeInTheStoryOrderWithTheirDelays) {
    std::vector<Step> story = {
        {"chapter 6 is the last scene", setting("currScene", "6")},
        {"design 2 whatever chapter 5 chose", setting("styleVal", "2"), 0},
        {"intro voice", effect(kSpeaking + "start.mp3")},
        back.hint("hand shower hint at once", "btn1Anim", 0),
        // 1. hand shower
        {"hand shower voice", effect(kFront + "speaking/hand-shower.mp3")},
        {"shower works", anim(kStage, "showerWorking"), 0},
        {"shower sound", {"effect", {{"path", kFront + "hand-shower.wav"}, {"loop", "true"}}}, 0},
        {"shower stops", {"effects-stop", {}}, 5.8},
        back.burst("shower burst", 0),
        back.smile("smile after the shower", 0.5),
        back.hint("brush hint", "btn2Anim", 0),
        // 2. brush
        back.paused("brush hint stops", "320"),
        {"brush voice", effect(kSpeaking + "combing.mp3"), 0},
        {"brushing", effect(kSounds + "brush_hair.mp3")},
        back.smile("smile after the brush"),
        back.burst("brush burst", 0),
        back.hint("dropper hint", "btn3Anim", 0.5),
        // 3. dropper
        {"gel voice", effect(kSpeaking + "gel.mp3")},
        {"dropper works", anim(kStage, "getWorking"), 0},
        {"dropper sound", {"effect", {{"path", kSounds + "dropper.mp3"}, {"loop", "true"}}}, 0},
        {"dropper stops", {"effects-stop", {}}, 4.83},
        back.burst("dropper burst", 0),
        back.smile("smile after the dropper", 0.5),
        // 4. gel hand
        {"gel hand picked up", effect(kSelection)},
        {"gel rubbed", effect("sounds/spa-scene/rubbing.mp3")},
        back.smile("smile after the gel"),
        back.burst("gel burst", 0),
        back.hint("dryer hint", "btn4Anim", 0.5),
        // 5. dryer
        {"dryer works", anim(kStage, "dryerWorking")},
        {"dryer sound", effect(kSounds + "dryer.mp3"), 0},
        back.burst("dryer burst", 7.63),
        back.smile("smile after the dryer", 0.5),
        {"first tools go", anim(kStage, "btnsBack"), 0.5},
        {"second tools come", anim(kStage, "btnsCome"), 1.33},
        back.hint("magazine hint", "magAnim", 1.33),
        {"magazine ready", effect(kSelection), 0},
        // 6-7. magazine and design grid
        back.paused("magazine hint stops", "1020"),
        {"magazine opened", effect(kSelection), 0},
        {"design 3 picked", effect(kSpeaking + "design-make.mp3")},
        {"design 3 stored", setting("styleVal", "3"), 0},
        {"comb voice", effect(kSpeaking + "combing.mp3")},
        back.hint("comb hint", "combAnim", 0),
        // 8. comb
        back.paused("comb hint stops", "1080"),
        {"combing", effect(kSounds + "brush_hair.mp3")},
        back.smile("smile at the new design"),
        back.burst("comb burst", 0),
        back.hint("roller 1 hint", "roller1Anim", 0.5),
        // 9. the first roller sounds as it goes in
        back.paused("roller 1 hint stops", "1150"),
        {"roller 1 picked up", effect(kSounds + "drag-rollers.mp3"), 0},
        {"roller 1 in", effect("sounds/spa-scene/brush_hair.mp3")},
        back.smile("smile at roller 1", 0),
        {"roller 1 works", anim(kStage, "rollerWorking1"), 0},
        back.burst("roller 1 burst", 2.33),
        back.hint("roller 2 hint", "roller2Anim", 0),
    };
    // These lists begin at roller 2, since roller 1 is written out above for the sound it alone
    // makes. Index i stands for roller i + 2.
    const char* pauses[] = {"1200", "1250", "1300"};
    const char* working[] = {"rollerWorking2", "rollerWorking3", "rollerWorking4"};
    // One entry shorter than the other two lists, because no roller follows the fourth.
    const char* nextHints[] = {"roller3Anim", "roller4Anim"};
    // For i = 0 the rows are the pause at 1200, the pick-up, the smile, rollerWorking2, the burst
    // 2.33 s later and the hint roller3Anim. For i = 2 they are the pause at 1300 and
    // rollerWorking4, ending with the burst.
    for (int i = 0; i < 3; ++i) {
        story.push_back(back.paused("roller hint stops", pauses[i]));
        story.push_back({"roller picked up", effect(kSounds + "drag-rollers.mp3"), 0});
        // No delay is given, because the smile waits for the drag to reach the hair. The clip in
        // the next row is then due at the same moment.
        story.push_back(back.smile("smile at the roller"));
        story.push_back({"roller works", anim(kStage, working[i]), 0});
        story.push_back(back.burst("roller burst", 2.33));
        // Keeps i inside nextHints, which has only two entries; after the last roller the story
        // goes straight to the final tool.
        if (i < 2) story.push_back(back.hint("next roller hint", nextHints[i], 0));
    }
    // This must come after the loop, as the rows are appended at the end. From the tool's sound
    // the delays add up to 5.16 + 0.5 + 2, so the congratulation is due 7.66 s later.
    story.insert(story.end(), {
        // 13. the last tool
        {"last tool comes", anim(kStage, "steamerCome")},
        {"its sound", {"effect", {{"path", kSounds + "staitner.mp3"}, {"loop", "true"}}}, 0},
        {"it stops", {"effects-stop", {}}, 5.16},
        back.burst("curls burst", 0),
        {"curls", effect(kFront + "speaking/when-curls-appply.mp3"), 0.5},
        back.smile("smile with curls", 0),
        {"congratulation", effect("congratulation.mp3"), 2},
        {"popup entrance", anim("levelUpMenu.csb", "enter"), 0},
        {"next leads to chapter 7", {"scene", {{"name", "GamePlaySceneSeventh"}}}},
        {"chapter 7 entered", {"entered", {{"name", "GamePlaySceneSeventh"}}}},
    });
    expectStory(run, story);
}

TEST_F(Chapter6Playthrough, RubbingSoundsOnTheFirstContactThenEveryThirtieth) {
    // The sound is tested before a move is counted: on the 1st, 31st, ... 241st of the
    // brush's 245 moves and of the gel's and the comb's 250: nine each.
    const std::size_t left = run.find(setting("currScene", "7"));  // the next chapter is made
    // Brush and comb share this file, nine sounds each. The first roller's sound has the same file
    // name but lies in the spa's folder, so it does not count here.
    EXPECT_EQ(run.count(effect(kSounds + "brush_hair.mp3"), 0, left), 18) << "brush and comb";
    EXPECT_EQ(run.count(effect("sounds/spa-scene/rubbing.mp3"), 0, left), 9) << "gel";
    // The pause at frame 320 is the brush's hint stopping, which marks the pick-up. The search for
    // the first sound starts there.
    const std::size_t pickUp = run.find("timeline-pause", {{"file", kStage}, {"frame", "320"}});
    const std::size_t first = run.find(effect(kSounds + "brush_hair.mp3"), pickUp);
    ASSERT_NE(first, npos);
    // The few frames allow for the brush's way to the hair. If the sound came only on the 30th
    // move, at one move a frame, it would overshoot this limit, which is how chapter 5 behaves.
    EXPECT_LE(run.time(first) - run.time(pickUp), 5 * kFrame) << "the first contact move sounds";
}

TEST_F(Chapter6Playthrough, OnlyTheFirstRollerSoundsWhenPlaced) {
    // Counted over the whole trace, so a sound from any of rollers 2 to 4 going in would make this
    // fail.
    EXPECT_EQ(run.count(effect("sounds/spa-scene/brush_hair.mp3")), 1);
    EXPECT_EQ(run.count(effect(kSounds + "drag-rollers.mp3")), 4) << "every roller sounds when picked up";
}

TEST_F(Chapter6Playthrough, StyleIsWrittenAtCreationAndByThePick) {
    // Chapter 7 writes "styleVal" as well, so the list has to end before that chapter is made.
    const std::size_t left = run.find(setting("currScene", "7"));  // the next chapter is made
    std::vector<std::string> written;
    for (std::size_t i = 0; i < left; ++i)
        if (run.events()[i].matches("setting", {{"key", "styleVal"}})) written.push_back(run.events()[i].text("value"));
    // The whole list is compared, so a repeated or additional write fails as surely as a wrong
    // value: "2" from the creation, then "3" from the single pick.
    EXPECT_EQ(written, (std::vector<std::string>{"2", "3"}));
}

TEST_F(Chapter6Playthrough, ThePhotoIsTaken) {
    const std::size_t camera = run.find(effect("sounds/camera.mp3"));
    ASSERT_NE(camera, npos);
    // Searched from the camera's sound onwards, so a capture counts only if it follows the
    // shutter, and only if it reports success.
    EXPECT_NE(run.find("capture", {{"file", "GalleryImageName.png"}, {"ok", "true"}}, camera), npos);
}

// The eleven are the shower, brush, dropper, gel, dryer, comb, four rollers and the last tool.
// Opening the magazine and picking a design bring neither a smile nor a burst, which is why
// thirteen steps give eleven.
TEST_F(Chapter6Playthrough, EveryStepEndsInASmileAndABurst) {
    // The congratulation closes the window, so nothing from the popup or from chapter 7 is
    // counted.
    const std::size_t popup = run.find(effect("congratulation.mp3"));
    EXPECT_EQ(run.count(anim(kGirl, "smile"), 0, popup), 11);
    EXPECT_EQ(run.count(effect(kBurst), 0, popup), 11);
    // Only a lower limit, at least eleven dances, because the number depends on how long the
    // script lingers between steps.
    EXPECT_GT(run.count(anim(kGirl, "dance"), 0, popup), 10) << "she dances between the steps";
}

// These names are shared with the script, which has to save its screenshots under the same ones.
TEST_F(Chapter6Playthrough, ScreenshotsAreKeptWithTheTestOutput) {
    expectScreenshots(run, {"design-grid.png", "rollers.png", "back-hair.png", "levelup.png"});
}
