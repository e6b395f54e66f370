// The real program as a subprocess, where what counts is its exit status, its
// messages and the files it leaves.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/settings/SettingsKeys.h"
#include "host/PixelProbe.h"
#include "support/TraceFile.h"

namespace fs = std::filesystem;

// Starts the built program through a shell and judges it by its exit status, its stderr text and
// the files it leaves in a folder named after the running test. SetUp empties that folder,
// script() puts input files into it, and run() launches the program there and hands back status
// and messages, after which the tests parse the traces, pictures or recordings. The folder is the
// program's current directory, so relative names in options and script commands land in it.
// Settings under data outlive a single run, so tests that compare runs remove that folder between
// them.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        out = fs::path(HOST_TEST_OUTPUT) / info->name();
        // Leftovers would spoil the checks: an old settings.db would satisfy an exists test and
        // change how the program starts. A folder that is not there yet is no error for
        // remove_all.
        fs::remove_all(out);
        fs::create_directories(out);
    }

    struct Run {
        // Real exit statuses run from 0 to 255, so -1 can't be mistaken for one.
        int status = -1;
        std::string err;
    };

    /// Runs the program headless without a display, with its own writable folder.
    Run run(const std::string& args) {
        // The program path must be a string literal macro, since it is joined to its neighbours at
        // compile time. The redirections and the writable folder are resolved after the cd, so out
        // has to be absolute. args goes in as it stands, so callers quote paths themselves.
        std::string cmd = "cd '" + out.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY '" BRAIDORA_PROGRAM
                          "' --headless --writable '" + (out / "data").string() + "' " + args + " >'" +
                          (out / "stdout.txt").string() + "' 2>'" + (out / "stderr.txt").string() + "'";
        // system() returns only when the shell has ended, so the output files are complete when
        // they are read below.
        int raw = std::system(cmd.c_str());
        Run r;
        // The raw value is a wait status, not an exit code. If system() itself fails, or the shell
        // dies by a signal, the result is -1; a program killed under a surviving shell shows as
        // 128 plus the signal number.
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.err = read(out / "stderr.txt");
        return r;
    }
    std::string script(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // a program can be told to read it. A file of the same name is replaced.
        std::ofstream(out / name) << text;
        return (out / name).string();
    }
    // Gives an empty string for a file that can't be opened.
    static std::string read(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    fs::path out;
};

namespace {

// The launch, the main menu, its quit dialog by the back key, and its yes.
constexpr const char* kQuitScript =
    "waitfor entered name=MainMenu timeout 10\n"
    "wait 3\n"
    "key back\n"
    "waitfor timeline anim=exitIn timeout 3\n"
    "wait 1\n"
    "tap @yes\n"
    "wait 1\n";

// The 12 is the length of "relaunches: ", so atoi starts at the number and stops at the first
// character that is no digit. Without the label the answer is -1, which fails a check for at least
// one relaunch.
int relaunchesSaid(const std::string& err) {
    const auto at = err.find("relaunches: ");
    return at == std::string::npos ? -1 : std::atoi(err.c_str() + at + 12);
}

}  // namespace

TEST_F(ProgramTest, HeadlessLaunchWritesTheWholeTraceAsJsonLines) {
    Run r = run("--seconds 2 --trace trace.jsonl");
    ASSERT_EQ(r.status, 0) << r.err;

    std::vector<std::string> types, settings;
    bool policyScene = false, policyEntered = false, policyLog = false;
    const testing_support::TraceFile trace(out / "trace.jsonl");
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(trace.bad().empty()) << trace.bad().front();
    double lastT = 0;
    for (const auto& e : trace.lines()) {
        // Equal stamps pass, because several events can fall in one frame; only a step backwards
        // fails.
        EXPECT_GE(e.t, lastT) << "stamped in game time, in order";
        lastT = e.t;
        policyScene |= e.type == "scene" && e.text("name") == "Policy";
        policyEntered |= e.type == "entered" && e.text("name") == "Policy";
        policyLog |= e.type == "log" && e.text("text") == "policy Call";
        if (e.type == "setting") settings.push_back(e.text("key"));
    }
    EXPECT_TRUE(policyScene);
    EXPECT_TRUE(policyEntered);
    EXPECT_TRUE(policyLog);
    EXPECT_LE(lastT, 2.0 + 1e-9) << "--seconds is game time";
    // The launch block, in its order, somewhere in the settings written.
    auto at = settings.begin();
    // Looks for the block as a subsequence: each search begins just past the previous match. With
    // keys A and B, the writes A, X, B pass, while B, A fail because nothing is left after A.
    for (const auto& entry : key::launchBlock) {
        at = std::find(at, settings.end(), entry.key);
        // Has to be an ASSERT: stepping past end() on the next line would be undefined.
        ASSERT_NE(at, settings.end()) << entry.key << " missing or out of order";
        ++at;
    }
    EXPECT_TRUE(fs::exists(out / "data" / "settings.db"));
}

