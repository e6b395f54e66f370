/*
 * Plays short input scripts against a live engine scene and checks which touches, keys and hook
 * calls come out, and in which frame. A test builds its nodes, sets the hooks it needs and calls
 * play; listeners on the layer write down what reaches them with the frame number. Clock, trace,
 * dispatcher and director are shared by the whole engine, so a second script in one test carries
 * on from where the first left them. Script times become frames at 30 a second, and the expected
 * numbers rest on that rate and on a clock that starts each test at 0.
 */
#include <gtest/gtest.h>
#include <jansson.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/Clock.h"
#include "engine/events/EventDispatcher.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Director.h"
#include "hosts/desktop/ScriptPlayer.h"
#include "support/EngineFixture.h"

using namespace eng;
using testing_support::EngineFixture;

// Hooks and shotsSucceed have to be set before play is called, since play builds its player from
// them and runs the script to its end before it returns.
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
        // A key has no position, so a release of Back is written down with the point 0,0; other
        // keys leave no entry.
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
        // The raw pointer outlives the local shared pointer because the parent holds the node; it
        // is good for as long as the node stays in the tree.
        Node* raw = n.get();
        (parent ? parent : layer)->addChild(n);
        return raw;
    }

    // Makes one line such as "began 312.5,193 @0". %g drops trailing zeros, so whole coordinates
    // read without a decimal point, and the number after @ is the frame in which the handler ran.
    void note(const std::string& what, Vec2 p) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "%s %g,%g @%llu", what.c_str(), p.x, p.y,
                      static_cast<unsigned long long>(Clock::frame()));
        seen.push_back(buf);
    }

    /// Plays the script as the host does: feed, letting go of the trace what no waitfor
    /// can look at any more, then one frame, until it ends.
    ScriptPlayer::Status play(const std::string& text) {
        InputScript script;
        std::string error;
        EXPECT_TRUE(InputScript::parse(text, "t.script", script, error)) << error;
        // The file name is noted even when the shot is made to fail. The reason is filled in every
        // time, but a test expects to read it only when shotsSucceed is false.
        ScriptPlayer player(script, hooks, [this](const std::string& file, std::string& why) {
            shots.push_back(file);
            why = "the disk is full";
            return shotsSucceed;
        });
        // The cap turns a script that hangs into a test failure. 10000 frames are about 333
        // seconds of game time, so a script played here has to be shorter than that.
        for (int frame = 0; frame < 10000; ++frame) {
            auto status = player.feed();
            // Asked after feed, so the answer fits the command the player has now reached. What
            // the step below records is still there for the next feed.
            Trace::instance().forgetBefore(player.oldestNeeded());
            // No step follows the end, so the clock stays at the frame where the script stopped.
            // The timeout test reads that frame afterwards.
            if (status != ScriptPlayer::Status::Running) {
                error_ = player.error();
                return status;
            }
            Director::instance().step();
        }
        // ADD_FAILURE rather than FAIL, as googletest's fatal macros need a function that returns
        // void. It also fails a test that expected the status Failed.
        ADD_FAILURE() << "the script never ended";
        return ScriptPlayer::Status::Failed;
    }

    Node* layer = nullptr;
    HostHooks hooks;
    std::vector<std::string> seen, shots;
    bool shotsSucceed = true;
    std::string error_;
};

// A tap takes two frames, one for the press and one for the release, and the next command starts
// in the frame after: frames 0 and 1, then 2 and 3.
TEST_F(ScriptPlayerTest, TapsReachTheTouchHandlerOneEventAFrame) {
    box("Button_0", {300, 200});
    ASSERT_EQ(play("tap 100 200\ntap @Button_0\n"), ScriptPlayer::Status::Finished);
    EXPECT_EQ(seen, (std::vector<std::string>{"began 100,200 @0", "ended 100,200 @1", "began 300,200 @2",
                                              "ended 300,200 @3"}));
}

