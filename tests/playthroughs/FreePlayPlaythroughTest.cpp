// Chapters 8 and 9, makeup and dress-up, played headless by the real program
// (tests/playthroughs/chapter8.script and chapter9.script), then their traces read
// back: every category opened and every page flipped silences the sounds, each chosen
// item speaks after its click and burst, a swap refuses the other button for half a
// second, the photo lands in the writable folder, and next leads on. The screenshots
// stay in test-output/chapter8/ and chapter9/ for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "PlaythroughSuite.h"

namespace fs = std::filesystem;
using namespace playthrough;
using Line = TraceFile::Line;

namespace {

// The expected course of one free-play chapter. The tests are written once and read everything
// that differs between chapters from here, so a change in a chapter's script usually needs its row
// changed too.
struct Chapter {
    // Serves as script file name, output folder, key of the stored runs and suffix of the test
    // names, so it must be unique and hold only characters gtest accepts in a test name.
    const char* name;
    const char* scene;
    const char* sceneFile;
    const char* leadsTo;
    const char* startVoice;
    // Compared whole with the voices heard, so order and repeats both count.
    std::vector<std::string> itemVoices;  ///< in the order the script chooses them
    int categoriesOpened;
    int pagesFlipped;
    std::vector<std::string> shots;
};

// Voice 4 is both the first and the last choice, so the list holds six entries but five different
// paths.
const Chapter kMakeup{"chapter8",
                      "GamePlaySceneEight",
                      "gamePlayScene8.csb",
                      "GamePlaySceneNinth",
                      "sounds/makeup/speaking/start.mp3",
                      {"makeup/speaking/4.mp3", "makeup/speaking/1.mp3", "makeup/speaking/5.mp3",
                       "makeup/speaking/2.mp3", "makeup/speaking/3.mp3", "makeup/speaking/4.mp3"},
                      6,
                      7,
                      {"made-up-girl1.png", "grid-open.png", "made-up-girl2.png", "photo-taken.png"}};
const Chapter kDressUp{"chapter9",
                       "GamePlaySceneNinth",
                       "gamePlayScene9.csb",
                       "GamePlaySceneTenth",
                       "sounds/dress-up/speaking/start.mp3",
                       {"dress-up/speaking/3.mp3", "dress-up/speaking/0.mp3", "dress-up/speaking/5.mp3",
                        "dress-up/speaking/1.mp3", "dress-up/speaking/4.mp3", "dress-up/speaking/2.mp3"},
                       6,
                       6,
                       {"dressed-girl1.png", "dressed-girl2.png"}};

// One run per chapter, shared by its checks.
const PlaythroughRun& runOf(const Chapter& c) {
    // The first check to ask for a chapter plays it and the later ones read the stored run. A
    // failed run is stored as well, so it is not played again for each check. References handed
    // out stay valid when the other chapter is added, because a std::map does not move its
    // elements.
    static std::map<std::string, PlaythroughRun> runs;
    auto found = runs.find(c.name);
    if (found == runs.end())
        found = runs.emplace(c.name, PlaythroughRun::play(c.scene, std::string(PLAYTHROUGH_SCRIPTS "/") + c.name + ".script",
                                                          fs::path(PLAYTHROUGH_OUTPUTS) / c.name))
                    .first;
    return found->second;
}

bool isSelection(const Line& e) { return e.matches("effect", {{"path", "sounds/selection.mp3"}}); }

}  // namespace

class FreePlayPlaythrough : public ::testing::TestWithParam<const Chapter*> {
protected:
    // A fatal failure here makes gtest skip the test body, so no check reads the trace of a run
    // that stopped early.
    void SetUp() override {
        ASSERT_EQ(run().status, 0) << "the host did not finish the script: " << run().hostError << " (see "
                                   << run().out / "host.log" << ")";
    }
    const Chapter& chapter() const { return *GetParam(); }
    const PlaythroughRun& run() const { return runOf(chapter()); }
    const std::vector<Line>& events() const { return run().events(); }
};

TEST_P(FreePlayPlaythrough, NothingTheGameAskedForIsMissing) { expectNothingMissing(run()); }

TEST_P(FreePlayPlaythrough, TheOpeningLineComesWhenTheFadeIsOver) {
    const std::size_t entered = run().find("entered", {{"name", chapter().scene}});
    const std::size_t voice = run().find("effect", {{"path", chapter().startVoice}});
    ASSERT_NE(entered, npos);
    ASSERT_NE(voice, npos);
    // Compared exactly, without a tolerance: both events must carry the same game time.
    EXPECT_EQ(events()[voice].t, events()[entered].t) << "in the frame the fade ends";
    const std::size_t buttons = run().find("timeline", {{"file", chapter().sceneFile}, {"anim", "btn1Anim"}});
    ASSERT_NE(buttons, npos);
    // One frame of 1/30 s plus a millisecond for rounding, so about 0.466 to 0.534 s passes.
    EXPECT_NEAR(events()[buttons].t - events()[entered].t, 0.5, 1.0 / 30 + 1e-3);
    EXPECT_EQ(run().count("timeline-pause", {{"file", chapter().sceneFile}}), 0) << "the stage's timeline runs";
}

