/*
 * Checks that a trace file opened late still receives the events recorded before it, then each new
 * one as a JSON line until the TraceFile is destroyed. Both tests record through the one shared
 * Trace, so a sink must detach when its file goes away or fails to open.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Trace.h"
#include "hosts/desktop/TraceFile.h"
#include "support/EngineFixture.h"

using testing_support::EngineFixture;

class TraceFileTest : public EngineFixture {
protected:
    std::vector<std::string> lines(const std::string& path) {
        std::ifstream in(path);
        std::vector<std::string> out;
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }
};

TEST_F(TraceFileTest, WritesEventsFromBeforeItOpenedThenStreamsTheRest) {
    auto& trace = eng::Trace::instance();
    trace.record("early", {{"n", std::int64_t(1)}});
    // Neither folder is created here, so open has to make them itself.
    std::string path = (dir / "deep" / "folder" / "trace.jsonl").string();
    {
        TraceFile file;
        std::string why;
        ASSERT_TRUE(file.open(path, why)) << why;
        trace.setNow(1.5);
        trace.record("late", {{"text", std::string("a \"quoted\" word")}});
    }
    trace.record("after", {});
    EXPECT_EQ(lines(path), (std::vector<std::string>{R"({"t":0.0000,"type":"early","n":1})",
                                                     R"({"t":1.5000,"type":"late","text":"a \"quoted\" word"})"}));
}

TEST_F(TraceFileTest, FileThatCannotBeCreatedIsReported) {
    TraceFile file;
    std::string why;
    // A regular file stands where the path needs a folder, so creating the trace beneath it must
    // fail.
    std::ofstream(dir / "plain") << "x";
    EXPECT_FALSE(file.open((dir / "plain" / "trace.jsonl").string(), why));
    EXPECT_FALSE(why.empty());
    eng::Trace::instance().record("still", {});  // no sink left behind
}