// Finger lines arrive as ordinary touches in frames 0 and 1 and do not show up at the platform
// hook. The other five lines each reach the hook as an SDL event, in frames 2 to 6.
TEST_F(ScriptPlayerTest, APhonesLinesReachThePlatformLayerOneAFrame) {
    std::vector<std::string> events;
    // SDL_Event is a union, so data1 and data2 are read only for a window event, where they carry
    // the display's size. The second argument is the number given after foreground, 2.5 here, and
    // 0 for the other lines.
    hooks.platform = [&](const SDL_Event& e, double away) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%#x %g %d %d @%llu", e.type, away,
                      e.type == SDL_WINDOWEVENT ? e.window.data1 : 0, e.type == SDL_WINDOWEVENT ? e.window.data2 : 0,
                      static_cast<unsigned long long>(Clock::frame()));
        events.push_back(buf);
    };
    ASSERT_EQ(play("finger down 3 10 20\nfinger up 3 10 20\nbackground\nforeground 2.5\nlow-memory\n"
                   "device-reset\ndisplay 1280 720\n"),
              ScriptPlayer::Status::Finished);
    EXPECT_EQ(seen, (std::vector<std::string>{"began 10,20 @0", "ended 10,20 @1"}));
    char expected[5][64];
    std::snprintf(expected[0], 64, "%#x 0 0 0 @2", SDL_APP_WILLENTERBACKGROUND);
    std::snprintf(expected[1], 64, "%#x 2.5 0 0 @3", SDL_APP_DIDENTERFOREGROUND);
    std::snprintf(expected[2], 64, "%#x 0 0 0 @4", SDL_APP_LOWMEMORY);
    std::snprintf(expected[3], 64, "%#x 0 0 0 @5", SDL_RENDER_DEVICE_RESET);
    std::snprintf(expected[4], 64, "%#x 0 1280 720 @6", SDL_WINDOWEVENT);
    EXPECT_EQ(events, (std::vector<std::string>{expected[0], expected[1], expected[2], expected[3], expected[4]}));
}

TEST_F(ScriptPlayerTest, APhonesLineWithNoPlatformLayerFailsItsLine) {
    EXPECT_EQ(play("wait 0\nbackground\n"), ScriptPlayer::Status::Failed);
    EXPECT_EQ(error_, "t.script:2: no platform layer to hand 'background' to");
}

// The offset is added to the node's centre: 300 + 12.5 and 200 - 7 give 312.5,193. For hold the
// duration comes before the offset, and 0.1 s is 3 frames, from 2 to 5.
TEST_F(ScriptPlayerTest, AnOffsetAfterThePathMovesTheFingerFromTheNodesCentre) {
    box("Button_0", {300, 200});
    ASSERT_EQ(play("tap @Button_0 12.5 -7\nhold @Button_0 0.1 -3 4\n"), ScriptPlayer::Status::Finished);
    EXPECT_EQ(seen, (std::vector<std::string>{"began 312.5,193 @0", "ended 312.5,193 @1", "began 297,204 @2",
                                              "ended 297,204 @5"}));
}

// One second is 30 frames, 0 to 29, so the press comes in frame 30. Half a second is 15 more,
// which puts the release in 45 and the key in the frame after it.
TEST_F(ScriptPlayerTest, WaitAndHoldLetTheirTimePass) {
    box("hand", {300, 200});
    ASSERT_EQ(play("wait 1\nhold @hand 0.5\nkey back\n"), ScriptPlayer::Status::Finished);
    EXPECT_EQ(seen, (std::vector<std::string>{"began 300,200 @30", "ended 300,200 @45", "back 0,0 @46"}));
}

// The number is the count of moves: 200 across and 100 down in 4 moves makes steps of 50,25. The
// release has a frame of its own, at the point of the last move.
TEST_F(ScriptPlayerTest, DragMovesAlongTheLineAndLandsOnTheTarget) {
    box("brush", {100, 100});
    Node* target = box("hair", {300, 200});
    target->setVisible(false);  // a drop area may be invisible
    ASSERT_EQ(play("drag @brush @hair 4\n"), ScriptPlayer::Status::Finished);
    EXPECT_EQ(seen, (std::vector<std::string>{"began 100,100 @0", "moved 150,125 @1", "moved 200,150 @2",
                                              "moved 250,175 @3", "moved 300,200 @4", "ended 300,200 @5"}));
}

// Four moves lead to the target, then the number counts the moves on it, which swing between 2
// points off the centre and the centre itself. After an odd count the release is therefore at
// 502,302.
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
    // The node appears half a second into the one-second wait. A path looked up when the script is
    // read or first started would not find it.
    layer->runAction(act::sequence({act::wait(0.5), act::call([this] { box("late", {200, 200}); })}));
    ASSERT_EQ(play("wait 1\ntap @late\n"), ScriptPlayer::Status::Finished);
    EXPECT_EQ(seen.front(), "began 200,200 @30");
}

// The event at half a second has n=2 and does not match, so the wait goes on to the one with n=3 a
// full second in, and the tap starts in frame 30.
TEST_F(ScriptPlayerTest, WaitForLetsFramesPassUntilTheEventIsRecorded) {
    layer->runAction(act::sequence({act::wait(0.5), act::call([] {
                                        Trace::instance().record("log", {{"n", std::int64_t(2)}});
                                    }),
                                    act::wait(0.5), act::call([] {
                                        Trace::instance().record("log", {{"n", std::int64_t(3)}});
                                    })}));
    ASSERT_EQ(play("waitfor log n=3 timeout 2\ntap 10 10\n"), ScriptPlayer::Status::Finished);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), "began 10,10 @30");
}

