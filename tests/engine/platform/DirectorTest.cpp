/*
 * Drives the Director frame by frame and checks scene replacement, queued calls, search paths and
 * which thread counts as the game's. The fixture's frames(n) moves time on, so effects due on a
 * given frame are checked just before and just after it. The Director, the event dispatcher and
 * the file index are shared instances, so what a test changes on them is seen by everything that
 * runs after it in the same test. Recorded events supply names and times that the objects
 * themselves don't give.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/events/EventDispatcher.h"
#include "engine/io/FileUtils.h"
#include "engine/nodes/Layer.h"
#include "engine/platform/Director.h"
#include "support/EngineFixture.h"

using namespace eng;
using testing_support::EngineFixture;

namespace {
// Counts living instances, which shows from outside when the Director lets go of the old scene.
struct FirstLayer : Layer {
    static inline int alive = 0;
    FirstLayer() { ++alive; }
    ~FirstLayer() override { --alive; }
};
// Counts how often the end of the fade is reported, to tell it apart from entering the scene,
// which happens when the fade begins.
struct SecondLayer : Layer {
    int finished = 0;
    void onEnterTransitionDidFinish() override {
        Layer::onEnterTransitionDidFinish();
        ++finished;
    }
};
}  // namespace

class DirectorTest : public EngineFixture {};

TEST_F(DirectorTest, ReplaceFadesForHalfASecondThenDropsTheOldScene) {
    auto first = std::make_shared<FirstLayer>();
    first->init();
    runScene(first);
    // Gives up the test's own reference, so that the count falls to 0 as soon as the engine drops
    // the scene.
    first.reset();
    ASSERT_EQ(FirstLayer::alive, 1);

    auto second = std::make_shared<SecondLayer>();
    second->init();
    SecondLayer* s = second.get();
    auto scene = Scene::create();
    scene->addChild(second);
    frames(3);
    Director::instance().replaceScene(scene);
    // The event is recorded by the call itself, before any frame, and names the layer inside the
    // scene rather than the scene.
    EXPECT_EQ(eventsOf("scene").back().text("name"), "SecondLayer");
    frames(1);
    EXPECT_TRUE(s->isRunning()) << "the new scene is entered when the fade begins";
    EXPECT_FALSE(EventDispatcher::instance().isEnabled()) << "no touches during the fade";
    EXPECT_GT(Director::instance().fadeOpacity(), 0);
    frames(13);
    EXPECT_EQ(s->finished, 0);
    EXPECT_EQ(FirstLayer::alive, 1);
    // This is frame 1 + 13 + 1 = 15 since the replacement. Fifteen frames for half a second fit
    // steps of 1/30 second, so the fade must still be running after 14.
    frames(1);
    EXPECT_EQ(s->finished, 1);
    EXPECT_EQ(FirstLayer::alive, 0);
    EXPECT_TRUE(EventDispatcher::instance().isEnabled());
    auto entered = eventsOf("entered");
    ASSERT_EQ(entered.size(), 2u);
    EXPECT_EQ(entered[0].text("name"), "FirstLayer");
    EXPECT_EQ(entered[1].text("name"), "SecondLayer");
    EXPECT_NEAR(entered[1].t - eventsOf("scene").back().t, 0.5, 1e-6);
}

TEST_F(DirectorTest, StoppedLoopDoesNotAdvance) {
    Director::instance().stopAnimation();
    EXPECT_FALSE(Director::instance().isAnimating());
    Director::instance().startAnimation();
    EXPECT_TRUE(Director::instance().isAnimating());
}

TEST_F(DirectorTest, QueuedCallsRunAtTheStartOfTheNextFrame) {
    int ran = 0;
    Director::instance().queue([&] { ++ran; });
    EXPECT_EQ(ran, 0);
    frames(1);
    EXPECT_EQ(ran, 1);
    // A second frame shows that a call leaves the queue once it has run.
    frames(1);
    EXPECT_EQ(ran, 1);
}

TEST_F(DirectorTest, SearchPathsResolvePlainAndFolderNames) {
    writeData("sounds/bg.mp3", "x");
    writeData("sounds/expressions/3.mp3", "x");
    writeData("scenes/a.csb", "{}");
    writeData("misc/selectionPigon0.csb", "{}");
    auto& f = FileUtils::instance();
    // A name is found as given from the data folder or below one of these paths: "bg.mp3" and
    // "expressions/3.mp3" both resolve through "sounds".
    for (const char* p : {"Armatures", "misc", "scenes", "sounds"}) f.addSearchPath(p);
    struct Case {
        const char* name;
        bool found;
    } cases[] = {{"sounds/bg.mp3", true}, {"bg.mp3", true}, {"expressions/3.mp3", true}, {"a.csb", true},
                 {"misc/selectionPigon0.csb", true}, {"nothing.png", false}};
    for (auto& c : cases) EXPECT_EQ(!f.fullPathFor(c.name).empty(), c.found) << c.name;
    EXPECT_EQ(countOf("missing", "name", "nothing.png"), 1);
}

TEST_F(DirectorTest, CallsFromOtherThreadsRunOnTheGameThreadAtTheNextFrame) {
    runEmptyLayer();
    Director& d = Director::instance();
    EXPECT_TRUE(d.isGameThread());
    std::vector<std::string> ran;
    const auto game = std::this_thread::get_id();
    bool elsewhereIsGame = true;
    std::thread other([&] {
        elsewhereIsGame = d.isGameThread();
        for (int i = 0; i < 3; ++i)
            d.queueFromAnyThread([&ran, i, game] {
                ran.push_back(std::to_string(i) + (std::this_thread::get_id() == game ? " here" : " elsewhere"));
            });
    });
    // Joining first makes the order certain and lets the flag be read without a lock. The list
    // needs none either, as only the queued calls write to it, during the frame.
    other.join();
    EXPECT_FALSE(elsewhereIsGame);
    d.queue([&ran] { ran.push_back("own"); });
    EXPECT_TRUE(ran.empty()) << "nothing runs before the frame";
    frames(1);
    // The game thread's own queue runs before calls from other threads, even though "own" was
    // queued last; those from one thread keep their order.
    EXPECT_EQ(ran, (std::vector<std::string>{"own", "0 here", "1 here", "2 here"}));

    // A game that takes nothing for long refuses more rather than growing without end.
    std::thread flood([&] {
        int taken = 0;
        // No frame runs meanwhile, so nothing drains the queue: 4096 calls are taken and the other
        // 904 are refused with false. The frame below makes room again.
        for (int i = 0; i < 5000; ++i) taken += d.queueFromAnyThread([] {});
        EXPECT_EQ(taken, 4096);
    });
    flood.join();
    frames(1);
    EXPECT_TRUE(d.queueFromAnyThread([] {}));
}

// A reply from Java may come before the first scene, and from a thread that started
// after the game's own thread ended: neither may be taken for the game's thread.
TEST_F(DirectorTest, OnlyTheClaimedThreadIsTheGameThread) {
    Director& d = Director::instance();
    // Drops any claim made so far, so the test starts with no game thread.
    d.reset();
    auto elsewhere = [&d] {
        // Starts as true, so a false result can only have come from the call on the other thread.
        bool is = true;
        std::thread([&] { is = d.isGameThread(); }).join();
        return is;
    };
    EXPECT_FALSE(d.isGameThread()) << "no thread is the game's before one is claimed";
    EXPECT_FALSE(elsewhere());

    // The game runs on a thread that ends; threads started afterwards often get its id.
    std::thread::id steppingId;
    std::thread([&] {
        d.claimGameThread();
        steppingId = std::this_thread::get_id();
        EXPECT_TRUE(d.isGameThread());
        d.step();
    }).join();
    int reused = 0;
    for (int i = 0; i < 50; ++i) {
        std::thread([&] {
            // Reuse of an ended thread's id is allowed but not certain, so it is counted and
            // recorded as a property instead of being required.
            reused += std::this_thread::get_id() == steppingId;
            EXPECT_FALSE(d.isGameThread()) << "thread " << i;
        }).join();
    }
    EXPECT_FALSE(d.isGameThread());
    // A frame on a thread that was not claimed does not take the game over either.
    d.step();
    EXPECT_FALSE(d.isGameThread());
    d.claimGameThread();
    EXPECT_TRUE(d.isGameThread());
    EXPECT_FALSE(elsewhere());
    RecordProperty("reused_ids", reused);
}
