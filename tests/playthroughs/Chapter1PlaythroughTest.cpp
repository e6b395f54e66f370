// Chapter 1 played headless by the real program from the chapter's entry to the
// level-up popup (tests/playthroughs/chapter1.script), then its trace read back:
// the steps in the story's order, a completion burst for every finished step, the
// chosen colour in "colorVal", the popup's entrance and its next button leading to
// chapter 2, and nothing the game asked for missing. The screenshots stay in
// test-output/chapter1/ for a person to look at.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/TraceFile.h"

namespace fs = std::filesystem;

namespace {

using testing_support::TraceFile;
using Match = TraceFile::Match;

class Chapter1Playthrough : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const fs::path out = PLAYTHROUGH_OUT;
        std::error_code ec;
        fs::remove_all(out, ec);  // every run starts from a first launch
        fs::create_directories(out);
        const std::string command = "cd '" + out.string() + "' && '" BRAIDORA_PROGRAM "' --headless" +
                                    " --scene GamePlaySceneFirst --script '" PLAYTHROUGH_SCRIPT "'" +
                                    " --trace trace.jsonl --writable writable > host.log 2>&1";
        status = std::system(command.c_str());
        std::ifstream log(out / "host.log");
        for (std::string line; std::getline(log, line);)
            if (line.find(".script:") != std::string::npos) hostError = line;
        trace = std::make_unique<TraceFile>(out / "trace.jsonl");
    }

    void SetUp() override {
        ASSERT_EQ(status, 0) << "the host did not finish the script: " << hostError << " (see " << PLAYTHROUGH_OUT
                             << "/host.log)";
    }

    static std::size_t find(const std::string& type, const Match& want, std::size_t from = 0) {
        return trace->find(type, want, from);
    }
    static int count(const std::string& type, const Match& want = {}) { return trace->count(type, want); }
    static const std::vector<TraceFile::Line>& events() { return trace->lines(); }

    static constexpr std::size_t npos = TraceFile::npos;
    static inline int status = -1;
    static inline std::string hostError;
    static inline std::unique_ptr<TraceFile> trace;
};

constexpr const char* kScene = "gamePlayScene1.csb";

Match effect(const std::string& path) { return {{"path", path}}; }
Match anim(const std::string& file, const std::string& name) {
    return {{"file", file}, {"anim", name}};
}

}  // namespace

TEST_F(Chapter1Playthrough, NothingTheGameAskedForIsMissing) {
    EXPECT_TRUE(trace->bad().empty()) << "not a trace line: " << trace->bad().front();
    for (auto& e : events()) {
        if (e.type == "missing") ADD_FAILURE() << "missing " << e.text("kind") << " " << e.text("name");
    }
}

