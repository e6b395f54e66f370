/*
 * Feeds a PlayTally hand-made trace events and frame times and checks the text it writes: visits
 * and seconds for each screen, a count for each panel, and a memory line at each full game minute.
 * The tally writes to a FILE, so both tests catch its output in a memory stream and check it as a
 * string. Times come with the calls, so no game or clock has to run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/base/Trace.h"
#include "hosts/desktop/PlayTally.h"

namespace {

eng::TraceEvent event(double t, const char* type, eng::Trace::Fields fields = {}) {
    return {t, type, std::move(fields)};
}

// The stream must be closed before the text is read: open_memstream only brings the pointer and
// size up to date on a flush or close. The buffer is then the caller's to free.
std::string written(PlayTally& tally, double now) {
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* f = open_memstream(&text, &size);
    tally.write(now, f);
    std::fclose(f);
    std::string out(text, size);
    std::free(text);
    return out;
}

}  // namespace

TEST(PlayTallyTest, CountsScreensWithTheirTimePanelsAndRelaunches) {
    PlayTally tally;
    tally.see(event(0, "entered", {{"name", "Policy"}}));
    tally.see(event(0.9, "entered", {{"name", "MainMenu"}}));
    tally.see(event(5, "timeline", {{"file", "exitMenu.csb"}, {"anim", "exitIn"}, {"loop", false}}));
    tally.see(event(6, "quit"));
    // Game time on a screen ends at the relaunch, not at the next screen entered.
    tally.see(event(6.1, "relaunch", {{"count", std::int64_t{1}}}));
    tally.see(event(8.1, "entered", {{"name", "Policy"}}));
    tally.see(event(9, "entered", {{"name", "GamePlaySceneFourth"}}));
    // Another timeline of the popup's file is not its entry; the entry counts.
    tally.see(event(20, "timeline", {{"file", "levelUpMenu.csb"}, {"anim", "star1"}, {"loop", false}}));
    tally.see(event(20, "timeline", {{"file", "levelUpMenu.csb"}, {"anim", "enter"}, {"loop", false}}));
    tally.see(event(25, "scene", {{"name", "GamePlaySceneSnapShot"}}));
    tally.see(event(25.5, "entered", {{"name", "GamePlaySceneSnapShot"}}));

    // Policy has 0 to 0.9 and 8.1 to 9, so 1.8 s; MainMenu runs past the quit to the relaunch, 0.9
    // to 6.1; the fourth scene runs to the next "entered" at 25.5, not to the "scene" event at 25;
    // the last screen runs to the time of writing, 30.
    EXPECT_EQ(written(tally, 30),
              "relaunches: 1\n"
              "screen: Policy 2 1.800\n"
              "screen: MainMenu 1 5.200\n"
              "screen: GamePlaySceneFourth 1 16.500\n"
              "screen: GamePlaySceneSnapShot 1 4.500\n"
              "panel: quit-dialog 1\n"
              "panel: level-up 1\n"
              "panel: snapshot 1\n"
              "panel: promotion-popup 0\n");
}

TEST(PlayTallyTest, ReadsMemoryOnceAtEachGameMinute) {
    PlayTally tally;
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* f = open_memstream(&text, &size);
    // 4500 frames at 30 a second end at 150 s, past two full minutes and short of the third.
    for (int frame = 1; frame <= 30 * 150; ++frame) tally.frame(frame / 30.0, f);
    std::fclose(f);
    const std::string out(text, size);
    std::free(text);
    EXPECT_EQ(out.find("memory: minute 1: "), 0u) << out;
    EXPECT_NE(out.find("\nmemory: minute 2: "), std::string::npos) << out;
    EXPECT_EQ(out.find("minute 3"), std::string::npos) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2);
}