// The trace keeps in memory only what a waitfor may still look at: a long wait lets
// its events go, unless a waitfor comes next, which still finds what the wait saw.
TEST_F(ScriptPlayerTest, TheTraceKeepsOnlyWhatAWaitForCanStillSee) {
    // Runs on through both scripts, because the action counts by reference: 20 events a frame, so
    // 5 seconds or 150 frames make 3000.
    int n = 0;
    layer->runAction(act::forever(act::call([&n] {
        for (int i = 0; i < 20; ++i) Trace::instance().record("log", {{"n", std::int64_t(++n)}});
    })));
    ASSERT_EQ(play("wait 5\ntap 10 10\n"), ScriptPlayer::Status::Finished);
    // 300 events are 15 frames' worth. The next check uses recorded(), which still counts the
    // events that were let go.
    EXPECT_LT(Trace::instance().events().size(), 300u) << "3000 events, nobody to read them";
    EXPECT_GT(Trace::instance().recorded(), 2900u);

    // The count stands a little above 3000 here, so n=3100 comes within the first few frames of
    // the second wait. A timeout of 3 frames could not reach it unless the wait's events had been
    // kept.
    ASSERT_EQ(play("wait 5\nwaitfor log n=3100 timeout 0.1\ntap 10 10\n"), ScriptPlayer::Status::Finished)
        << error_ << ": the wait's first events are still there for the waitfor after it";
}

// The condition names no field, so the event recorded beforehand would match if the search went
// back past the script's start. Half a second is 15 frames.
TEST_F(ScriptPlayerTest, WaitForOnlySeesEventsRecordedAfterItBegan) {
    Trace::instance().record("log", {{"n", std::int64_t(1)}});
    EXPECT_EQ(play("waitfor log timeout 0.5\n"), ScriptPlayer::Status::Failed);
    EXPECT_EQ(error_, "t.script:1: no event 'log' within 0.5 s");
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
    // A node counts as hidden when a parent is, as with inside in its hidden group. Drag and rub
    // name the node they start from even where the target is unfit too, as the start is checked
    // first.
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
        // The checks come before the press, so a refused command leaves no touch half done.
        EXPECT_TRUE(seen.empty()) << "nothing of a failed command is played";
    }
}

// The text after the word native is handed over as written, inner spaces included, and need not be
// JSON. One frame passes between the two native lines, with the shot between them.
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

TEST_F(ScriptPlayerTest, DuringAFadePathsLookInTheSceneOnTheScreen) {
    box("old", {100, 100});
    auto layerB = std::make_shared<Layer>();
    layerB->init();
    auto fresh = Node::create();
    fresh->setName("fresh");
    fresh->setContentSize({40, 40});
    fresh->setPosition(400, 300);
    layerB->addChild(fresh);
    auto next = Scene::create();
    next->addChild(layerB);
    // The fade lasts 15 frames and changes over in the middle. The four scripts below share it:
    // the first wait ends at frame 3, still on the old screen, and the tap and second wait carry
    // it past the middle.
    Director::instance().replaceScene(next, 0.5);
    // The first half of the fade still shows the old screen, the second the new one.
    EXPECT_EQ(play("wait 0.1\ntap @fresh\n"), ScriptPlayer::Status::Failed);
    EXPECT_EQ(error_, "t.script:2: no node @fresh on the screen");
    EXPECT_EQ(play("tap @old\n"), ScriptPlayer::Status::Finished);
    EXPECT_EQ(play("wait 0.1\ntap @fresh\n"), ScriptPlayer::Status::Finished);
    EXPECT_EQ(play("tap @old\n"), ScriptPlayer::Status::Failed);
}

TEST_F(ScriptPlayerTest, WaitForSeesWhatTheCommandBeforeCausedInItsLastFrame) {
    box("piece", {100, 100});
    box("hand", {300, 100});
    // This listener sits beside the fixture's own, and both hear the touches. It records the event
    // at each release, so the drop happens in the very last frame of the drag, just before the
    // waitfor starts.
    TouchListener drop;
    drop.onBegan = [](Touch&) { return true; };
    drop.onEnded = [](Touch&) { Trace::instance().record("timeline", {{"anim", std::string("eat")}}); };
    EventDispatcher::instance().addTouch(drop, layer);
    ASSERT_EQ(play("drag @piece @hand 2\nwaitfor timeline anim=eat timeout 0.1\ntap 10 10\n"),
              ScriptPlayer::Status::Finished)
        << error_;
    EXPECT_EQ(seen.back(), "ended 10,10 @5") << "the drop at frame 3 was seen at once";

    // After a waitfor, the next one looks past the event it found: it waits for a second one.
    layer->runAction(act::sequence({act::wait(0.5), act::call([] {
                                        Trace::instance().record("timeline", {{"anim", std::string("eat")}});
                                    })}));
    seen.clear();
    ASSERT_EQ(play("drag @piece @hand 2\nwaitfor timeline anim=eat timeout 0.1\n"
                   "waitfor timeline anim=eat timeout 1\ntap 10 10\n"),
              ScriptPlayer::Status::Finished)
        << error_;
    EXPECT_EQ(seen.back(), "ended 10,10 @22") << "the second came from the action at frame 20";
}

