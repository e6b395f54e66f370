#include <gtest/gtest.h>

#include <fstream>

#include "hosts/desktop/InputScript.h"

using Kind = ScriptCommand::Kind;

namespace {

InputScript parsed(const std::string& text) {
    InputScript s;
    std::string error;
    EXPECT_TRUE(InputScript::parse(text, "s.script", s, error)) << error;
    return s;
}

}  // namespace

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
    EXPECT_EQ(c[0].kind, Kind::Wait);
    EXPECT_EQ(c[0].line, 3);
    EXPECT_DOUBLE_EQ(c[0].seconds, 1.5);
    EXPECT_EQ(c[1].kind, Kind::Down);
    EXPECT_EQ(c[1].point, eng::Vec2(10, 20));
    EXPECT_EQ(c[2].point, eng::Vec2(-5, 0.5f));
    EXPECT_EQ(c[3].kind, Kind::Up);
    EXPECT_EQ(c[4].kind, Kind::Tap);
    EXPECT_EQ(c[4].node, "");
    EXPECT_EQ(c[5].node, "menu/Button_0");
    EXPECT_EQ(c[6].kind, Kind::Drag);
    EXPECT_EQ(c[6].count, 8) << "default number of moves";
    EXPECT_EQ(c[6].target, "hair");
    EXPECT_EQ(c[7].count, 3);
    EXPECT_EQ(c[8].kind, Kind::Rub);
    EXPECT_EQ(c[8].count, 0);
    EXPECT_EQ(c[9].kind, Kind::Hold);
    EXPECT_DOUBLE_EQ(c[9].seconds, 2);
    EXPECT_EQ(c[10].kind, Kind::KeyBack);
    EXPECT_EQ(c[11].kind, Kind::WaitFor);
    EXPECT_EQ(c[11].text, "setting");
    EXPECT_EQ(c[11].fields,
              (std::vector<std::pair<std::string, std::string>>{{"key", "soundState"}, {"value", "false"}}));
    EXPECT_DOUBLE_EQ(c[11].seconds, 5);
    EXPECT_DOUBLE_EQ(c[12].seconds, 60) << "default timeout";
    EXPECT_EQ(c[13].text, "out/demo/#1 shot.png") << "a '#' inside a word is not a comment";
    EXPECT_EQ(c[14].kind, Kind::Native);
    EXPECT_EQ(c[14].text, "{\"name\":\"x\",\"colour\":\"#fff\"}");
    EXPECT_EQ(c[14].line, 17);
}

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
        {"down 1", "'down' needs X Y"},
        {"move 1 2 3", "'move' needs X Y"},
        {"tap", "'tap' needs X Y or @PATH"},
        {"tap Button_0", "'tap' needs X Y or @PATH, not 'Button_0'"},
        {"tap @", "'tap' needs X Y or @PATH, not '@'"},
        {"tap @a//b", "'tap' needs X Y or @PATH, not '@a//b'"},
        {"drag @a", "'drag' needs @FROM @TO [N]"},
        {"drag @a b", "'drag' needs @FROM @TO [N]"},
        {"drag @a @b 0", "'drag' needs at least one move"},
        {"drag @a @b 2.5", "'drag' needs @FROM @TO [N], N a whole number"},
        {"rub @a @b", "'rub' needs @FROM @TO N"},
        {"hold @a", "'hold' needs @PATH and a number of seconds"},
        {"key home", "'key' knows only 'key back'"},
        {"waitfor", "'waitfor' needs an event type"},
        {"waitfor scene Splash", "'waitfor' fields are KEY=VALUE, not 'Splash'"},
        {"waitfor scene timeout", "'timeout' needs a number of seconds and comes last"},
        {"waitfor scene timeout 1 name=x", "'timeout' needs a number of seconds and comes last"},
        {"shot", "'shot' needs a file name"},
        {"native   # only a comment", "'native' needs a message"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        InputScript s;
        std::string error;
        EXPECT_FALSE(InputScript::parse(std::string("wait 0\n\n") + c.line + "\nwait 0\n", "s.script", s, error));
        EXPECT_EQ(error, std::string("s.script:3: ") + c.reason);
    }
}

TEST(InputScriptTest, UnreadableFileIsAnError) {
    InputScript s;
    std::string error;
    EXPECT_FALSE(InputScript::load("/nonexistent/x.script", s, error));
    EXPECT_EQ(error, "/nonexistent/x.script: cannot be read");
}

TEST(InputScriptTest, TheDemoScriptParses) {
    InputScript s;
    std::string error;
    EXPECT_TRUE(InputScript::load(BRAIDORA_SOURCE "/scripts/demo.script", s, error)) << error;
    EXPECT_FALSE(s.commands().empty());
}
