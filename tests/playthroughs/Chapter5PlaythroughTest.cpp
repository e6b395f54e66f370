// Chapter 5, front hair design, played headless from its entry to the level-up popup
// (tests/playthroughs/chapter5.script), then its trace read back: the thirteen steps
// in the story's order with the story's delays, the rubbing sounds on the counted
// moves, "styleVal" written at creation and by each pick, the photo, and the popup's
// next button leading to chapter 6. The screenshots stay in test-output/chapter5/.
#include "PlaythroughSuite.h"
#include "StageSteps.h"

using namespace playthrough;

namespace {

struct FrontHair {
    static constexpr const char* kScene = "GamePlaySceneFifth";
};
using Chapter5Playthrough = PlaythroughSuite<FrontHair>;

constexpr const char* kStage = "gamePlayScene5.csb";
constexpr const char* kGirl = "girl1SkeletonScene4.csb";
const std::string kSounds = "sounds/front-hairs-design/";
const std::string kSpeaking = kSounds + "speaking/";
const std::string kSelection = "sounds/selection.mp3";
const std::string kBurst = "sounds/completion.mp3";

const StageSteps front{kStage, kGirl};

}  // namespace

TEST_F(Chapter5Playthrough, NothingTheGameAskedForIsMissing) { expectNothingMissing(run); }

TEST_F(Chapter5Playthrough, StepsComeInTheStoryOrderWithTheirDelays) {
    std::vector<Step> story = {
        {"chapter 5 is the last scene", setting("currScene", "5")},
        {"design 2 until one is picked", setting("styleVal", "2"), 0},
        {"intro voice", effect(kSpeaking + "start.mp3")},
        {"story popup in", effect("sounds/popups-sound/hair-style/popup.mp3"), 3},
        front.hint("hand shower hint", "btn1Anim", 5),
        // 1. hand shower
        {"hand shower voice", effect(kSpeaking + "hand-shower.mp3")},
        {"shower works", anim(kStage, "showerWorking"), 0},
        {"shower sound", {"effect", {{"path", kSounds + "hand-shower.wav"}, {"loop", "true"}}}, 0},
        {"shower stops", {"effects-stop", {}}, 5.8},
        front.burst("shower burst", 0),
        front.smile("smile after the shower", 0.5),
        front.hint("brush hint", "btn2Anim", 0),
        // 2. brush
        {"brush picked up", effect(kSelection)},
        front.paused("brush hint stops", "320", 0),
        {"brushing", effect(kSounds + "brush_hair.mp3")},
        front.smile("smile after the brush"),
        front.burst("brush burst", 0),
        front.hint("dropper hint", "btn3Anim", 0.5),
        // 3. dropper
        {"dropper works", anim(kStage, "getWorking")},
        {"dropper sound", {"effect", {{"path", kSounds + "dropper.mp3"}, {"loop", "true"}}}, 0},
        {"dropper stops", {"effects-stop", {}}, 4.83},
        front.burst("dropper burst", 0),
        front.smile("smile after the dropper", 0.5),
        // 4. gel hand
        {"gel hand picked up", effect(kSelection)},
        {"gel rubbed", effect("sounds/spa-scene/rubbing.mp3")},
        {"gel in", effect(kSpeaking + "when-rub-gel.mp3")},
        front.smile("smile after the gel", 0),
        front.burst("gel burst", 0),
        front.hint("dryer hint", "btn4Anim", 0.5),
        // 5. dryer: 7.63 s of blowing, then the trays change
        {"dryer works", anim(kStage, "dryerWorking")},
        {"dryer sound", effect(kSounds + "dryer.mp3"), 0},
        front.burst("dryer burst", 7.63),
        front.smile("smile after the dryer", 0.5),
        {"first tools go", anim(kStage, "btnsBack"), 0.5},
        {"second tools come", anim(kStage, "btnsCome"), 1.33},
        front.hint("magazine hint", "magAnim", 1.33),
        // 6-7. magazine and design grid
        {"magazine voice", effect(kSpeaking + "choose-design-of-hairs.mp3")},
        front.paused("magazine hint stops", "1020", 0),
        {"design 3 picked", effect(kSounds + "select-hair-design.mp3")},
        {"design 3 stored", setting("styleVal", "3"), 0},
        {"design 1 picked", effect(kSounds + "select-hair-design.mp3")},
        {"design 1 stored", setting("styleVal", "1"), 0},
        {"tick", effect(kSounds + "select-hair-design.mp3")},
        front.hint("comb hint", "combAnim", 0.75),
        // 8. comb
        front.paused("comb hint stops", "1080"),
        {"comb picked up", effect(kSelection), 0},
        {"combing", effect(kSounds + "brush_hair.mp3")},
        front.smile("smile at the new design"),
        {"design done", effect(kSpeaking + "when-hair-style-done.mp3"), 0},
        front.burst("comb burst", 0),
        front.hint("roller 1 hint", "roller1Anim", 0.5),
    };
    // 9-12. rollers: each placed on its first touch of the hair, the next one 0.5 s later.
    const char* pauses[] = {"1150", "1200", "1250", "1300"};
    const char* nextHints[] = {"roller2Anim", "roller3Anim", "roller4Anim"};
    for (int i = 0; i < 4; ++i) {
        story.push_back({"roller picked up", effect(kSounds + "drag-rollers.mp3")});
        story.push_back(front.paused("roller hint stops", pauses[i], 0));
        story.push_back(front.smile("smile at the roller"));
        story.push_back(front.burst("roller burst", 0.5));
        if (i < 3) story.push_back(front.hint("next roller hint", nextHints[i], 0));
    }
    story.insert(story.end(), {
        // 13. steamer
        {"steamer comes", anim(kStage, "steamerCome")},
        {"steamer sound", effect(kSounds + "hair-steamer.mp3"), 0},
        {"steamer stops", {"effects-stop", {}}, 5.16},
        {"curls", effect(kSpeaking + "when-curls-appply.mp3"), 0},
        front.burst("curls burst", 0),
        front.smile("smile with curls", 0.5),
        {"congratulation", effect("congratulation.mp3"), 2},
        {"popup entrance", anim("levelUpMenu.csb", "enter"), 0},
        {"next leads to chapter 6", {"scene", {{"name", "GamePlaySceneSixth"}}}},
        {"chapter 6 entered", {"entered", {{"name", "GamePlaySceneSixth"}}}},
    });
    expectStory(run, story);
}

