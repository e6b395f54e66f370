#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/Clock.h"
#include "engine/events/EventDispatcher.h"
#include "engine/nodes/Layer.h"
#include "engine/platform/Director.h"
#include "hosts/desktop/ScriptPlayer.h"
#include "support/EngineFixture.h"

using namespace eng;
using testing_support::EngineFixture;

class ScriptPlayerTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        layer = runEmptyLayer();
        TouchListener t;
        t.onBegan = [this](Touch& touch) {
            note("began", touch.location);
            return true;
        };
        t.onMoved = [this](Touch& touch) { note("moved", touch.location); };
        t.onEnded = [this](Touch& touch) { note("ended", touch.location); };
        EventDispatcher::instance().addTouch(t, layer);
        KeyListener k;
        k.onKeyReleased = [this](KeyCode code) {
            if (code == KeyCode::Back) note("back", {});
        };
        EventDispatcher::instance().addKey(k, layer);
    }

    /// A 40 x 40 node centred on `centre`, below `parent` (the layer by default).
    Node* box(const std::string& name, Vec2 centre, Node* parent = nullptr) {
        auto n = Node::create();
        n->setName(name);
        n->setContentSize({40, 40});
        n->setAnchorPoint({0.5f, 0.5f});
        n->setPosition(centre);
        Node* raw = n.get();
        (parent ? parent : layer)->addChild(n);
        return raw;
    }

    void note(const std::string& what, Vec2 p) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "%s %g,%g @%llu", what.c_str(), p.x, p.y,
                      static_cast<unsigned long long>(Clock::frame()));
        seen.push_back(buf);
    }

    /// Plays the script as the host does: feed, then one frame, until it ends.
    ScriptPlayer::Status play(const std::string& text) {
        InputScript script;
        std::string error;
        EXPECT_TRUE(InputScript::parse(text, "t.script", script, error)) << error;
        ScriptPlayer player(script, hooks, [this](const std::string& file, std::string& why) {
            shots.push_back(file);
            why = "the disk is full";
            return shotsSucceed;
        });
        for (int frame = 0; frame < 10000; ++frame) {
            auto status = player.feed();
            if (status != ScriptPlayer::Status::Running) {
                error_ = player.error();
                return status;
            }
            Director::instance().step();
        }
        ADD_FAILURE() << "the script never ended";
        return ScriptPlayer::Status::Failed;
    }

    Node* layer = nullptr;
    HostHooks hooks;
    std::vector<std::string> seen, shots;
    bool shotsSucceed = true;
    std::string error_;
};

TEST_F(ScriptPlayerTest, TapsReachTheTouchHandlerOneEventAFrame) {
    box("Button_0", {300, 200});
    ASSERT_EQ(play("tap 100 200\ntap @Button_0\n"), ScriptPlayer::Status::Finished);
    EXPECT_EQ(seen, (std::vector<std::string>{"began 100,200 @0", "ended 100,200 @1", "began 300,200 @2",
                                              "ended 300,200 @3"}));
}

TEST_F(ScriptPlayerTest, WaitAndHoldLetTheirTimePass) {
    box("hand", {300, 200});
    ASSERT_EQ(play("wait 1\nhold @hand 0.5\nkey back\n"), ScriptPlayer::Status::Finished);
    EXPECT_EQ(seen, (std::vector<std::string>{"began 300,200 @30", "ended 300,200 @45", "back 0,0 @46"}));
}

TEST_F(ScriptPlayerTest, DragMovesAlongTheLineAndLandsOnTheTarget) {
    box("brush", {100, 100});
    Node* target = box("hair", {300, 200});
    target->setVisible(false);  // a drop area may be invisible
    ASSERT_EQ(play("drag @brush @hair 4\n"), ScriptPlayer::Status::Finished);
    EXPECT_EQ(seen, (std::vector<std::string>{"began 100,100 @0", "moved 150,125 @1", "moved 200,150 @2",
                                              "moved 250,175 @3", "moved 300,200 @4", "ended 300,200 @5"}));
}

TEST_F(ScriptPlayerTest, RubGoesToTheTargetThenBackAndForthOnIt) {
    box("sponge", {100, 100});
    box("face", {500, 300});
    ASSERT_EQ(play("rub @sponge @face 3\n"), ScriptPlayer::Status::Finished);
    EXPECT_EQ(seen, (std::vector<std::string>{"began 100,100 @0", "moved 200,150 @1", "moved 300,200 @2",
                                              "moved 400,250 @3", "moved 500,300 @4", "moved 502,302 @5",
                                              "moved 500,300 @6", "moved 502,302 @7", "ended 502,302 @8"}));
}

