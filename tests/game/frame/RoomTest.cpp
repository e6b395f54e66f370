// The room of chapters 4 to 7 and the girl who idles in it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Trace.h"
#include "engine/io/CSLoader.h"
#include "game/frame/GirlIdle.h"
#include "game/frame/RoomDecorations.h"
#include "support/EngineFixture.h"

using namespace eng;
using testing_support::EngineFixture;

namespace {
// One step at 30 frames a second: a timed event may land up to a frame late, and the tests add
// 1e-6 for rounding.
constexpr double kFrame = 1.0 / 30;

/// A timeline file with the named animations (ten frames each, no tracks).
std::string timelineFile(const std::vector<std::string>& anims) {
    std::string list;
    // The comma goes before every entry but the first, so {"anim", "dance"} gives two objects with
    // one comma between them and the JSON stays valid.
    for (const auto& a : anims)
        list += (list.empty() ? "" : ",") + std::string(R"({"name": ")") + a + R"(", "from": 0, "to": 10, "tracks": []})";
    return R"({"fps": 60, "root": {"type": "Node", "name": "root"}, "animations": [)" + list + "]}";
}
}  // namespace

class RoomTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        layer = runEmptyLayer();
        auto r = Node::create();
        root = r.get();
        layer->addChild(r);
        // Taken last, once the layer is running, so plays() reports seconds from the end of the
        // set-up and not from the start of the trace.
        start = Trace::instance().now();
    }
    // The name must be set for the code under test to find the node. The root owns it, so the raw
    // pointer holds as long as the node stays attached.
    Node* add(const std::string& name) {
        auto n = Node::create();
        n->setName(name);
        Node* raw = n.get();
        root->addChild(n);
        return raw;
    }
    /// When (from the start) each animation of `file` was played, in order.
    std::vector<std::pair<std::string, double>> plays(const std::string& file) const {
        std::vector<std::pair<std::string, double>> out;
        // Filtering by file keeps apart timelines that share an animation name, and the trace's
        // order is kept.
        for (const auto& e : eventsOf("timeline"))
            if (e.text("file") == file) out.emplace_back(e.text("anim"), e.t - start);
        return out;
    }

    Node* layer = nullptr;
    Node* root = nullptr;
    double start = 0;
};

TEST_F(RoomTest, EveryDecorationRunsItsOwnLoopAndThePigeonFliesLeftAndJumpsBack) {
    // Only this file names its animation "anim1", so the counts by animation below separate its
    // three players from the five that play "anim". No file is written for curtains 4 and 5, as
    // they share this one.
    writeData("curtain1.csb", timelineFile({"anim1"}));
    for (const char* f : {"curtain2.csb", "curtain3.csb", "vace1.csb", "vace2.csb", "vace3.csb"})
        writeData(f, timelineFile({"anim"}));
    writeData("pigeon.csb", timelineFile({"fly"}));
    for (const char* n : {"curtain1", "curtain2", "curtain3", "curtain4", "curtain5", "vace1", "vace2", "vace3"}) add(n);
    Node* pigeon = add("pigeon");
    pigeon->setPosition(600, 500);

    RoomDecorations::start(root);
    EXPECT_EQ(countOf("timeline", "file", "curtain1.csb"), 3) << "curtains 1, 4 and 5, each its own timeline";
    EXPECT_EQ(countOf("timeline", "anim", "anim1"), 3);
    EXPECT_EQ(countOf("timeline", "anim", "anim"), 5) << "curtains 2 and 3 and the three vases";
    EXPECT_EQ(countOf("timeline", "anim", "fly"), 1);
    for (const auto& e : eventsOf("timeline")) EXPECT_EQ(e.text("loop"), "true") << e.text("file");
    EXPECT_EQ(countOf("missing"), 0);

    // 150 points in 5 s is 30 a second, so 2.5 s gives 600 - 75 = 525. One frame moves it 1 point,
    // hence the tolerance of 1.01.
    seconds(2.5);
    EXPECT_NEAR(pigeon->getPosition().x, 525, 1.01) << "75 points of 150 after half of 5 s";
    // At 5 s a pigeon that turned round and flew back would still be near 450; being near 600
    // proves the jump.
    seconds(2.5);
    EXPECT_NEAR(pigeon->getPosition().x, 600, 1.01) << "back where it started";
    EXPECT_FLOAT_EQ(pigeon->getPosition().y, 500);
    seconds(2.5);
    EXPECT_NEAR(pigeon->getPosition().x, 525, 1.01) << "and again";
}

TEST_F(RoomTest, FrontGirlIdlesInCyclesOfSevenAndAHalfSeconds) {
    writeData("girl1SkeletonScene4.csb", timelineFile({"anim1", "curlyAnim", "breath", "bubble", "smile"}));
    add("girls");
    GirlIdle girl;
    girl.start(layer, root, GirlIdle::kFrontGirl);
    ASSERT_EQ(girl.girl, root->getChildByName("girls"));
    // Just past the second cycle's first beat, at 0.5 + 7.5 = 8.0 s, and well before its next one
    // at 9.0 s, so exactly five plays are expected.
    seconds(8.1);
    const auto got = plays("girl1SkeletonScene4.csb");
    const std::vector<std::pair<std::string, double>> want = {
        {"anim1", 0.5}, {"curlyAnim", 1.5}, {"breath", 3.5}, {"bubble", 5.5}, {"anim1", 8.0}};
    // Must stop the test on a mismatch, since the loop indexes both lists by the same i.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].first, want[i].first);
        EXPECT_NEAR(got[i].second, want[i].second, kFrame + 1e-6) << want[i].first;
    }
    for (const auto& e : eventsOf("timeline")) EXPECT_EQ(e.text("loop"), "false") << "each beat plays once";

    // No time passes between this call and the check, so the smile has to be played at once,
    // outside the idle cycle, to be the last entry.
    girl.smile();
    EXPECT_EQ(plays("girl1SkeletonScene4.csb").back().first, "smile");
}

TEST_F(RoomTest, BackGirlIdlesInCyclesOfThreeAndAHalfSecondsWithHerOwnBeats) {
    writeData("girl2Skeleton.csb", timelineFile({"anim", "dance"}));
    add("girl");
    GirlIdle girl;
    girl.start(layer, root, GirlIdle::kBackGirl);
    // Covers two whole rounds: 0.5 and 2.5 s, then both 3.5 s later at 4.0 and 6.0 s. The next
    // beat would come at 7.5 s.
    seconds(6.1);
    const auto got = plays("girl2Skeleton.csb");
    const std::vector<std::pair<std::string, double>> want = {{"anim", 0.5}, {"dance", 2.5}, {"anim", 4.0}, {"dance", 6.0}};
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].first, want[i].first);
        EXPECT_NEAR(got[i].second, want[i].second, kFrame + 1e-6) << want[i].first;
    }
}