TEST_F(Chapter1Playthrough, StepsComeInTheStoryOrder) {
    struct Step {
        const char* what;
        std::string type;
        Match fields;
    };
    const std::string speaking = "sounds/sleeping-scene/speaking/";
    const std::vector<Step> story = {
        {"no colour yet", "setting", {{"key", "colorVal"}, {"value", "0"}}},
        {"the chapter starts", "scene", {{"name", "GamePlaySceneFirst"}}},
        {"intro voice", "effect", effect(speaking + "start.mp3")},
        {"story popup", "effect", effect("sounds/popups-sound/1st-level/popup.mp3")},
        {"first blanket hint", "timeline", anim(kScene, "handAnim")},
        {"first blanket picked up", "effect", effect("sounds/sleeping-scene/blanket-drag.mp3")},
        {"first blanket laid", "timeline", anim(kScene, "blanketAnim")},
        {"first bed made", "effect", effect("sounds/completion.mp3")},
        {"girl 1 hint", "timeline", anim(kScene, "girlHandAnim")},
        {"girl 1 in bed", "timeline", anim(kScene, "hand2Anim")},
        {"second blanket picked up", "effect", effect("sounds/sleeping-scene/blanket-drag.mp3")},
        {"second blanket laid", "timeline", anim(kScene, "blanket2Anim")},
        {"second bed made", "effect", effect("sounds/completion.mp3")},
        {"girl 2 hint", "timeline", anim(kScene, "girlHand2Anim")},
        {"pattern button", "timeline", anim(kScene, "btn2Anim")},
        {"pattern panel in", "timeline", anim(kScene, "gridCome")},
        {"pattern chosen", "effect", effect("sounds/sleeping-scene/colour-of-blanket.mp3")},
        {"pattern panel out", "timeline", anim(kScene, "gridBack")},
        {"puzzle button", "timeline", anim(kScene, "btn3Anim")},
        {"puzzle in", "timeline", anim(kScene, "fairyPuzzleCome")},
        {"piece 1 hint", "timeline", anim("fairyPuzzle.csb", "btn1Anim")},
        {"piece 2 hint", "timeline", anim("fairyPuzzle.csb", "btn2Anim")},
        {"piece 3 hint", "timeline", anim("fairyPuzzle.csb", "btn3Anim")},
        {"piece 4 hint", "timeline", anim("fairyPuzzle.csb", "btn4Anim")},
        {"puzzle out", "timeline", anim(kScene, "fairyPuzzleBack")},
        {"the fairy comes", "effect", effect(speaking + "when-fairy-make.mp3")},
        {"stick button", "timeline", anim(kScene, "btn4Anim")},
        {"stick popup", "timeline", anim("blanketPopUp.csb", "magicStickAnim")},
        {"part 1 hint", "timeline", anim("magicStick.csb", "btn1Anim")},
        {"part 2 hint", "timeline", anim("magicStick.csb", "btn2Anim")},
        {"part 3 hint", "timeline", anim("magicStick.csb", "btn3Anim")},
        {"part 4 hint", "timeline", anim("magicStick.csb", "btn4Anim")},
        {"stick done", "effect", effect(speaking + "when-magic-stick-done.mp3")},
        {"hair long", "effect", effect(speaking + "when-fairy-done-making-hairs-long.mp3")},
        {"colour button", "timeline", anim(kScene, "btn5Anim")},
        {"colour panel in", "timeline", anim(kScene, "colorGridCome")},
        {"colour chosen", "setting", {{"key", "colorVal"}, {"value", "2"}}},
        {"style chosen", "effect", effect(speaking + "when-do-painting (1).mp3")},
        {"brush picked up", "timeline", anim(kScene, "handOnFace")},
        {"painting", "effect", effect("sounds/sleeping-scene/paint-brush-working.mp3")},
        {"painting done", "effect", effect("sounds/completion.mp3")},
        {"praise", "effect", effect(speaking + "when-do-painting (2).mp3")},
        {"congratulation", "effect", effect("congratulation.mp3")},
        {"popup entrance", "timeline", anim("levelUpMenu.csb", "enter")},
        {"next leads to chapter 2", "scene", {{"name", "GamePlaySceneSecond"}}},
        {"chapter 2 entered", "entered", {{"name", "GamePlaySceneSecond"}}},
    };
    std::size_t at = 0;
    for (const Step& s : story) {
        std::size_t found = find(s.type, s.fields, at);
        ASSERT_NE(found, npos) << "no \"" << s.what << "\" after the step before it";
        at = found + 1;
    }
}

