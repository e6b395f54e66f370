// Chapter 1 played headless by the real program from the chapter's entry to the
// level-up popup (tests/playthroughs/chapter1.script), then its trace read back:
// the steps in the story's order, a completion burst for every finished step, the
// chosen colour in "colorVal", the popup's entrance and its next button leading to
// chapter 2, and nothing the game asked for missing. The screenshots stay in
// test-output/chapter1/ for a person to look at.
#include <string>
#include <vector>

#include "PlaythroughSuite.h"

using namespace playthrough;

namespace {

// Ties the suite to one chapter: the type is passed as a template argument, so each chapter
// instantiates its own fixture base.
struct Sleeping {
    // This is the name the trace uses for the chapter in its "scene" events. It is a different
    // string from the file-level kScene, which names a .csb file whose animations the tests look
    // up.
    static constexpr const char* kScene = "GamePlaySceneFirst";
};
using Chapter1Playthrough = PlaythroughSuite<Sleeping>;

constexpr const char* kScene = "gamePlayScene1.csb";

}  // namespace

// The tests here read one recorded trace, run, and add nothing to it, so none of them depends on
// another having gone first.
TEST_F(Chapter1Playthrough, NothingTheGameAskedForIsMissing) {
    expectNothingMissing(run);
}

// The list holds milestones, not the whole trace: "sounds/completion.mp3" stands in it three
// times, while the burst test below counts eleven. Sounds that stand twice, such as
// blanket-drag.mp3, are told apart only by their place between the other steps, so moving an entry
// changes what it means.
TEST_F(Chapter1Playthrough, StepsComeInTheStoryOrder) {
    // A std::string and not a const char*, because the folder is joined to the file names with +,
    // which two C strings do not allow.
    const std::string speaking = "sounds/sleeping-scene/speaking/";
    const std::vector<Step> story = {
        {"no colour yet", {"setting", {{"key", "colorVal"}, {"value", "0"}}}},
        {"the chapter starts", {"scene", {{"name", "GamePlaySceneFirst"}}}},
        {"intro voice", effect(speaking + "start.mp3")},
        {"story popup", effect("sounds/popups-sound/1st-level/popup.mp3")},
        {"first blanket hint", anim(kScene, "handAnim")},
        {"first blanket picked up", effect("sounds/sleeping-scene/blanket-drag.mp3")},
        {"first blanket laid", anim(kScene, "blanketAnim")},
        {"first bed made", effect("sounds/completion.mp3")},
        {"girl 1 hint", anim(kScene, "girlHandAnim")},
        {"girl 1 in bed", anim(kScene, "hand2Anim")},
        {"second blanket picked up", effect("sounds/sleeping-scene/blanket-drag.mp3")},
        {"second blanket laid", anim(kScene, "blanket2Anim")},
        {"second bed made", effect("sounds/completion.mp3")},
        {"girl 2 hint", anim(kScene, "girlHand2Anim")},
        {"pattern button", anim(kScene, "btn2Anim")},
        {"pattern panel in", anim(kScene, "gridCome")},
        {"pattern chosen", effect("sounds/sleeping-scene/colour-of-blanket.mp3")},
        {"pattern panel out", anim(kScene, "gridBack")},
        {"puzzle button", anim(kScene, "btn3Anim")},
        {"puzzle in", anim(kScene, "fairyPuzzleCome")},
        {"piece 1 hint", anim("fairyPuzzle.csb", "btn1Anim")},
        {"piece 2 hint", anim("fairyPuzzle.csb", "btn2Anim")},
        {"piece 3 hint", anim("fairyPuzzle.csb", "btn3Anim")},
        {"piece 4 hint", anim("fairyPuzzle.csb", "btn4Anim")},
        {"puzzle out", anim(kScene, "fairyPuzzleBack")},
        {"the fairy comes", effect(speaking + "when-fairy-make.mp3")},
        {"stick button", anim(kScene, "btn4Anim")},
        {"stick popup", anim("blanketPopUp.csb", "magicStickAnim")},
        {"part 1 hint", anim("magicStick.csb", "btn1Anim")},
        {"part 2 hint", anim("magicStick.csb", "btn2Anim")},
        {"part 3 hint", anim("magicStick.csb", "btn3Anim")},
        {"part 4 hint", anim("magicStick.csb", "btn4Anim")},
        {"stick done", effect(speaking + "when-magic-stick-done.mp3")},
        {"hair long", effect(speaking + "when-fairy-done-making-hairs-long.mp3")},
        {"colour button", anim(kScene, "btn5Anim")},
        {"colour panel in", anim(kScene, "colorGridCome")},
        {"colour chosen", {"setting", {{"key", "colorVal"}, {"value", "2"}}}},
        {"style chosen", effect(speaking + "when-do-painting (1).mp3")},
        {"brush picked up", anim(kScene, "handOnFace")},
        {"painting", effect("sounds/sleeping-scene/paint-brush-working.mp3")},
        {"painting done", effect("sounds/completion.mp3")},
        {"praise", effect(speaking + "when-do-painting (2).mp3")},
        {"congratulation", effect("congratulation.mp3")},
        {"popup entrance", anim("levelUpMenu.csb", "enter")},
        {"next leads to chapter 2", {"scene", {{"name", "GamePlaySceneSecond"}}}},
        {"chapter 2 entered", {"entered", {{"name", "GamePlaySceneSecond"}}}},
    };
    expectStory(run, story);
}

