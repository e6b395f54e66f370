/*
 * Checks that the lines ScriptWriter produces mean the same when InputScript parses them again.
 * Each test writes a line, reads it back through the shared helper and compares the resulting
 * command with what went in.
 */
#include <gtest/gtest.h>

#include <string>

#include "hosts/desktop/InputScript.h"
#include "hosts/desktop/ScriptPlayer.h"
#include "hosts/desktop/ScriptWriter.h"

namespace {

// Expects a line that parses. If none comes out, an empty command is returned, so the caller's
// checks fail without indexing an empty list.
ScriptCommand read(const std::string& line) {
    InputScript s;
    std::string error;
    EXPECT_TRUE(InputScript::parse(line, "written", s, error)) << line << ": " << error;
    return s.commands().empty() ? ScriptCommand{} : s.commands()[0];
}

}  // namespace

TEST(ScriptWriterTest, WaitsReadBackAsTheFramesWritten) {
    // Tries each count up to 1000, then strides of 997, which vary the fraction of a second.
    for (std::int64_t frames = 0; frames <= 100000; frames += frames < 1000 ? 1 : 997) {
        const ScriptCommand c = read(ScriptWriter::wait(frames));
        ASSERT_EQ(ScriptPlayer::framesFor(c.seconds), frames) << ScriptWriter::wait(frames);
    }
}

TEST(ScriptWriterTest, PointsReadBackAsWritten) {
    struct Case {
        std::string line;
        const char* text;
        eng::Vec2 at;
    };
    const Case cases[] = {
        {ScriptWriter::tap({120, 80}), "tap 120 80", {120, 80}},
        {ScriptWriter::down({0.5f, 639.25f}), "down 0.5 639.25", {0.5f, 639.25f}},
        {ScriptWriter::move({-40, 700}), "move -40 700", {-40, 700}},
        {ScriptWriter::up({-0.001f, 3}), "up 0 3", {0, 3}},
        // The farthest a script may name: what it reads is written back and read again.
        {ScriptWriter::tap(read("tap 100000 -100000").point), "tap 100000 -100000", {100000, -100000}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.line, c.text);
        const ScriptCommand cmd = read(c.line);
        EXPECT_EQ(cmd.point.x, c.at.x) << c.line;
        EXPECT_EQ(cmd.point.y, c.at.y) << c.line;
    }
    EXPECT_EQ(read(ScriptWriter::keyBack()).name(), "key");
}
