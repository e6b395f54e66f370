// The Android stand-in inside the real program: the host plugs it in at launch, its
// options are checked with the others, and a headless run shows the banner's
// request, answer, hide and squeeze in its trace.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/TraceFile.h"

namespace fs = std::filesystem;

namespace {

// The parts of one trace line that these tests look at. Times are seconds of game time.
struct Event {
    double t = 0;
    std::string type, name, text, key, params, value;
};

// From the main menu's play button on: the game asks for the banner on its way to the map.
const std::string kToTheBanner =
    "waitfor entered name=MainMenu timeout 5\n"
    "wait 1.5\n"
    "tap @playBtn\n"
    "waitfor send name=loadAdMobBanner timeout 5\n";

}  // namespace

class AndroidSideProgramTest : public ::testing::Test {
protected:
    // Each test gets a folder named after it, emptied first, so a trace, picture or settings file
    // left by an earlier run cannot satisfy a check. Runs within one test share the folder.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        out = fs::path(HOST_TEST_OUTPUT) / "AndroidSideProgram" / info->name();
        fs::remove_all(out);
        fs::create_directories(out);
    }

    // A status of -1 means the program did not exit by itself, for instance because a signal ended
    // it, so it never equals an expected exit code.
    struct Run {
        int status = -1;
        std::string out, err;
    };

    /// The program headless without a display, with its own writable folder.
    Run run(const std::string& args) {
        // The program runs inside the test's folder, so relative names such as play.script,
        // trace.jsonl and after.png all land there. Paths are quoted for the shell, but args is
        // not, so it splits into separate options. BRAIDORA_PROGRAM is joined to its neighbours by
        // the compiler and has to be a string literal.
        std::string cmd = "cd '" + out.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY '" BRAIDORA_PROGRAM
                          "' --headless --writable '" + (out / "data").string() + "' " + args + " >'" +
                          (out / "stdout.txt").string() + "' 2>'" + (out / "stderr.txt").string() + "'";
        // std::system returns a wait status, not the exit code, and WEXITSTATUS has a meaning only
        // after WIFEXITED has said yes.
        const int raw = std::system(cmd.c_str());
        Run r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = read(out / "stdout.txt");
        r.err = read(out / "stderr.txt");
        return r;
    }
    // Writes the script and returns the option that plays it. The file is closed before the
    // function returns, so it is complete when run() starts the program, and a second call
    // overwrites it.
    std::string script(const std::string& text) {
        std::ofstream(out / "play.script") << text;
        return "--script play.script";
    }
    // A file that cannot be opened reads as an empty string, so a run that wrote nothing shows up
    // in the caller's checks.
    static std::string read(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Reads what the last run left, so call it after run() with a trace option. A line that does
    // not parse fails the test but the good ones are still returned.
    std::vector<Event> trace() const {
        std::vector<Event> events;
        const testing_support::TraceFile file(out / "trace.jsonl");
        for (const std::string& line : file.bad()) ADD_FAILURE() << "not a trace line: " << line;
        for (const auto& e : file.lines())
            events.push_back({e.t, e.type, e.text("name"), e.text("text"), e.text("key"), e.text("params"),
                              e.text("value")});
        return events;
    }
    /// Index of the first event of `type` with `name` at or after `from`, or -1.
    static int find(const std::vector<Event>& events, const std::string& type, const std::string& name,
                    int from = 0) {
        for (int i = from; i < static_cast<int>(events.size()); ++i)
            if (events[i].type == type && events[i].name == name) return i;
        return -1;
    }

    fs::path out;
};