TEST_F(Chapter1Playthrough, TimedStepsKeepTheirStoryDelays) {
    // Pairs of events the chapter itself times, whatever the script's own waits.
    struct Gap {
        const char* what;
        std::string fromType;
        Match from;
        std::string toType;
        Match to;
        double seconds;
    };
    const std::string speaking = "sounds/sleeping-scene/speaking/";
    const Gap gaps[] = {
        {"the first hint 5 s after the story popup speaks", "effect", effect("sounds/popups-sound/1st-level/popup.mp3"),
         "timeline", anim(kScene, "handAnim"), 5},
        {"girl 1 waits 3 s after the first blanket", "timeline", anim(kScene, "blanketAnim"), "timeline",
         anim(kScene, "girlHandAnim"), 3},
        {"girl 2 waits 3 s after the second blanket", "timeline", anim(kScene, "blanket2Anim"), "timeline",
         anim(kScene, "girlHand2Anim"), 3},
        {"the puzzle button 1 s after the panel leaves", "timeline", anim(kScene, "gridBack"), "timeline",
         anim(kScene, "btn3Anim"), 1},
        {"piece 1 a second after the puzzle comes", "timeline", anim(kScene, "fairyPuzzleCome"), "timeline",
         anim("fairyPuzzle.csb", "btn1Anim"), 1},
        {"the stick button 4.5 s after the puzzle leaves (4 s and 8.5 s from the drop)", "timeline",
         anim(kScene, "fairyPuzzleBack"), "timeline", anim(kScene, "btn4Anim"), 4.5},
        {"the stick button 2.5 s after the fairy", "effect", effect(speaking + "when-fairy-make.mp3"), "timeline",
         anim(kScene, "btn4Anim"), 2.5},
        {"long hair 7.5 s after the stick is done (3 s and 10.5 s from the drop)", "effect",
         effect(speaking + "when-magic-stick-done.mp3"), "effect", effect(speaking + "when-fairy-done-making-hairs-long.mp3"),
         7.5},
    };
    for (const Gap& g : gaps) {
        const std::size_t from = find(g.fromType, g.from);
        ASSERT_NE(from, npos) << g.what;
        const std::size_t to = find(g.toType, g.to, from);
        ASSERT_NE(to, npos) << g.what;
        EXPECT_NEAR(events()[to].t - events()[from].t, g.seconds, 1.0 / 30 + 1e-6) << g.what;
    }
}

TEST_F(Chapter1Playthrough, EveryFinishedStepEndsInACompletionBurst) {
    // Two beds, pieces 1-3 and the whole puzzle, parts 1-3 and the whole stick, the painting.
    EXPECT_EQ(count("effect", effect("sounds/completion.mp3")), 11);
}

TEST_F(Chapter1Playthrough, TheChosenColourIsWrittenOnce) {
    const std::size_t left = find("scene", {{"name", "GamePlaySceneSecond"}});
    std::vector<std::string> written;
    for (std::size_t i = 0; i < events().size() && i < left; ++i)
        if (events()[i].matches("setting", {{"key", "colorVal"}})) written.push_back(events()[i].text("value"));
    EXPECT_EQ(written, (std::vector<std::string>{"0", "2"})) << "0 when the chapter is made, then blue";
}

TEST_F(Chapter1Playthrough, ThePopupEntersOnceAndShowsItsStars) {
    EXPECT_EQ(count("timeline", anim("levelUpMenu.csb", "enter")), 1);
    const std::size_t entrance = find("timeline", anim("levelUpMenu.csb", "enter"));
    ASSERT_NE(entrance, npos);
    const bool oneStar = find("timeline", anim("levelUpMenu.csb", "star1"), entrance) != npos;
    const bool twoStars = find("timeline", anim("levelUpMenu.csb", "star2"), entrance) != npos;
    EXPECT_NE(oneStar, twoStars) << "one or two stars, never both";
    EXPECT_NE(find("effect", effect("sounds/selection.mp3"), entrance), npos) << "the next button speaks";
}

TEST_F(Chapter1Playthrough, ScreenshotsAreKeptWithTheTestOutput) {
    const char* shots[] = {"beds-made.png", "puzzle-done.png", "stick-done.png", "painted-girls.png", "levelup.png"};
    for (const char* shot : shots) {
        const fs::path file = fs::path(PLAYTHROUGH_OUT) / shot;
        ASSERT_TRUE(fs::exists(file)) << file;
        EXPECT_GT(fs::file_size(file), 1000u) << file;
    }
}
