// --record as the program does it: a scripted session goes through the host's way
// into the game, is written as a script, and that script played headless gives the
// same trace, event for event.
#include <gtest/gtest.h>
#include <jansson.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Plays a scripted session with recording on, then plays the recording and compares the two traces
// line by line; a second test covers recordings that must be refused. run() works in a temporary
// folder made by SetUp and appends all output to log.txt, while read() and lines() fetch the
// results as one text or as a list. Unlike the script and trace names, the writable folder has no
// default in run(), so a test that plays the game names a separate one per run. A failed test
// keeps its folder for a look at the recording.
std::string read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A file that can't be opened gives an empty list, so callers check the size before comparing.
std::vector<std::string> lines(const fs::path& p) {
    std::vector<std::string> out;
    std::ifstream in(p);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

}  // namespace

class RecordProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/braidora-record-XXXXXX";
        // A fatal failure here skips the test body, but TearDown still runs; HasFailure() is then
        // true, so it does not touch the empty path.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        out = pattern;
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(out);
    }

    int run(const std::string& args) {
        // Appends with >>, so after several runs the log holds the messages of them all.
        const std::string cmd = "cd '" + out.string() + "' && env -u DISPLAY '" BRAIDORA_PROGRAM "' --headless " + args +
                                " >>'" + (out / "log.txt").string() + "' 2>&1";
        const int raw = std::system(cmd.c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }

    fs::path out;
};

TEST_F(RecordProgramTest, ARecordedSessionPlaysBackToTheSameTrace) {
    // Chapter 1's first steps: a drag, a tap on a named node, a press held off its
    // centre (where the girl looks depends on the point), a tap on nothing, the
    // back key, a message from the Android side and a stretch after the last touch.
    std::ofstream(out / "session.script") << "waitfor entered name=GamePlaySceneFirst timeout 5\n"
                                             "waitfor timeline anim=handAnim timeout 15\n"
                                             "drag @workingBlanket @blanket0 12\n"
                                             "waitfor timeline anim=girlHandAnim timeout 6\n"
                                             "tap @girl1\n"
                                             "waitfor timeline anim=hand2Anim timeout 3\n"
                                             "drag @workingBlanket2 @blanket1 12\n"
                                             "waitfor timeline anim=girlHand2Anim timeout 6\n"
                                             "hold @girl2 0.2 6 -9\n"
                                             "wait 0.5\n"
                                             "tap 30 600\n"
                                             "native {\"calling_method_name\":\"returnFromAD\"}\n"
                                             "key back\n"
                                             "wait 1.5\n";
    // Shared by both runs, since scene and seed must agree for the traces to match.
    const std::string launch = "--scene GamePlaySceneFirst --seed 7 ";
    ASSERT_EQ(run(launch + "--script session.script --trace played.jsonl --record recorded.script --writable a "
                         "--trace-events events.json"), 0)
        << read(out / "log.txt");
    const std::string recorded = read(out / "recorded.script");
    EXPECT_NE(recorded.find("tap @"), std::string::npos) << recorded;
    EXPECT_NE(recorded.find("hold @"), std::string::npos) << recorded;
    // The script has drags but no move command, so a move here shows that the drag was recorded as
    // its single steps.
    EXPECT_NE(recorded.find("\nmove "), std::string::npos) << recorded;
    EXPECT_NE(recorded.find("\nkey back\n"), std::string::npos) << recorded;
    EXPECT_NE(recorded.find("\nnative {"), std::string::npos) << recorded;
    EXPECT_EQ(recorded.find("waitfor"), std::string::npos) << "waits are game frames, not events";
    EXPECT_NE(recorded.find("--seed 7 --window 960x640 --scene GamePlaySceneFirst --interstitial 2\n"),
              std::string::npos)
        << "the header says how to play it back:\n"
        << recorded;

    // A fresh folder b, so settings saved by the first run in a can't change the replay.
    ASSERT_EQ(run(launch + "--script recorded.script --trace replayed.jsonl --writable b"), 0) << read(out / "log.txt");
    const auto played = lines(out / "played.jsonl"), replayed = lines(out / "replayed.jsonl");
    // Guards the comparison below, which would pass on two empty traces.
    ASSERT_GT(played.size(), 50u);
    // Goes line by line to name the first event that differs. The shorter length bounds the loop,
    // so a trace that is only the beginning of the other is caught by the size check after it.
    for (std::size_t i = 0; i < std::min(played.size(), replayed.size()); ++i)
        ASSERT_EQ(played[i], replayed[i]) << "event " << i << " (the recording is in " << out << ")";
    EXPECT_EQ(played.size(), replayed.size());

    // The same run for a trace viewer: an array whose scenes are spans.
    json_error_t err;
    json_t* events = json_load_file((out / "events.json").c_str(), 0, &err);
    ASSERT_TRUE(json_is_array(events)) << err.text;
    std::size_t i, scenes = 0;
    json_t* e;
    json_array_foreach(events, i, e) {
        // "X" marks a span with a duration. The category is looked up only for those, so other
        // events may lack one, but a "ph" string is needed on each.
        scenes += std::string(json_string_value(json_object_get(e, "ph"))) == "X" &&
                  std::string(json_string_value(json_object_get(e, "cat"))) == "scene";
    }
    // Frees the whole array; the elements seen in the loop were borrowed and must not be released
    // themselves.
    json_decref(events);
    EXPECT_EQ(scenes, 2u) << "the consent scene and chapter 1";
}

TEST_F(RecordProgramTest, ARecordingThatCannotBeWrittenStopsTheLaunchAndNeverReplacesTheScript) {
    // A folder by that name already stands there, so no file can be opened for the recording.
    fs::create_directories(out / "taken");
    std::ofstream(out / "session.script") << "wait 0.5\n";
    EXPECT_EQ(run("--record taken --seconds 1"), 2);
    EXPECT_NE(read(out / "log.txt").find("recording taken cannot be written"), std::string::npos);
    // The same file spelled differently, so comparing the two names as text would not be enough to
    // refuse it. The read below shows that the script was not even emptied.
    EXPECT_EQ(run("--script session.script --record ./session.script"), 2);
    EXPECT_EQ(read(out / "session.script"), "wait 0.5\n");
}