TEST_F(ScriptPlayerTest, PathSegmentsAreSearchedBelowTheOneBefore) {
    Node* left = box("left", {100, 100});
    Node* right = box("right", {600, 100});
    box("item", {20, 20}, left);   // centred on its parent: (100, 100)
    box("item", {20, 20}, right);  // (600, 100)
    ASSERT_EQ(play("tap @right/item\ntap @item\n"), ScriptPlayer::Status::Finished);
    EXPECT_EQ(seen, (std::vector<std::string>{"began 600,100 @0", "ended 600,100 @1", "began 100,100 @2",
                                              "ended 100,100 @3"}))
        << "a bare name is the first found depth-first";
}

TEST_F(ScriptPlayerTest, NodeIsLookedUpWhenItsCommandStarts) {
    layer->runAction(act::sequence({act::wait(0.5), act::call([this] { box("late", {200, 200}); })}));
    ASSERT_EQ(play("wait 1\ntap @late\n"), ScriptPlayer::Status::Finished);
    EXPECT_EQ(seen.front(), "began 200,200 @30");
}

TEST_F(ScriptPlayerTest, WaitForLetsFramesPassUntilTheEventIsRecorded) {
    layer->runAction(act::sequence({act::wait(0.5), act::call([] {
                                        Trace::instance().record("ping", {{"n", std::int64_t(2)}});
                                    }),
                                    act::wait(0.5), act::call([] {
                                        Trace::instance().record("ping", {{"n", std::int64_t(3)}});
                                    })}));
    ASSERT_EQ(play("waitfor ping n=3 timeout 2\ntap 10 10\n"), ScriptPlayer::Status::Finished);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), "began 10,10 @30");
}

TEST_F(ScriptPlayerTest, WaitForOnlySeesEventsRecordedAfterItBegan) {
    Trace::instance().record("ping", {{"n", std::int64_t(1)}});
    EXPECT_EQ(play("waitfor ping timeout 0.5\n"), ScriptPlayer::Status::Failed);
    EXPECT_EQ(error_, "t.script:1: no event 'ping' within 0.5 s");
    EXPECT_EQ(Clock::frame(), 15u) << "it waited its whole timeout";
}

TEST_F(ScriptPlayerTest, CommandsThatCannotBeCarriedOutFailWithTheirLine) {
    Node* hidden = box("hidden", {100, 100});
    hidden->setVisible(false);
    Node* group = box("group", {300, 300});
    box("inside", {20, 20}, group);
    group->setVisible(false);
    box("far", {1200, 100});
    box("dropArea", {500, 500})->setVisible(false);
    struct Case {
        const char* script;
        const char* error;
    };
    const Case cases[] = {
        {"wait 0\ntap @nowhere", "t.script:2: no node @nowhere on the screen"},
        {"tap @group/nowhere", "t.script:1: no node @group/nowhere on the screen"},
        {"tap @hidden", "t.script:1: node @hidden is hidden"},
        {"hold @inside 1", "t.script:1: node @inside is hidden"},
        {"drag @dropArea @group", "t.script:1: node @dropArea is hidden"},
        {"tap @far", "t.script:1: node @far is off the screen at (1200.0, 100.0)"},
        {"rub @group @far 2", "t.script:1: node @group is hidden"},
        {"native {\"name\":\"x\"}", "t.script:1: no native side"},
        {"shot out/a.png", "t.script:1: cannot save shot out/a.png: the disk is full"},
    };
    shotsSucceed = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        seen.clear();
        EXPECT_EQ(play(c.script), ScriptPlayer::Status::Failed);
        EXPECT_EQ(error_, c.error);
        EXPECT_TRUE(seen.empty()) << "nothing of a failed command is played";
    }
}

TEST_F(ScriptPlayerTest, NativeLinesAndShotsGoToTheirHooksInOrder) {
    std::vector<std::string> got;
    hooks.native = [&](const std::string& text) {
        got.push_back(text + " @" + std::to_string(Clock::frame()));
    };
    ASSERT_EQ(play("native {\"name\":\"banner\", \"h\": 50}\nshot out/x.png\nnative b\n"),
              ScriptPlayer::Status::Finished);
    EXPECT_EQ(got, (std::vector<std::string>{"{\"name\":\"banner\", \"h\": 50} @0", "b @1"}));
    EXPECT_EQ(shots, std::vector<std::string>{"out/x.png"});
}
