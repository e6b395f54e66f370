/*
 * Checks how one trace event is written as a line of JSON, and how the recorder behaves when its
 * reader drops old events. The first test builds events by hand and never touches the recorder.
 * The second drives the singleton behind instance(), so it clears it at both ends and puts the
 * sink and the keep flag back for tests that run later in the process.
 */
#include <gtest/gtest.h>
#include <jansson.h>

#include "engine/base/Trace.h"

using eng::TraceEvent;

TEST(TraceLine, EveryLineIsValidJsonInValidUtf8) {
    // Each byte that cannot be part of a valid character becomes its own U+FFFD (EF BF BD): the
    // three bytes E0 80 AF give three of them, and x E2 82 gives the x and two.
    struct Case {
        const char* what;
        std::string text;
        std::string json;  // the field as the line writes it
    } cases[] = {
        {"plain", "ok", R"("ok")"},
        {"valid multi-byte kept", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\""},
        {"byte 0xFF", "a\xFF" "b", "\"a\xEF\xBF\xBD" "b\""},
        {"stray continuation", "\x80", "\"\xEF\xBF\xBD\""},
        {"cut short at the end", "x\xE2\x82", "\"x\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"overlong slash", "\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"overlong three bytes", "\xE0\x80\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"surrogate", "\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"controls escaped", std::string("\x01\n\"\\", 4), R"("\u0001\n\"\\")"},
        {"NUL escaped", std::string("a\0b", 3), R"("a\u0000b")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Keys are written the same way (a reader's parser may not take a NUL in a key).
        const bool keyed = c.text.find('\0') == std::string::npos;
        TraceEvent e{0, "receive", {{"text", c.text}}};
        if (keyed) e.fields.emplace_back(c.text, std::string("key"));
        const std::string line = e.toJsonLine();
        EXPECT_EQ(line, "{\"t\":0.0000,\"type\":\"receive\",\"text\":" + c.json +
                            (keyed ? "," + c.json + ":\"key\"}" : std::string("}")));
        json_error_t err;
        json_t* parsed = json_loads(line.c_str(), JSON_ALLOW_NUL, &err);
        EXPECT_TRUE(json_is_object(parsed)) << err.text;
        json_decref(parsed);
    }
}

// A reader that lets old events go keeps memory flat, and event numbers, finds and
// the file's stream go on as if everything were kept.
TEST(TraceMemory, EventsLetGoKeepTheirNumbersAndMemoryStaysFlat) {
    auto& trace = eng::Trace::instance();
    trace.clear();
    std::size_t streamed = 0;
    trace.setSink([&](const TraceEvent&) { ++streamed; });
    std::size_t capacity = 0;
    for (int i = 0; i < 20000; ++i) {
        trace.record("log", {{"text", std::to_string(i)}});
        trace.forgetBefore(trace.recorded() - 10);  // the reader still looks at the last 10
        if (i == 5000) capacity = trace.events().capacity();
        // The slack of 256 lets forgetBefore drop events in batches instead of at each call.
        ASSERT_LE(trace.events().size(), 10u + 256u);
    }
    EXPECT_EQ(trace.events().capacity(), capacity) << "nothing grows once the game runs";
    EXPECT_EQ(streamed, 20000u);
    EXPECT_EQ(trace.recorded(), 20000u);
    EXPECT_EQ(trace.find("log", {{"text", "19995"}}, 0), 19995u);
    EXPECT_EQ(trace.find("log", {{"text", "3"}}, 0), eng::Trace::npos) << "let go";
    // find() answers with an event's number since the last clear, while events() holds just the
    // kept ones, so firstKept() must be subtracted to get the index.
    EXPECT_EQ(trace.events()[trace.find("log", {{"text", "19999"}}, 19990) - trace.firstKept()].text("text"), "19999");

    trace.setSink(nullptr);
    trace.setKeep(false);
    trace.record("log", {{"text", "unkept"}});
    EXPECT_EQ(trace.recorded(), 20000u) << "neither kept nor streamed: not recorded";
    trace.setKeep(true);
    trace.clear();
    EXPECT_EQ(trace.recorded(), 0u);
}
