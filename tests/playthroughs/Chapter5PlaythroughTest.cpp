// Chapter 5, front hair design, played headless from its entry to the level-up popup
// (tests/playthroughs/chapter5.script), then its trace read back: the thirteen steps
// in the story's order with the story's delays, the rubbing sounds on the counted
// moves, "styleVal" written at creation and by each pick, the photo, and the popup's
// next button leading to chapter 6. The screenshots stay in test-output/chapter5/.
#include "PlaythroughTrace.h"

using namespace playthrough;

namespace {

struct FrontHair {
    static constexpr const char* kScene = "GamePlaySceneFifth";
};
using Chapter5Playthrough = Suite<FrontHair>;

constexpr const char* kStage = "gamePlayScene5.csb";
constexpr const char* kGirl = "girl1SkeletonScene4.csb";
const std::string kSounds = "sounds/front-hairs-design/";
const std::string kSpeaking = kSounds + "speaking/";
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

TEST_F(Chapter5Playthrough, NothingTheGameAskedForIsMissing) { expectNothingMissing(run); }

TEST_F(Chapter5Playthrough, StepsComeInTheStoryOrderWithTheirDelays) {
    std::vector<Step> story = {
        {"chapter 5 is the last scene", "setting", setting("currScene", "5")},
        {"design 2 until one is picked", "setting", setting("styleVal", "2"), 0},
        {"intro voice", "effect", effect(kSpeaking + "start.mp3")},
        {"story popup in", "effect", effect("sounds/popups-sound/hair-style/popup.mp3"), 3},
        hint("hand shower hint", "btn1Anim", 5),
        // 1. hand shower
        {"hand shower voice", "effect", effect(kSpeaking + "hand-shower.mp3")},
        {"shower works", "timeline", anim(kStage, "showerWorking"), 0},
        {"shower sound", "effect", {{"path", kSounds + "hand-shower.wav"}, {"loop", "true"}}, 0},
        {"shower stops", "effects-stop", {}, 5.8},
        burst("shower burst", 0),
        smile("smile after the shower", 0.5),
        hint("brush hint", "btn2Anim", 0),
        // 2. brush
        {"brush picked up", "effect", effect(kSelection)},
        paused("brush hint stops", "320", 0),
        {"brushing", "effect", effect(kSounds + "brush_hair.mp3")},
        smile("smile after the brush"),
        burst("brush burst", 0),
        hint("dropper hint", "btn3Anim", 0.5),
        // 3. dropper
        {"dropper works", "timeline", anim(kStage, "getWorking")},
        {"dropper sound", "effect", {{"path", kSounds + "dropper.mp3"}, {"loop", "true"}}, 0},
        {"dropper stops", "effects-stop", {}, 4.83},
        burst("dropper burst", 0),
        smile("smile after the dropper", 0.5),
        // 4. gel hand
        {"gel hand picked up", "effect", effect(kSelection)},
        {"gel rubbed", "effect", effect("sounds/spa-scene/rubbing.mp3")},
        {"gel in", "effect", effect(kSpeaking + "when-rub-gel.mp3")},
        smile("smile after the gel", 0),
        burst("gel burst", 0),
        hint("dryer hint", "btn4Anim", 0.5),
        // 5. dryer: 7.63 s of blowing, then the trays change
        {"dryer works", "timeline", anim(kStage, "dryerWorking")},
        {"dryer sound", "effect", effect(kSounds + "dryer.mp3"), 0},
        burst("dryer burst", 7.63),
        smile("smile after the dryer", 0.5),
        {"first tools go", "timeline", anim(kStage, "btnsBack"), 0.5},
        {"second tools come", "timeline", anim(kStage, "btnsCome"), 1.33},
        hint("magazine hint", "magAnim", 1.33),
        // 6-7. magazine and design grid
        {"magazine voice", "effect", effect(kSpeaking + "choose-design-of-hairs.mp3")},
        paused("magazine hint stops", "1020", 0),
        {"design 3 picked", "effect", effect(kSounds + "select-hair-design.mp3")},
        {"design 3 stored", "setting", setting("styleVal", "3"), 0},
        {"design 1 picked", "effect", effect(kSounds + "select-hair-design.mp3")},
        {"design 1 stored", "setting", setting("styleVal", "1"), 0},
        {"tick", "effect", effect(kSounds + "select-hair-design.mp3")},
        hint("comb hint", "combAnim", 0.75),
        // 8. comb
        paused("comb hint stops", "1080"),
        {"comb picked up", "effect", effect(kSelection), 0},
        {"combing", "effect", effect(kSounds + "brush_hair.mp3")},
        smile("smile at the new design"),
        {"design done", "effect", effect(kSpeaking + "when-hair-style-done.mp3"), 0},
        burst("comb burst", 0),
        hint("roller 1 hint", "roller1Anim", 0.5),
    };
    // 9-12. rollers: each placed on its first touch of the hair, the next one 0.5 s later.
    const char* pauses[] = {"1150", "1200", "1250", "1300"};
    const char* nextHints[] = {"roller2Anim", "roller3Anim", "roller4Anim"};
    for (int i = 0; i < 4; ++i) {
        story.push_back({"roller picked up", "effect", effect(kSounds + "drag-rollers.mp3")});
        story.push_back(paused("roller hint stops", pauses[i], 0));
        story.push_back(smile("smile at the roller"));
        story.push_back(burst("roller burst", 0.5));
        if (i < 3) story.push_back(hint("next roller hint", nextHints[i], 0));
    }
    story.insert(story.end(), {
        // 13. steamer
        {"steamer comes", "timeline", anim(kStage, "steamerCome")},
        {"steamer sound", "effect", effect(kSounds + "hair-steamer.mp3"), 0},
        {"steamer stops", "effects-stop", {}, 5.16},
        {"curls", "effect", effect(kSpeaking + "when-curls-appply.mp3"), 0},
        burst("curls burst", 0),
        smile("smile with curls", 0.5),
        {"congratulation", "effect", effect("congratulation.mp3"), 2},
        {"popup entrance", "timeline", anim("levelUpMenu.csb", "enter"), 0},
        {"next leads to chapter 6", "scene", {{"name", "GamePlaySceneSixth"}}},
        {"chapter 6 entered", "entered", {{"name", "GamePlaySceneSixth"}}},
    });
    expectStory(run, story);
}

TEST_F(Chapter5Playthrough, RubbingSoundsOnEveryThirtiethCountedMove) {
    // Brush: 245 counted moves (255 down to 10); gel and comb: 250 (0 up to 250). A
    // sound on the 30th, 60th, ... 240th of each; the first only a second into the work.
    const std::size_t left = run.find("setting", setting("currScene", "6"));  // the next chapter is made
    EXPECT_EQ(run.count("effect", effect(kSounds + "brush_hair.mp3"), 0, left), 16) << "brush and comb";
    EXPECT_EQ(run.count("effect", effect("sounds/spa-scene/rubbing.mp3"), 0, left), 8) << "gel";
    const std::size_t pickUp = run.find("timeline-pause", {{"file", kStage}, {"frame", "320"}});
    const std::size_t first = run.find("effect", effect(kSounds + "brush_hair.mp3"), pickUp);
    ASSERT_NE(first, Played::npos);
    EXPECT_GT(run.time(first) - run.time(pickUp), 29 * kFrame) << "30 counted moves, one a frame";
}

TEST_F(Chapter5Playthrough, StyleIsWrittenAtCreationAndByEachPick) {
    const std::size_t left = run.find("setting", setting("currScene", "6"));  // the next chapter is made
    std::vector<std::string> written;
    for (std::size_t i = 0; i < left; ++i)
        if (run.events[i].matches("setting", {{"key", "styleVal"}})) written.push_back(run.events[i].text("value"));
    EXPECT_EQ(written, (std::vector<std::string>{"2", "3", "1"}));
}

TEST_F(Chapter5Playthrough, ThePhotoIsTakenAndTheGateOpensAgain) {
    const std::size_t camera = run.find("effect", effect("sounds/camera.mp3"));
    ASSERT_NE(camera, Played::npos);
    const std::size_t shot = run.find("capture", {{"file", "GalleryImageName.png"}, {"ok", "true"}}, camera);
    ASSERT_NE(shot, Played::npos);
    EXPECT_NE(run.find("setting", setting("touchState", "true"), shot), Played::npos);
}

TEST_F(Chapter5Playthrough, EveryStepEndsInASmileAndABurst) {
    // Shower, brush, dropper, gel, dryer, comb, four rollers, steamer.
    const std::size_t popup = run.find("effect", effect("congratulation.mp3"));
    EXPECT_EQ(run.count("timeline", anim(kGirl, "smile"), 0, popup), 11);
    EXPECT_EQ(run.count("effect", effect(kBurst), 0, popup), 11);
}

TEST_F(Chapter5Playthrough, ScreenshotsAreKeptWithTheTestOutput) {
    expectScreenshots({"design-grid.png", "rollers.png", "front-hair.png", "levelup.png"});
}
