// Chapter 6, back hair, played headless from its entry to the level-up popup
// (tests/playthroughs/chapter6.script), then its trace read back: the thirteen steps
// in the story's order with the story's delays, the rubbing sound that plays on the
// first contact and then every 30th, "styleVal" written at creation and by the pick,
// the first roller alone sounding when placed, the next roller 2.33 s after one is
// placed, the photo, and the popup's next button leading to chapter 7. The
// screenshots stay in test-output/chapter6/.
#include "PlaythroughTrace.h"

using namespace playthrough;

namespace {

struct BackHair {
    static constexpr const char* kScene = "GamePlaySceneSixth";
};
using Chapter6Playthrough = Suite<BackHair>;

constexpr const char* kStage = "gamePlayScene6.csb";
constexpr const char* kGirl = "girl2Skeleton.csb";
const std::string kSounds = "sounds/back-hairs/";
const std::string kSpeaking = kSounds + "speaking/";
const std::string kFront = "sounds/front-hairs-design/";
const std::string kSelection = "sounds/selection.mp3";
const std::string kBurst = "sounds/completion.mp3";

Step smile(const char* what, double after = -1) { return {what, "timeline", anim(kGirl, "smile"), after}; }
Step burst(const char* what, double after = -1) { return {what, "effect", effect(kBurst), after}; }
Step hint(const char* what, const char* name, double after = -1) {
    return {what, "timeline", {{"file", kStage}, {"anim", name}, {"loop", "true"}}, after};
}
Step paused(const char* what, const char* frame, double after = -1) {
    return {what, "timeline-pause", {{"file", kStage}, {"frame", frame}}, after};
}

}  // namespace

TEST_F(Chapter6Playthrough, NothingTheGameAskedForIsMissing) { expectNothingMissing(run); }

TEST_F(Chapter6Playthrough, StepsComeInTheStoryOrderWithTheirDelays) {
    std::vector<Step> story = {
        {"chapter 6 is the last scene", "setting", setting("currScene", "6")},
        {"design 2 whatever chapter 5 chose", "setting", setting("styleVal", "2"), 0},
        {"intro voice", "effect", effect(kSpeaking + "start.mp3")},
        hint("hand shower hint at once", "btn1Anim", 0),
        // 1. hand shower
        {"hand shower voice", "effect", effect(kFront + "speaking/hand-shower.mp3")},
        {"shower works", "timeline", anim(kStage, "showerWorking"), 0},
        {"shower sound", "effect", {{"path", kFront + "hand-shower.wav"}, {"loop", "true"}}, 0},
        {"shower stops", "effects-stop", {}, 5.8},
        burst("shower burst", 0),
        smile("smile after the shower", 0.5),
        hint("brush hint", "btn2Anim", 0),
        // 2. brush
        paused("brush hint stops", "320"),
        {"brush voice", "effect", effect(kSpeaking + "combing.mp3"), 0},
        {"brushing", "effect", effect(kSounds + "brush_hair.mp3")},
        smile("smile after the brush"),
        burst("brush burst", 0),
        hint("dropper hint", "btn3Anim", 0.5),
        // 3. dropper
        {"gel voice", "effect", effect(kSpeaking + "gel.mp3")},
        {"dropper works", "timeline", anim(kStage, "getWorking"), 0},
        {"dropper sound", "effect", {{"path", kSounds + "dropper.mp3"}, {"loop", "true"}}, 0},
        {"dropper stops", "effects-stop", {}, 4.83},
        burst("dropper burst", 0),
        smile("smile after the dropper", 0.5),
        // 4. gel hand
        {"gel hand picked up", "effect", effect(kSelection)},
        {"gel rubbed", "effect", effect("sounds/spa-scene/rubbing.mp3")},
        smile("smile after the gel"),
        burst("gel burst", 0),
        hint("dryer hint", "btn4Anim", 0.5),
        // 5. dryer
        {"dryer works", "timeline", anim(kStage, "dryerWorking")},
        {"dryer sound", "effect", effect(kSounds + "dryer.mp3"), 0},
        burst("dryer burst", 7.63),
        smile("smile after the dryer", 0.5),
        {"first tools go", "timeline", anim(kStage, "btnsBack"), 0.5},
        {"second tools come", "timeline", anim(kStage, "btnsCome"), 1.33},
        hint("magazine hint", "magAnim", 1.33),
        {"magazine ready", "effect", effect(kSelection), 0},
        // 6-7. magazine and design grid
        paused("magazine hint stops", "1020"),
        {"magazine opened", "effect", effect(kSelection), 0},
        {"design 3 picked", "effect", effect(kSpeaking + "design-make.mp3")},
        {"design 3 stored", "setting", setting("styleVal", "3"), 0},
        {"comb voice", "effect", effect(kSpeaking + "combing.mp3")},
        hint("comb hint", "combAnim", 0),
        // 8. comb
        paused("comb hint stops", "1080"),
        {"combing", "effect", effect(kSounds + "brush_hair.mp3")},
        smile("smile at the new design"),
        burst("comb burst", 0),
        hint("roller 1 hint", "roller1Anim", 0.5),
        // 9. the first roller sounds as it goes in
        paused("roller 1 hint stops", "1150"),
        {"roller 1 picked up", "effect", effect(kSounds + "drag-rollers.mp3"), 0},
        {"roller 1 in", "effect", effect("sounds/spa-scene/brush_hair.mp3")},
        smile("smile at roller 1", 0),
        {"roller 1 works", "timeline", anim(kStage, "rollerWorking1"), 0},
        burst("roller 1 burst", 2.33),
        hint("roller 2 hint", "roller2Anim", 0),
    };
    const char* pauses[] = {"1200", "1250", "1300"};
    const char* working[] = {"rollerWorking2", "rollerWorking3", "rollerWorking4"};
    const char* nextHints[] = {"roller3Anim", "roller4Anim"};
    for (int i = 0; i < 3; ++i) {
        story.push_back(paused("roller hint stops", pauses[i]));
        story.push_back({"roller picked up", "effect", effect(kSounds + "drag-rollers.mp3"), 0});
        story.push_back(smile("smile at the roller"));
        story.push_back({"roller works", "timeline", anim(kStage, working[i]), 0});
        story.push_back(burst("roller burst", 2.33));
        if (i < 2) story.push_back(hint("next roller hint", nextHints[i], 0));
    }
    story.insert(story.end(), {
        // 13. the last tool
        {"last tool comes", "timeline", anim(kStage, "steamerCome")},
        {"its sound", "effect", {{"path", kSounds + "staitner.mp3"}, {"loop", "true"}}, 0},
        {"it stops", "effects-stop", {}, 5.16},
        burst("curls burst", 0),
        {"curls", "effect", effect(kFront + "speaking/when-curls-appply.mp3"), 0.5},
        smile("smile with curls", 0),
        {"congratulation", "effect", effect("congratulation.mp3"), 2},
        {"popup entrance", "timeline", anim("levelUpMenu.csb", "enter"), 0},
        {"next leads to chapter 7", "scene", {{"name", "GamePlaySceneSeventh"}}},
        {"chapter 7 entered", "entered", {{"name", "GamePlaySceneSeventh"}}},
    });
    expectStory(run, story);
}