TEST_F(ProgramTest, ScriptShotHasTheWindowSize) {
    struct Case {
        const char* window;
        int w, h;
    };
    for (Case c : {Case{"960x640", 960, 640}, Case{"480x320", 480, 320}}) {
        SCOPED_TRACE(c.window);
        // The shots folder does not exist beforehand, so a readable picture also shows that the
        // program made it. A name per size keeps the second case from loading the first one's
        // picture.
        std::string file = std::string("shots/") + c.window + ".png";
        Run r = run("--window " + std::string(c.window) + " --script '" +
                    script("shot.script", "wait 0.2\nshot " + file + "\n") + "'");
        ASSERT_EQ(r.status, 0) << r.err;
        PixelProbe png = PixelProbe::load((out / file).string());
        ASSERT_TRUE(png.valid()) << "relative to the current folder, its folder made";
        EXPECT_EQ(png.width(), c.w);
        EXPECT_EQ(png.height(), c.h);
    }
}

TEST_F(ProgramTest, SceneOptionMakesTheConsentSceneHandOverThere) {
    // A waitfor that runs out ends the program with status 3, so status 0 already proves that
    // MainMenu was entered; the trace is read only to show that Splash was not on the way.
    Run r = run("--scene MainMenu --trace trace.jsonl --script '" +
                script("menu.script", "waitfor entered name=MainMenu timeout 3\n") + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    std::string trace = read(out / "trace.jsonl");
    EXPECT_EQ(trace.find(R"("type":"scene","name":"Splash")"), std::string::npos);
}

TEST_F(ProgramTest, ExitStatusTellsWhatWentWrong) {
    struct Case {
        const char* name;
        std::string script;  // "" for none
        std::string args;
        int status;
        std::string message;
    };
    // Status 2 goes with options and scripts refused up front, 3 with a command that is well
    // formed but fails while playing. Line numbers count comment lines too, hence 3 for 'fly'. The
    // unwritable shot names stdout.txt as a folder, which the shell has already made a plain file.
    // A wait of 86400 is 24 * 3600, exactly a day and so still accepted, and --seconds cuts it
    // short.
    const std::vector<Case> cases = {
        {"bad option", "", "--speed 3", 2, "unknown option '--speed'\nusage: braidora"},
        {"missing value", "", "--seconds", 2, "--seconds needs a value"},
        {"unknown scene", "", "--scene Nowhere", 2, "unknown scene 'Nowhere'; known scenes: Policy, Splash, MainMenu"},
        {"missing script", "", "--script nothing.script", 2, "nothing.script: cannot be read"},
        {"bad script line", "wait 0.1\n# fine so far\nfly 1 2\n", "", 2, "bad.script:3: unknown command 'fly'"},
        {"missing node", "wait 0.1\ntap @nowhere\n", "", 3, "bad.script:2: no node @nowhere on the screen"},
        {"event never comes", "waitfor quit timeout 0.5\n", "", 3, "bad.script:1: no event 'quit' within 0.5 s"},
        {"shot not writable", "shot stdout.txt/x.png\n", "", 3, "bad.script:1: cannot save shot stdout.txt/x.png"},
        {"script ends", "wait 0.5\ntap 480 320\n", "", 0, ""},
        {"a day's wait ends with --seconds", "wait 86400\n", "--seconds 1", 0, ""},
        {"too long a wait", "wait 1e20\n", "", 2, "bad.script:1: '1e20' seconds is more than a day of game time"},
        {"unknown event type", "waitfor sceen\n", "", 2, "bad.script:1: 'waitfor' knows no event type 'sceen'"},
        {"negative hold", "hold @Button_0 -1\n", "", 2, "bad.script:1: 'hold' needs @PATH and a number of seconds"},
        {"script is a folder", "", "--script .", 2, ".: is not a regular file"},
        {"a tap no float holds", "tap 1e300 1e300\n", "", 2, "bad.script:1: 'tap' needs X Y or @PATH (design points"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string args = c.args;
        if (!c.script.empty()) {
            script("bad.script", c.script);
            // Passed by its bare name, because the messages repeat the path as given and the table
            // expects "bad.script:" without a folder.
            args += " --script bad.script";
        }
        Run r = run(args);
        EXPECT_EQ(r.status, c.status) << r.err;
        if (!c.message.empty()) {
            EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        }
    }
}

TEST_F(ProgramTest, ACaptureInARelativeWritableFolderIsReadBack) {
    // Not run(): its writable folder is absolute.
    auto play = [&](const std::string& scene, const std::string& text, const std::string& trace) {
        // Both plays share the folder w and nothing clears it between them, so the snapshot scene
        // starts with the picture the first play saved. script() writes its file while the command
        // is being put together.
        std::string cmd = "cd '" + out.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY '" BRAIDORA_PROGRAM
                          "' --headless --writable w --scene " + scene + " --trace " + trace + " --script '" +
                          script(scene + ".script", text) + "' 2>'" + (out / "stderr.txt").string() + "'";
        int raw = std::system(cmd.c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    };
    ASSERT_EQ(play("GamePlaySceneFifth",
                   // past the exit panel's closed gate and the stand-in interstitial over the scene
                   "waitfor entered name=GamePlaySceneFifth timeout 5\nwaitfor receive name=onCloseReturn timeout 6\n"
                   "wait 0.5\ntap @[capture.png]\nwaitfor capture ok=true timeout 2\nwait 0.5\n",
                   "capture.jsonl"),
              0)
        << read(out / "stderr.txt");
    EXPECT_TRUE(fs::is_regular_file(out / "w" / "GalleryImageName.png"));
    ASSERT_EQ(play("GamePlaySceneSnapShot", "waitfor entered name=GamePlaySceneSnapShot timeout 5\nwait 0.5\n",
                   "snapshot.jsonl"),
              0)
        << read(out / "stderr.txt");
    for (const char* trace : {"capture.jsonl", "snapshot.jsonl"}) {
        SCOPED_TRACE(trace);
        const std::string text = read(out / trace);
        // The exit status does not tell of a file the game failed to find, as an unwatched run
        // plays on regardless, so the trace is searched for it.
        EXPECT_EQ(text.find(R"("type":"missing")"), std::string::npos) << text;
        EXPECT_EQ(text.find("cannot be shown"), std::string::npos) << text;
    }
}

TEST_F(ProgramTest, TraceLinesStayValidUtf8WhateverTheAndroidSideSends) {
    // Bytes that UTF-8 forbids: 0xFF, which occurs in no sequence, an overlong form (C0 AF) and
    // half a surrogate pair (ED A0 80). The first sits inside a JSON message, the others are a
    // message that is no JSON at all.
    Run r = run("--trace trace.jsonl --script '" +
                script("bytes.script", "wait 0.1\nnative {\"calling_method_name\":\"x\xFF\"}\nnative \xC0\xAF\xED\xA0\x80\nwait 0.1\n") +
                "'");
    ASSERT_EQ(r.status, 0) << r.err;
    std::ifstream in(out / "trace.jsonl");
    int lines = 0, received = 0;
    for (std::string line; std::getline(in, line); ++lines) {
        json_error_t err;
        json_t* e = json_loads(line.c_str(), 0, &err);  // jansson refuses invalid UTF-8
        EXPECT_TRUE(json_is_object(e)) << err.text << ": " << line;
        received += line.find(R"("type":"receive")") != std::string::npos;
        // json_decref accepts null, so a line that failed to parse needs no branch here.
        json_decref(e);
    }
    // Without this an empty trace would pass the loop unchecked. Both messages must be traced as
    // received, the one that isn't JSON included.
    EXPECT_GT(lines, 0);
    EXPECT_EQ(received, 2);
}

TEST_F(ProgramTest, BadScriptStopsTheRunBeforeTheGameWritesAnything) {
    // The fault is on the second line, after a valid wait, so a missing settings.db shows that the
    // whole script is read before the game launches.
    Run r = run("--trace trace.jsonl --script '" + script("bad.script", "wait 1\ntap\n") + "'");
    EXPECT_EQ(r.status, 2);
    EXPECT_FALSE(fs::exists(out / "data" / "settings.db"));
}

TEST_F(ProgramTest, AMonkeyRunRepeatsItselfPlaysOnAfterAQuitAndItsRecordPlaysItAgain) {
    // Two runs of one seed in folders of their own, then the record played as a script.
    // A prelude quits through the main menu's dialog, so the quit comes whatever the seed does.
    const std::string quitting = script("quit.script", kQuitScript);
    std::vector<std::string> records, traces;
    for (const char* name : {"first", "second"}) {
        Run r = run("--monkey 3 --seconds 40 --prelude '" + quitting + "' --record " + name + ".script --trace " + name +
                    ".jsonl");
        ASSERT_EQ(r.status, 0) << r.err;
        // The full 40 seconds were played although the prelude quits early on, so the quit did not
        // end the run.
        EXPECT_NE(r.err.find("played: 40.000 s"), std::string::npos) << r.err;
        EXPECT_GE(relaunchesSaid(r.err), 1) << r.err;
        EXPECT_NE(r.err.find("panel: quit-dialog "), std::string::npos) << r.err;
        records.push_back(read(out / (std::string(name) + ".script")));
        traces.push_back(read(out / (std::string(name) + ".jsonl")));
        // The next run must start without settings, as the first did, or its trace would differ.
        // After the second pass this also clears the way for the replay below.
        fs::remove_all(out / "data");
    }
    EXPECT_EQ(records[0], records[1]);
    EXPECT_EQ(traces[0], traces[1]);
    EXPECT_NE(records[0].find("# replay: braidora --headless --watch --relaunch --seed 3 --seconds 40 --script FILE"),
              std::string::npos);
    // Random play got somewhere: past the splash into the menu at least.
    EXPECT_NE(traces[0].find("\"type\":\"entered\",\"name\":\"MainMenu\""), std::string::npos);

    // After the quit, the next frame launches the game again: the consent scene with
    // its launch block, and the splash after it.
    const testing_support::TraceFile trace(out / "first.jsonl");
    const auto& lines = trace.lines();
    // Each search leaves its index at lines.size() when it finds nothing, and the next starts from
    // there, so the one ASSERT on relaunch + 1 covers a missing quit, a missing relaunch and a
    // relaunch with nothing after it.
    std::size_t quit = 0;
    while (quit < lines.size() && lines[quit].type != "quit") ++quit;
    std::size_t relaunch = quit;
    while (relaunch < lines.size() && lines[relaunch].type != "relaunch") ++relaunch;
    ASSERT_LT(relaunch + 1, lines.size());
    EXPECT_EQ(lines[relaunch].text("count"), "1");
    // A frame is about 0.0333 s and the tolerance 0.001 s, so a relaunch in the same frame or two
    // frames later fails.
    EXPECT_NEAR(lines[relaunch].t - lines[quit].t, 1.0 / 30, 1e-3) << "one frame after the quit";
    // The sounds of the run before stop; then the consent scene's construction opens the touch gate.
    std::size_t setting = relaunch;
    while (setting < lines.size() && lines[setting].type != "setting") ++setting;
    ASSERT_LT(setting, lines.size());
    EXPECT_EQ(lines[setting].text("key"), key::touchState);
    EXPECT_DOUBLE_EQ(lines[setting].t, lines[relaunch].t);
    bool splash = false;
    for (std::size_t i = relaunch; i < lines.size(); ++i) splash |= lines[i].type == "entered" && lines[i].text("name") == "Splash";
    EXPECT_TRUE(splash);

    // Uses the options that the record's header names; run() adds --headless. The seed is still
    // needed although --monkey is gone.
    Run again = run("--watch --relaunch --seed 3 --seconds 40 --script first.script --trace again.jsonl");
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(read(out / "again.jsonl"), traces[0]);
}

TEST_F(ProgramTest, APreludeLeadsRandomPlayToTheLevelUpPopupAndTheRecordHoldsItsInput) {
    // Chapter 4's playthrough up to its popup, without its shots.
    std::ifstream chapter(BRAIDORA_SOURCE "/tests/playthroughs/chapter4.script");
    std::string prelude;
    for (std::string line; std::getline(chapter, line);) {
        if (line.rfind("shot ", 0) == 0) continue;
        // Added before the check for the popup, so the line that waits for it is the prelude's
        // last and random play takes over with the popup open.
        prelude += line + "\n";
        if (line.find("levelUpMenu.csb anim=enter") != std::string::npos) break;
    }
    const std::string file = script("prelude.script", prelude);
    Run r = run("--monkey 5 --seconds 100 --scene GamePlaySceneFourth --prelude '" + file +
                "' --record r.script --trace first.jsonl");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("panel: level-up 1"), std::string::npos) << r.err;
    fs::remove_all(out / "data");
    Run again = run("--watch --relaunch --seed 5 --seconds 100 --scene GamePlaySceneFourth --script r.script --trace "
                    "again.jsonl");
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(read(out / "again.jsonl"), read(out / "first.jsonl"));
}

TEST_F(ProgramTest, AQuitEndsAScriptRunUnlessItRelaunches) {
    const std::string quit = script("quit.script", kQuitScript);
    Run ends = run("--script '" + quit + "' --seconds 30 --trace ends.jsonl");
    ASSERT_EQ(ends.status, 0) << ends.err;
    const testing_support::TraceFile ended(out / "ends.jsonl");
    ASSERT_FALSE(ended.lines().empty());
    // Stays at -1 if the trace holds no quit, which the ASSERT_GT below then catches.
    double quitAt = -1;
    for (const auto& e : ended.lines())
        if (e.type == "quit") quitAt = e.t;
    ASSERT_GT(quitAt, 0);
    EXPECT_DOUBLE_EQ(ended.lines().back().t, quitAt) << "nothing after the frame that quit";

    // Gives the second run the same fresh start, so the two differ only in their options.
    fs::remove_all(out / "data");
    Run goesOn = run("--script '" + quit + "' --seconds 30 --watch --relaunch --trace on.jsonl");
    ASSERT_EQ(goesOn.status, 0) << goesOn.err;
    const testing_support::TraceFile on(out / "on.jsonl");
    ASSERT_FALSE(on.lines().empty());
    int relaunches = 0, consent = 0;
    bool menuAgain = false;
    for (const auto& e : on.lines()) {
        // Counted before the menu check, so the menu entered ahead of the quit does not set
        // menuAgain. Policy is expected twice, once for each launch.
        relaunches += e.type == "relaunch";
        consent += e.type == "entered" && e.text("name") == "Policy";
        menuAgain |= relaunches > 0 && e.type == "entered" && e.text("name") == "MainMenu";
    }
    EXPECT_EQ(relaunches, 1);
    EXPECT_EQ(consent, 2);
    EXPECT_TRUE(menuAgain) << "through the splash to the menu again";
}

TEST_F(ProgramTest, TheWatchStopsAtTheFirstFaultWithItsKind) {
    // No game data at all: the first file the game asks for is missing.
    fs::create_directories(out / "no-data");
    // Status 4 is the watch's own, apart from 2 and 3 for bad input and failed script commands.
    Run r = run("--watch --seconds 5 --assets '" + (out / "no-data").string() + "'");
    EXPECT_EQ(r.status, 4);
    EXPECT_NE(r.err.find("failure: missing: launch: at "), std::string::npos) << r.err;
    // Unwatched, the same run plays on to its end.
    Run unwatched = run("--seconds 5 --assets '" + (out / "no-data").string() + "'");
    EXPECT_EQ(unwatched.status, 0) << unwatched.err;
}