TEST_F(Chapter5Playthrough, RubbingSoundsOnEveryThirtiethCountedMove) {
    // Brush: 245 counted moves (255 down to 10); gel and comb: 250 (0 up to 250). A
    // sound on the 30th, 60th, ... 240th of each; the first only a second into the work.
    const std::size_t left = run.find(setting("currScene", "6"));  // the next chapter is made
    EXPECT_EQ(run.count(effect(kSounds + "brush_hair.mp3"), 0, left), 16) << "brush and comb";
    EXPECT_EQ(run.count(effect("sounds/spa-scene/rubbing.mp3"), 0, left), 8) << "gel";
    const std::size_t pickUp = run.find("timeline-pause", {{"file", kStage}, {"frame", "320"}});
    const std::size_t first = run.find(effect(kSounds + "brush_hair.mp3"), pickUp);
    ASSERT_NE(first, npos);
    EXPECT_GT(run.time(first) - run.time(pickUp), 29 * kFrame) << "30 counted moves, one a frame";
}

TEST_F(Chapter5Playthrough, StyleIsWrittenAtCreationAndByEachPick) {
    const std::size_t left = run.find(setting("currScene", "6"));  // the next chapter is made
    std::vector<std::string> written;
    for (std::size_t i = 0; i < left; ++i)
        if (run.events()[i].matches("setting", {{"key", "styleVal"}})) written.push_back(run.events()[i].text("value"));
    EXPECT_EQ(written, (std::vector<std::string>{"2", "3", "1"}));
}

TEST_F(Chapter5Playthrough, ThePhotoIsTakenAndTheGateOpensAgain) {
    const std::size_t camera = run.find(effect("sounds/camera.mp3"));
    ASSERT_NE(camera, npos);
    const std::size_t shot = run.find("capture", {{"file", "GalleryImageName.png"}, {"ok", "true"}}, camera);
    ASSERT_NE(shot, npos);
    EXPECT_NE(run.find(setting("touchState", "true"), shot), npos);
}

TEST_F(Chapter5Playthrough, EveryStepEndsInASmileAndABurst) {
    // Shower, brush, dropper, gel, dryer, comb, four rollers, steamer.
    const std::size_t popup = run.find(effect("congratulation.mp3"));
    EXPECT_EQ(run.count(anim(kGirl, "smile"), 0, popup), 11);
    EXPECT_EQ(run.count(effect(kBurst), 0, popup), 11);
}

TEST_F(Chapter5Playthrough, ScreenshotsAreKeptWithTheTestOutput) {
    expectScreenshots(run, {"design-grid.png", "rollers.png", "front-hair.png", "levelup.png"});
}