TEST_F(Chapter6Playthrough, RubbingSoundsOnTheFirstContactThenEveryThirtieth) {
    // The sound is tested before a move is counted: on the 1st, 31st, ... 241st of the
    // brush's 245 moves and of the gel's and the comb's 250: nine each.
    const std::size_t left = run.find("setting", setting("currScene", "7"));  // the next chapter is made
    EXPECT_EQ(run.count("effect", effect(kSounds + "brush_hair.mp3"), 0, left), 18) << "brush and comb";
    EXPECT_EQ(run.count("effect", effect("sounds/spa-scene/rubbing.mp3"), 0, left), 9) << "gel";
    const std::size_t pickUp = run.find("timeline-pause", {{"file", kStage}, {"frame", "320"}});
    const std::size_t first = run.find("effect", effect(kSounds + "brush_hair.mp3"), pickUp);
    ASSERT_NE(first, Played::npos);
    EXPECT_LE(run.time(first) - run.time(pickUp), 5 * kFrame) << "the first contact move sounds";
}

TEST_F(Chapter6Playthrough, OnlyTheFirstRollerSoundsWhenPlaced) {
    EXPECT_EQ(run.count("effect", effect("sounds/spa-scene/brush_hair.mp3")), 1);
    EXPECT_EQ(run.count("effect", effect(kSounds + "drag-rollers.mp3")), 4) << "every roller sounds when picked up";
}

TEST_F(Chapter6Playthrough, StyleIsWrittenAtCreationAndByThePick) {
    const std::size_t left = run.find("setting", setting("currScene", "7"));  // the next chapter is made
    std::vector<std::string> written;
    for (std::size_t i = 0; i < left; ++i)
        if (run.events[i].matches("setting", {{"key", "styleVal"}})) written.push_back(run.events[i].text("value"));
    EXPECT_EQ(written, (std::vector<std::string>{"2", "3"}));
}

TEST_F(Chapter6Playthrough, ThePhotoIsTaken) {
    const std::size_t camera = run.find("effect", effect("sounds/camera.mp3"));
    ASSERT_NE(camera, Played::npos);
    EXPECT_NE(run.find("capture", {{"file", "GalleryImageName.png"}, {"ok", "true"}}, camera), Played::npos);
}

TEST_F(Chapter6Playthrough, EveryStepEndsInASmileAndABurst) {
    const std::size_t popup = run.find("effect", effect("congratulation.mp3"));
    EXPECT_EQ(run.count("timeline", anim(kGirl, "smile"), 0, popup), 11);
    EXPECT_EQ(run.count("effect", effect(kBurst), 0, popup), 11);
    EXPECT_GT(run.count("timeline", anim(kGirl, "dance"), 0, popup), 10) << "she dances between the steps";
}

TEST_F(Chapter6Playthrough, ScreenshotsAreKeptWithTheTestOutput) {
    expectScreenshots({"design-grid.png", "rollers.png", "back-hair.png", "levelup.png"});
}