// Checks durations where the story test checks order. Each gap runs between two traced events, so
// the time the script takes before a tap does not enter into it.
TEST_F(Chapter1Playthrough, TimedStepsKeepTheirStoryDelays) {
    // Pairs of events the chapter itself times, whatever the script's own waits.
    struct Gap {
        // Printed when the gap fails, the only thing that tells the rows apart in the loop.
        const char* what;
        Event from;
        Event to;
        // The story's delay in seconds from the first event to the second. Where the chapter
        // counts both from one drop, this is the difference: 8.5 - 4 = 4.5 for the stick button,
        // 10.5 - 3 = 7.5 for the long hair.
        double seconds;
    };
    const std::string speaking = "sounds/sleeping-scene/speaking/";
    // The stick button is measured from two starting points, 4.5 s after the puzzle leaves and 2.5
    // s after the fairy speaks. Together they also fix the fairy's voice at about 2 s after the
    // puzzle leaves.
    const Gap gaps[] = {
        {"the first hint 5 s after the story popup speaks", effect("sounds/popups-sound/1st-level/popup.mp3"),
         anim(kScene, "handAnim"), 5},
        {"girl 1 waits 3 s after the first blanket", anim(kScene, "blanketAnim"), anim(kScene, "girlHandAnim"), 3},
        {"girl 2 waits 3 s after the second blanket", anim(kScene, "blanket2Anim"), anim(kScene, "girlHand2Anim"), 3},
        {"the puzzle button 1 s after the panel leaves", anim(kScene, "gridBack"), anim(kScene, "btn3Anim"), 1},
        {"piece 1 a second after the puzzle comes", anim(kScene, "fairyPuzzleCome"),
         anim("fairyPuzzle.csb", "btn1Anim"), 1},
        {"the stick button 4.5 s after the puzzle leaves (4 s and 8.5 s from the drop)",
         anim(kScene, "fairyPuzzleBack"), anim(kScene, "btn4Anim"), 4.5},
        {"the stick button 2.5 s after the fairy", effect(speaking + "when-fairy-make.mp3"), anim(kScene, "btn4Anim"),
         2.5},
        {"long hair 7.5 s after the stick is done (3 s and 10.5 s from the drop)",
         effect(speaking + "when-magic-stick-done.mp3"), effect(speaking + "when-fairy-done-making-hairs-long.mp3"),
         7.5},
    };
    for (const Gap& g : gaps) {
        // The first occurrence of the starting event is the one measured from, so a row needs an
        // event whose first occurrence is the meant one.
        const std::size_t from = run.find(g.from);
        // The second event is searched for from the first one onwards, so an earlier occurrence
        // cannot be paired with it. The tolerance is kFrame plus a sliver for floating-point
        // rounding. EXPECT lets the remaining gaps be checked after one fails.
        EXPECT_TRUE(after(run, from, run.find(g.to, from), g.seconds, kFrame + 1e-6)) << g.what;
    }
}

TEST_F(Chapter1Playthrough, EveryFinishedStepEndsInACompletionBurst) {
    // Two beds, pieces 1-3 and the whole puzzle, parts 1-3 and the whole stick, the painting.
    EXPECT_EQ(run.count(effect("sounds/completion.mp3")), 11);
}

TEST_F(Chapter1Playthrough, TheChosenColourIsWrittenOnce) {
    // Leaving for chapter 2 closes the range searched below, so what later scenes write to the
    // same setting is not counted.
    const std::size_t left = run.find("scene", {{"name", "GamePlaySceneSecond"}});
    std::vector<std::string> written;
    // The pattern gives the key but no value, so writes of different values are collected, in
    // trace order.
    for (std::size_t i : run.all({"setting", {{"key", "colorVal"}}}, 0, left))
        written.push_back(run.events()[i].text("value"));
    // The whole list is compared, so a second write of the same colour fails too: "0", "2", "2" is
    // not equal to "0", "2". The parentheses keep the comma inside the braces from splitting the
    // macro's arguments.
    EXPECT_EQ(written, (std::vector<std::string>{"0", "2"})) << "0 when the chapter is made, then blue";
}

TEST_F(Chapter1Playthrough, ThePopupEntersOnceAndShowsItsStars) {
    EXPECT_EQ(run.count(anim("levelUpMenu.csb", "enter")), 1);
    const std::size_t entrance = run.find(anim("levelUpMenu.csb", "enter"));
    // Stops the test here if the popup never came, since the searches below start from this index.
    ASSERT_NE(entrance, npos);
    const bool oneStar = run.find(anim("levelUpMenu.csb", "star1"), entrance) != npos;
    const bool twoStars = run.find(anim("levelUpMenu.csb", "star2"), entrance) != npos;
    // Comparing two bools for inequality is an exclusive or: both stars fail, and so does no star
    // at all.
    EXPECT_NE(oneStar, twoStars) << "one or two stars, never both";
    // Searched from the entrance on, so the same sound played earlier in the chapter does not
    // count as the next button.
    EXPECT_NE(run.find(effect("sounds/selection.mp3"), entrance), npos) << "the next button speaks";
}

TEST_F(Chapter1Playthrough, ScreenshotsAreKeptWithTheTestOutput) {
    expectScreenshots(run, {"beds-made.png", "puzzle-done.png", "stick-done.png", "painted-girls.png", "levelup.png"});
}