TEST_P(FreePlayPlaythrough, EveryCategoryAndPageChangeSilencesTheSounds) {
    // The grid shows a page with three stops, one per slot; a category change then
    // speaks its click in the same frame, a page flip says nothing.
    int categories = 0, flips = 0;
    const auto& lines = events();
    for (std::size_t i = 0; i < lines.size();) {
        // Length of the unbroken run of stops that starts at line i and shares its time.
        std::size_t stops = 0;
        while (i + stops < lines.size() && lines[i + stops].type == "effects-stop" &&
               lines[i + stops].t == lines[i].t)
            ++stops;
        if (stops == 3) {
            const bool click = i + 3 < lines.size() && isSelection(lines[i + 3]) && lines[i + 3].t == lines[i].t;
            (click ? categories : flips) += 1;
        }
        // Jumps past the whole run so its tail is not counted again, and moves at least one line
        // on so the loop ends.
        i += stops ? stops : 1;
    }
    EXPECT_EQ(categories, chapter().categoriesOpened);
    EXPECT_EQ(flips, chapter().pagesFlipped);
}

TEST_P(FreePlayPlaythrough, EachChosenItemSpeaksAfterItsClickAndBurst) {
    const auto& lines = events();
    std::vector<std::string> voices;
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < lines.size(); ++i)
        for (const std::string& v : chapter().itemVoices)
            if (lines[i].matches("effect", {{"path", v}})) {
                voices.push_back(v);
                at.push_back(i);
                // A path listed twice, as voice 4 is for makeup, would otherwise record the same
                // trace line twice.
                break;
            }
    ASSERT_EQ(voices, chapter().itemVoices);
    for (std::size_t k = 0; k < at.size(); ++k) {
        SCOPED_TRACE(voices[k]);
        ASSERT_GE(at[k], 2u);
        EXPECT_TRUE(isSelection(lines[at[k] - 2]));
        EXPECT_TRUE(lines[at[k] - 1].matches("effect", {{"path", "sounds/completion.mp3"}}));
        if (k + 1 < at.size()) {
            // The next category opened stops this voice before the next item is chosen.
            const std::size_t stop = run().find("effects-stop", {}, at[k]);
            EXPECT_LT(stop, at[k + 1]);
        }
    }
}

TEST_P(FreePlayPlaythrough, ASwapRefusesTheOtherButtonForHalfASecond) {
    // The script taps girl 1's button 0.2 s after girl 2's: only its later tap counts.
    EXPECT_EQ(run().count("timeline", {{"file", "replaceBtn2.csb"}, {"anim", "anim"}}), 1);
    // Had the early tap been accepted, there would be two of these, or the first would come about
    // 0.2 s after girl 2's and fail the gap check below.
    EXPECT_EQ(run().count("timeline", {{"file", "replaceBtn1.csb"}, {"anim", "anim"}}), 1);
    const std::size_t toGirl2 = run().find("timeline", {{"file", "replaceBtn2.csb"}});
    const std::size_t toGirl1 = run().find("timeline", {{"file", "replaceBtn1.csb"}});
    ASSERT_NE(toGirl2, npos);
    ASSERT_NE(toGirl1, npos);
    EXPECT_GT(events()[toGirl1].t - events()[toGirl2].t, 0.5);
    EXPECT_NE(run().find("timeline", {{"file", chapter().sceneFile}, {"anim", "btn2Anim"}}, toGirl2), npos);
    // Searched from the swap on, because btn1Anim already plays once at the opening and a search
    // from the start would find that one.
    EXPECT_NE(run().find("timeline", {{"file", chapter().sceneFile}, {"anim", "btn1Anim"}}, toGirl1), npos);
}

TEST_P(FreePlayPlaythrough, TheRoomSpeaksEverySevenSeconds) {
    // Start times of every line whose path begins with the room's folder, whichever line is
    // spoken.
    std::vector<double> at;
    for (auto& e : events())
        if (e.type == "effect" && e.text("path").rfind("sounds/decorate-room/speaking/", 0) == 0) at.push_back(e.t);
    // Two times are needed for one gap; with fewer, the loop below would check nothing and pass.
    ASSERT_GE(at.size(), 2u);
    for (std::size_t k = 1; k < at.size(); ++k) EXPECT_NEAR(at[k] - at[k - 1], 7, 1.0 / 30 + 1e-3);
}

TEST_P(FreePlayPlaythrough, ThePhotoLandsInTheWritableFolder) {
    const std::size_t camera = run().find("effect", {{"path", "sounds/camera.mp3"}});
    ASSERT_NE(camera, npos);
    const std::size_t capture = run().find("capture", {}, camera);
    ASSERT_NE(capture, npos);
    EXPECT_EQ(events()[capture].text("ok"), "true");
    // The output folder is emptied before the run, so a photo found here was written by this run.
    const fs::path file = run().out / "writable" / "GalleryImageName.png";
    ASSERT_TRUE(fs::exists(file)) << file;
    EXPECT_GT(fs::file_size(file), 1000u);
}

TEST_P(FreePlayPlaythrough, NextLeadsOn) {
    const std::size_t left = run().find("scene", {{"name", chapter().leadsTo}});
    ASSERT_NE(left, npos);
    std::size_t lastSound = left;
    while (lastSound > 0 && events()[lastSound].type != "effect") --lastSound;
    EXPECT_TRUE(isSelection(events()[lastSound])) << "the next button speaks";
    EXPECT_NE(run().find("entered", {{"name", chapter().leadsTo}}, left), npos);
}

TEST_P(FreePlayPlaythrough, ScreenshotsAreKeptWithTheTestOutput) {
    expectScreenshots(run(), chapter().shots);
}

// The parameters are pointers to the two constants, so the tests share them without copies, and
// the chapter's name ends each test's name, as in chapter8.
INSTANTIATE_TEST_SUITE_P(Chapters, FreePlayPlaythrough, ::testing::Values(&kMakeup, &kDressUp),
                         [](const auto& info) { return std::string(info.param->name); });
