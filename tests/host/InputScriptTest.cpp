/*
 * Checks the script reader: text is parsed line by line into a list of commands, or refused with
 * the name of the source, the line number and a reason. Every command uses the same struct, whose
 * fields change meaning with the verb, and the tests show which ones each verb fills. Loading from
 * a path adds checks on the file itself before its text is parsed. The last tests hold the shipped
 * demo script and the documentation against the code, so they also fail when only those change.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/base/Trace.h"
#include "hosts/desktop/InputScript.h"

namespace {

// Parses text that is meant to be good. EXPECT is used because gtest's ASSERT needs a function
// that returns void; after a failure the script is therefore still returned, and the size checks
// in the callers keep them from indexing commands that are not there.
InputScript parsed(const std::string& text) {
    InputScript s;
    std::string error;
    EXPECT_TRUE(InputScript::parse(text, "s.script", s, error)) << error;
    return s;
}

}  // namespace

// The text has 17 lines, of which the comment and the blank one give no command: 15 are left. One
// line ends in a carriage return and a newline, which must not spoil its last number.
TEST(InputScriptTest, ReadsEveryCommandWithItsLine) {
    InputScript s = parsed(
        "# a comment line\n"
        "\n"
        "wait 1.5   # trailing comment\n"
        "down 10 20\r\n"
        "move -5 0.5\n"
        "up 10 20\n"
        "tap 1 2\n"
        "tap @menu/Button_0\n"
        "drag @brush @hair\n"
        "drag @brush @hair 3\n"
        "rub @sponge @face 0\n"
        "hold @hand 2\n"
        "key back\n"
        "waitfor setting key=soundState value=false timeout 5\n"
        "waitfor entered\n"
        "shot out/demo/#1 shot.png\n"
        "native {\"name\":\"x\",\"colour\":\"#fff\"}\n");
    const auto& c = s.commands();
    ASSERT_EQ(c.size(), 15u);
    EXPECT_EQ(c[0].name(), "wait");
    EXPECT_EQ(c[0].line, 3);
    EXPECT_DOUBLE_EQ(c[0].seconds, 1.5);
    EXPECT_EQ(c[1].name(), "down");
    EXPECT_EQ(c[1].point, eng::Vec2(10, 20));
    EXPECT_EQ(c[2].point, eng::Vec2(-5, 0.5f));
    EXPECT_EQ(c[3].name(), "up");
    EXPECT_EQ(c[4].name(), "tap");
    // An empty node marks a tap given by coordinates; with a path, node holds it without the
    // leading @.
    EXPECT_EQ(c[4].node, "");
    EXPECT_EQ(c[5].node, "menu/Button_0");
    EXPECT_EQ(c[6].name(), "drag");
    EXPECT_EQ(c[6].count, 8) << "default number of moves";
    EXPECT_EQ(c[6].target, "hair");
    EXPECT_EQ(c[7].count, 3);
    EXPECT_EQ(c[8].name(), "rub");
    // A rub may have 0 as its count, while a drag with 0 is refused in the table of bad lines
    // below.
    EXPECT_EQ(c[8].count, 0);
    EXPECT_EQ(c[9].name(), "hold");
    EXPECT_DOUBLE_EQ(c[9].seconds, 2);
    EXPECT_EQ(c[10].name(), "key");
    EXPECT_EQ(c[11].name(), "waitfor");
    EXPECT_EQ(c[11].text, "setting");
    // The pairs keep the order in which they were written. The timeout is no field of the event:
    // it goes to seconds and must not turn up here.
    EXPECT_EQ(c[11].fields,
              (std::vector<std::pair<std::string, std::string>>{{"key", "soundState"}, {"value", "false"}}));
    EXPECT_DOUBLE_EQ(c[11].seconds, 5);
    EXPECT_DOUBLE_EQ(c[12].seconds, 60) << "default timeout";
    EXPECT_EQ(c[13].text, "out/demo/#1 shot.png") << "a '#' inside a word is not a comment";
    EXPECT_EQ(c[14].name(), "native");
    // A native message keeps the rest of its line unchanged, quotes and '#' included; here the '#'
    // follows a quote, not a blank, and so starts no comment.
    EXPECT_EQ(c[14].text, "{\"name\":\"x\",\"colour\":\"#fff\"}");
    EXPECT_EQ(c[14].line, 17);
}

// The quotes hold the value together and are dropped from it. Unquoted, the words after the first
// blank would each have to be a KEY=VALUE pair of their own, and "of" is none.
TEST(InputScriptQuotes, WaitforValueMayHoldBlanksInQuotes) {
    InputScript s;
    std::string error;
    ASSERT_TRUE(InputScript::parse("waitfor log text=\"scale of scene 0.900000\" timeout 2\n", "q.script", s, error))
        << error;
    ASSERT_EQ(s.commands().size(), 1u);
    EXPECT_EQ(s.commands()[0].fields,
              (std::vector<std::pair<std::string, std::string>>{{"text", "scale of scene 0.900000"}}));
    EXPECT_DOUBLE_EQ(s.commands()[0].seconds, 2);
}

// Each row is one bad line and the exact reason, without the file and line in front. Rows close to
// a limit show where it lies: 86401 seconds is one more than a day's 86400, 100000.5 is half a
// point too far, and finger 11 is one past the last. An offset needs both of its numbers or none,
// so "tap @a 1" is refused.
TEST(InputScriptTest, BadLineNamesItsFileAndLine) {
    struct Case {
        const char* line;
        const char* reason;
    };
    const Case cases[] = {
        {"fly 1 2", "unknown command 'fly'"},
        {"wait", "'wait' needs one number of seconds (0 or more)"},
        {"wait -1", "'wait' needs one number of seconds (0 or more)"},
        {"wait 1s", "'wait' needs one number of seconds (0 or more)"},
        {"wait nan", "'wait' needs one number of seconds (0 or more)"},
        {"down 1", "'down' needs X Y (design points, each within 100000 of 0)"},
        {"move 1 2 3", "'move' needs X Y (design points, each within 100000 of 0)"},
        {"tap", "'tap' needs X Y or @PATH (design points, each within 100000 of 0)"},
        {"tap Button_0", "'tap' needs X Y or @PATH, not 'Button_0'"},
        {"tap @", "'tap' needs X Y or @PATH, not '@'"},
        {"tap @a//b", "'tap' needs X Y or @PATH, not '@a//b'"},
        {"tap @a 1", "'tap' needs X Y or @PATH (design points, each within 100000 of 0)"},
        {"tap @a x 1", "'tap @PATH DX DY' needs two numbers after the path (design points, each within 100000 of 0)"},
        {"hold @a 1 2", "'hold' needs @PATH and a number of seconds"},
        {"hold @a 1 2 y", "'hold @PATH S DX DY' needs two numbers after the time (design points, each within 100000 of 0)"},
        // What a float cannot hold would be recorded as "inf", which reads back as nothing.
        {"tap 1e300 1e300", "'tap' needs X Y or @PATH (design points, each within 100000 of 0)"},
        {"down 100000.5 0", "'down' needs X Y (design points, each within 100000 of 0)"},
        {"move 0 -1e6", "'move' needs X Y (design points, each within 100000 of 0)"},
        {"up 1e39 0", "'up' needs X Y (design points, each within 100000 of 0)"},
        {"tap @a 1e300 0", "'tap @PATH DX DY' needs two numbers after the path (design points, each within 100000 of 0)"},
        {"hold @a 1 0 -1e300", "'hold @PATH S DX DY' needs two numbers after the time (design points, each within 100000 of 0)"},
        {"drag @a", "'drag' needs @FROM @TO [N]"},
        {"drag @a b", "'drag' needs @FROM @TO [N]"},
        {"drag @a @b 0", "'drag' needs at least one move"},
        {"drag @a @b 2.5", "'drag' needs @FROM @TO [N], N a whole number"},
        {"rub @a @b", "'rub' needs @FROM @TO N"},
        {"hold @a", "'hold' needs @PATH and a number of seconds"},
        {"hold @a -1", "'hold' needs @PATH and a number of seconds"},
        {"hold @a 1e20", "'1e20' seconds is more than a day of game time"},
        {"wait 1e20", "'1e20' seconds is more than a day of game time"},
        {"wait 86401", "'86401' seconds is more than a day of game time"},
        {"wait inf", "'wait' needs one number of seconds (0 or more)"},
        {"waitfor scene timeout 1e20", "'1e20' seconds is more than a day of game time"},
        {"waitfor scene timeout -1", "'timeout' needs a number of seconds and comes last"},
        {"waitfor sceen name=Splash", "'waitfor' knows no event type 'sceen'"},
        {"tap @a/#x", "'tap' needs X Y or @PATH, not '@a/#x'"},
        {"tap @grid/[lips.png", "'tap' needs X Y or @PATH, not '@grid/[lips.png'"},
        {"drag @a @b/[]", "'drag' needs @FROM @TO [N]"},
        {"waitfor log text=\"open", "a '\"' without its closing '\"'"},
        {"dump", "'dump' needs a file name"},
        {"key home", "'key' knows only 'key back'"},
        {"waitfor", "'waitfor' needs an event type"},
        {"waitfor scene Splash", "'waitfor' fields are KEY=VALUE, not 'Splash'"},
        {"waitfor scene timeout", "'timeout' needs a number of seconds and comes last"},
        {"waitfor scene timeout 1 name=x", "'timeout' needs a number of seconds and comes last"},
        {"shot", "'shot' needs a file name"},
        {"native   # only a comment", "'native' needs a message"},
        {"finger tap 1 2 3", "'finger' needs down, move or up, a finger 0 to 10 and X Y (design points, each within 100000 of 0)"},
        {"finger down 11 2 3", "'finger' needs down, move or up, a finger 0 to 10 and X Y (design points, each within 100000 of 0)"},
        {"finger up -1 2 3", "'finger' needs down, move or up, a finger 0 to 10 and X Y (design points, each within 100000 of 0)"},
        {"finger move 1 2", "'finger' needs down, move or up, a finger 0 to 10 and X Y (design points, each within 100000 of 0)"},
        {"finger up 1 2 1e9", "'finger' needs down, move or up, a finger 0 to 10 and X Y (design points, each within 100000 of 0)"},
        {"background 3", "'background' takes nothing after it"},
        {"foreground", "'foreground' needs the seconds away (0 or more)"},
        {"foreground -2", "'foreground' needs the seconds away (0 or more)"},
        {"foreground 1e20", "'1e20' seconds is more than a day of game time"},
        {"low-memory now", "'low-memory' takes nothing after it"},
        {"device-reset x", "'device-reset' takes nothing after it"},
        {"display 1280", "'display' needs W H in pixels (1 to 16384)"},
        {"display 0 720", "'display' needs W H in pixels (1 to 16384)"},
        {"display 1280 99999", "'display' needs W H in pixels (1 to 16384)"},
        {"display 12.5 720", "'display' needs W H in pixels (1 to 16384)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        InputScript s;
        std::string error;
        // The bad line is put third, behind a good and a blank line, so the number in the error
        // shows that blank lines are counted. The good line after it shows that reading on does
        // not hide the error.
        EXPECT_FALSE(InputScript::parse(std::string("wait 0\n\n") + c.line + "\nwait 0\n", "s.script", s, error));
        EXPECT_EQ(error, std::string("s.script:3: ") + c.reason);
    }
}

// These verbs reuse the common fields: finger keeps its action in text and its number in count,
// foreground keeps the time away in seconds, and display keeps width and height in point although
// they are pixels.
TEST(InputScriptTest, ReadsThePhonesEvents) {
    InputScript s = parsed(
        "finger down 2 100 200.5\n"
        "finger move 0 -3 4\n"
        "finger up 10 1 2\n"
        "background\n"
        "foreground 2.5\n"
        "low-memory\n"
        "device-reset\n"
        "display 1280 720\n");
    const auto& c = s.commands();
    ASSERT_EQ(c.size(), 8u);
    EXPECT_EQ(c[0].name(), "finger");
    EXPECT_EQ(c[0].text, "down");
    EXPECT_EQ(c[0].count, 2);
    EXPECT_EQ(c[0].point, eng::Vec2(100, 200.5f));
    EXPECT_EQ(c[1].text, "move");
    EXPECT_EQ(c[1].count, 0);
    EXPECT_EQ(c[2].text, "up");
    // Ten is the highest finger number accepted, and the 0 above it the lowest.
    EXPECT_EQ(c[2].count, 10);
    EXPECT_EQ(c[3].name(), "background");
    EXPECT_EQ(c[4].name(), "foreground");
    EXPECT_DOUBLE_EQ(c[4].seconds, 2.5);
    EXPECT_EQ(c[5].name(), "low-memory");
    EXPECT_EQ(c[6].name(), "device-reset");
    EXPECT_EQ(c[7].name(), "display");
    EXPECT_EQ(c[7].point, eng::Vec2(1280, 720));
}

// A path element may be a number behind '#', or a picture's name in square brackets. The brackets
// are needed because the name has slashes of its own, which would otherwise split it into several
// elements; they stay in the stored text.
TEST(InputScriptTest, NewPathElementsAndDumpAreRead) {
    InputScript s = parsed("tap @grid/#3\ndrag @[makeUp/girl1/lips/grid/1.png] @face/#0\ndump out/tree.json\n");
    const auto& c = s.commands();
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0].node, "grid/#3");
    EXPECT_EQ(c[1].node, "[makeUp/girl1/lips/grid/1.png]");
    EXPECT_EQ(c[1].target, "face/#0");
    EXPECT_EQ(c[2].name(), "dump");
    EXPECT_EQ(c[2].text, "out/tree.json");
}

TEST(InputScriptTest, NulBytesAreRefusedAndTextCommandsKeepTheirQuotes) {
    InputScript s;
    std::string error;
    // The length is given because a string built from the bare literal would stop at the NUL, and
    // the parser would see only "wait 1".
    EXPECT_FALSE(InputScript::parse(std::string("wait 1\0 2\n", 10), "s.script", s, error));
    EXPECT_EQ(error, "s.script:1: a NUL byte in the line");
    // The 15 characters end with the NUL itself, so one at the very end of a text is noticed too,
    // even in a command that otherwise takes its text as it comes.
    EXPECT_FALSE(InputScript::parse(std::string("native {\"a\":1}\0\n", 15), "s.script", s, error));
    EXPECT_EQ(error, "s.script:1: a NUL byte in the line");
    // A malformed message is something a script may well want to send.
    s = parsed("native {\"name\":\"open\n");
    // The open quote is kept as written, while a waitfor with an unclosed quote is refused.
    EXPECT_EQ(s.commands()[0].text, "{\"name\":\"open");
}

TEST(InputScriptTest, OnlyARegularFileOfSaneSizeIsAScript) {
    // The process id in the name keeps test runs that go on at the same time out of each other's
    // files.
    const auto dir = std::filesystem::temp_directory_path() / ("braidora-script-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "folder.script");
    {
        // The stream lives in a block of its own so that it is closed, and the file complete,
        // before the cases load it.
        std::ofstream big(dir / "big.script", std::ios::binary);
        const std::string line(1023, '#');
        // Each line is 1023 characters and a newline, 1024 bytes. The <= writes one line more than
        // fits: for 4 MiB that is 4097 lines, 1024 bytes too many. All of them are comments, so
        // size is the only reason to refuse the file.
        for (std::size_t i = 0; i <= InputScript::kMaxBytes / 1024; ++i) big << line << '\n';
    }
    struct Case {
        std::string file, error;
    };
    // A folder can be opened on some systems and /dev/zero never ends, so both must be turned away
    // by their kind, before any attempt to read them to the end.
    const Case cases[] = {
        {(dir / "folder.script").string(), (dir / "folder.script").string() + ": is not a regular file"},
        {"/dev/zero", "/dev/zero: is not a regular file"},
        {(dir / "big.script").string(), (dir / "big.script").string() + ": is larger than 4 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        InputScript s;
        std::string error;
        EXPECT_FALSE(InputScript::load(c.file, s, error));
        EXPECT_EQ(error, c.error);
    }
    std::filesystem::remove_all(dir);
}

// A path that does not exist has its own message, apart from the one for things that are not
// regular files.
TEST(InputScriptTest, UnreadableFileIsAnError) {
    InputScript s;
    std::string error;
    EXPECT_FALSE(InputScript::load("/nonexistent/x.script", s, error));
    EXPECT_EQ(error, "/nonexistent/x.script: cannot be read");
}

TEST(InputScriptTest, TheDemoScriptParses) {
    InputScript s;
    std::string error;
    // BRAIDORA_SOURCE must be defined as a string literal, since it is joined to the path by
    // writing the two side by side.
    EXPECT_TRUE(InputScript::load(BRAIDORA_SOURCE "/scripts/demo.script", s, error)) << error;
    EXPECT_FALSE(s.commands().empty());
}

TEST(InputScriptTest, WaitforKnowsEveryEventTypeTheDocsList) {
    // The trace's table in the docs is what script writers read: every type there is
    // one a waitfor may name.
    std::ifstream in(BRAIDORA_SOURCE "/docs/headless.md");
    ASSERT_TRUE(in);
    bool inTable = false;
    int types = 0;
    for (std::string line; std::getline(in, line);) {
        // Every second-level heading sets the flag anew, so the one after the trace's section
        // switches it off and tables further down are not read.
        if (line.rfind("## ", 0) == 0) inTable = line.rfind("## The event trace", 0) == 0;
        if (!inTable || line.rfind("| `", 0) != 0) continue;
        // Starts at the first backtick, behind the bar and the blank, and ends before the next
        // bar, so only the first cell is searched.
        const std::string cell = line.substr(2, line.find(" |", 2) - 2);  // "`music` / `music-stop` / `volume`"
        // Goes from one opening backtick to the next: the inner find gives the closing one, and
        // the search goes on behind it. The cell shown above gives three types: music, music-stop
        // and volume.
        for (std::size_t a = cell.find('`'); a != std::string::npos; a = cell.find('`', cell.find('`', a + 1) + 1)) {
            const std::string type = cell.substr(a + 1, cell.find('`', a + 1) - a - 1);
            EXPECT_TRUE(eng::Trace::isKnownType(type)) << type;
            ++types;
        }
    }
    // Without this count a renamed heading or a changed row layout would leave the loop with
    // nothing to check and the test would pass. A type added to the table needs the number raised.
    EXPECT_EQ(types, 22) << "the whole table was read";
    // A misspelt name must be unknown, or the checks above would also pass with a function that
    // says yes to everything.
    EXPECT_FALSE(eng::Trace::isKnownType("sceen"));
}