TEST_F(ScriptPlayerTest, LongWaitsArePlannedAsACount) {
    // A day of game time in one line: the plan is one entry, the first frames pass at once.
    InputScript script;
    std::string error;
    ASSERT_TRUE(InputScript::parse("wait 86400\n", "t.script", script, error)) << error;
    // Driven by hand instead of through play, whose frame cap would report this wait of 2592000
    // frames as never ending. The script has no shot line, so no callback is given.
    ScriptPlayer player(script, hooks, nullptr);
    for (int i = 0; i < 300; ++i) {
        ASSERT_EQ(player.feed(), ScriptPlayer::Status::Running);
        Director::instance().step();
    }
}

TEST_F(ScriptPlayerTest, DumpWritesTheTreeOnTheScreen) {
    writePicture("makeUp/girl1/lips/grid/1.png", 30, 20);
    Node* grid = box("grid", {200, 100});
    auto lips = Sprite::create("makeUp/girl1/lips/grid/1.png");
    lips->setPosition(20, 20);
    lips->setOpacity(128);
    // A command would refuse a hidden node, but the dump lists it with visible set to false.
    lips->setVisible(false);
    grid->addChild(lips);
    const std::string file = (dir / "dumps" / "tree.json").string();
    ASSERT_EQ(play("dump " + file + "\n"), ScriptPlayer::Status::Finished) << error_;

    json_error_t err;
    json_t* root = json_load_file(file.c_str(), 0, &err);
    ASSERT_TRUE(json_is_object(root)) << err.text;
    EXPECT_STREQ(json_string_value(json_object_get(root, "scene")), "Layer");
    // The tree starts at the scene, whose first child is the layer. Jansson's getters lend their
    // result and return null for a missing key, so a wrong shape fails the checks below, and only
    // root has to be released.
    json_t* scene = json_object_get(root, "tree");
    json_t* layerJson = json_array_get(json_object_get(scene, "children"), 0);
    json_t* g = json_array_get(json_object_get(layerJson, "children"), 0);
    EXPECT_STREQ(json_string_value(json_object_get(g, "name")), "grid");
    // The box is the corner and then the size, though the node was placed by its centre: 200 - 40
    // / 2 = 180 and 100 - 40 / 2 = 80.
    json_t* gbox = json_object_get(g, "box");
    EXPECT_EQ(json_number_value(json_array_get(gbox, 0)), 180);
    EXPECT_EQ(json_number_value(json_array_get(gbox, 1)), 80);
    EXPECT_EQ(json_number_value(json_array_get(gbox, 2)), 40);
    EXPECT_EQ(json_number_value(json_array_get(gbox, 3)), 40);
    EXPECT_TRUE(json_is_true(json_object_get(g, "visible")));
    EXPECT_EQ(json_integer_value(json_object_get(g, "opacity")), 255);
    EXPECT_EQ(json_object_get(g, "picture"), nullptr) << "a node without a picture has none";
    json_t* l = json_array_get(json_object_get(g, "children"), 0);
    EXPECT_STREQ(json_string_value(json_object_get(l, "name")), "");
    EXPECT_STREQ(json_string_value(json_object_get(l, "picture")), "makeUp/girl1/lips/grid/1.png");
    json_t* lbox = json_object_get(l, "box");
    // Centred on (20, 20) of the grid, whose corner is at (180, 80), in design points.
    EXPECT_EQ(json_number_value(json_array_get(lbox, 0)), 185);
    EXPECT_EQ(json_number_value(json_array_get(lbox, 1)), 90);
    EXPECT_EQ(json_number_value(json_array_get(lbox, 2)), 30);
    EXPECT_EQ(json_number_value(json_array_get(lbox, 3)), 20);
    EXPECT_TRUE(json_is_false(json_object_get(l, "visible")));
    EXPECT_EQ(json_integer_value(json_object_get(l, "opacity")), 128);
    json_decref(root);

    // Whatever stands at the path that is not a plain file stays as it is.
    std::filesystem::create_directories(dir / "taken.json");
    EXPECT_EQ(play("dump " + (dir / "taken.json").string() + "\n"), ScriptPlayer::Status::Failed);
    EXPECT_EQ(error_, "t.script:1: cannot write dump " + (dir / "taken.json").string() +
                          ": something other than a plain file stands there");
}