TEST_F(AndroidSideProgramTest, HeadlessRunShowsBannerRequestAnswerHideAndSqueeze) {
    struct Case {
        const char* args;
        std::optional<int> height;  // none: never answered
        const char* scale;
    };
    // The scale is 1 - banner height / window height, printed with six decimals. The default
    // banner is a tenth of the window: 64 of 640 or 32 of 320, both 0.9. A banner of 90 gives 1 -
    // 90 / 640 = 0.859375.
    const Case cases[] = {
        {"", 64, "scale of scene 0.900000"},  // a tenth of the 640-pixel window
        {"--window 480x320", 32, "scale of scene 0.900000"},
        {"--banner 90", 90, "scale of scene 0.859375"},
        {"--banner 0", std::nullopt, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // The script stops waiting once the request is sent. Two more seconds leave room for the
        // answer after half a second and for what the game does with it.
        Run r = run(std::string(c.args) + " --scene MainMenu --trace trace.jsonl " +
                    script(kToTheBanner + "wait 2\n"));
        ASSERT_EQ(r.status, 0) << r.err;
        const auto events = trace();
        const int request = find(events, "send", "loadAdMobBanner");
        ASSERT_GE(request, 0);
        EXPECT_EQ(events[request].params, R"({"bundleid":"loadADMob"})");
        const int answer = find(events, "receive", "returnFromBanner", request);
        // Tests whether a height is expected at all, not whether it is zero. The search above
        // starts at the request, so -1 means that it was never answered.
        if (!c.height) {
            EXPECT_EQ(answer, -1);
            continue;
        }
        ASSERT_GE(answer, 0);
        EXPECT_NEAR(events[answer].t, events[request].t + 0.5, 1e-3) << "half a second of game time";
        EXPECT_EQ(events[answer].params, "{\"bundleid\":\"" + std::to_string(*c.height) + "\"}");
        bool stored = false, squeezed = false;
        // Starts at the answer, so a stored height or a scale logged earlier does not count. The
        // two may come in either order.
        for (int i = answer; i < static_cast<int>(events.size()); ++i) {
            stored |= events[i].type == "setting" && events[i].key == "adData" &&
                      events[i].value == std::to_string(*c.height);
            squeezed |= events[i].type == "log" && events[i].text == c.scale;
        }
        EXPECT_TRUE(stored);
        EXPECT_TRUE(squeezed);
        // find() returns -1 when there is no such event, which is below answer, so a missing
        // hideAd fails here as well.
        EXPECT_GT(find(events, "send", "hideAd", answer), answer) << "the bridge hides the banner on its height";
    }
}

TEST_F(AndroidSideProgramTest, NativeLinesAreTextsFromTheAndroidSide) {
    // No banner answers, so the only height is the one the script hands in.
    Run r = run("--banner 0 --scene MainMenu --trace trace.jsonl " +
                script(kToTheBanner +
                       "native {\"calling_method_name\":\"returnFromBanner\",\"calling_method_params\":"
                       "{\"bundleid\":\"50\"}}\n"
                       "native not json\n"
                       "wait 0.5\n"
                       "shot after.png\n"));
    EXPECT_EQ(r.status, 0) << r.err;
    // The text "not json" is the sixth line of the script, so the 1 in the message counts lines
    // within the text handed over, not within the script.
    EXPECT_NE(r.err.find("error: on line 1: "), std::string::npos) << r.err;
    EXPECT_TRUE(fs::exists(out / "after.png")) << "the run goes on after the bad text";
    const auto events = trace();
    const int answer = find(events, "receive", "returnFromBanner");
    ASSERT_GE(answer, 0);
    bool stored = false;
    for (int i = answer; i < static_cast<int>(events.size()); ++i)
        stored |= events[i].type == "setting" && events[i].key == "adData" && events[i].value == "50";
    EXPECT_TRUE(stored);
    bool badTextRecorded = false;
    // The raw text is kept in the trace even though it could not be parsed, so a bad message can
    // still be traced afterwards.
    for (const Event& e : events) badTextRecorded |= e.type == "receive" && e.text == "not json";
    EXPECT_TRUE(badTextRecorded);
}

TEST_F(AndroidSideProgramTest, BadAdOptionsStopTheRunWithStatus2) {
    struct Case {
        const char* args;
        const char* message;
    };
    // -1 and 8193 lie just outside the allowed range, whose ends 0 and 8192 are accepted in the
    // next test. "nan" is refused although the usual number parsers read it as a floating-point
    // value.
    const Case cases[] = {
        {"--banner -1", "--banner needs a whole number of pixels from 0 to 8192, not '-1'"},
        {"--banner 8193", "--banner needs a whole number of pixels from 0 to 8192, not '8193'"},
        {"--banner 1.5", "--banner needs a whole number of pixels from 0 to 8192, not '1.5'"},
        {"--banner", "--banner needs a value"},
        {"--interstitial soon", "--interstitial needs a number of seconds, not 'soon'"},
        {"--interstitial nan", "--interstitial needs a number of seconds, not 'nan'"},
        {"--interstitial", "--interstitial needs a value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        Run r = run(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("[--banner PX]"), std::string::npos) << "with the usage line";
        // The options are checked before the settings are opened, so a refused run leaves no
        // database. The folder is shared by all cases, so one that did create the file would fail
        // the later ones too.
        EXPECT_FALSE(fs::exists(out / "data" / "settings.db"));
    }
}

TEST_F(AndroidSideProgramTest, GoodAdOptionsAreTakenAndExplained) {
    // Both ends of the banner's range, and an interstitial time that may be negative or a
    // fraction. The short --seconds makes the run end by itself.
    for (const char* args : {"--banner 0 --interstitial -1", "--banner 8192 --interstitial 0.5"}) {
        SCOPED_TRACE(args);
        EXPECT_EQ(run(std::string(args) + " --seconds 0.2").status, 0);
    }
    // Asked for, the help goes to standard output with status 0. After a bad option the usage line
    // goes to standard error with status 2.
    Run help = run("--help");
    EXPECT_EQ(help.status, 0);
    for (const char* option : {"--banner PX", "--interstitial S"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
}
