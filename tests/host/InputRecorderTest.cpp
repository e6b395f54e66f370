// What a recorded session becomes as a script: taps on named pictures by path and
// offset, everything else by coordinates, waits counted in game frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/events/EventDispatcher.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Director.h"
#include "hosts/sdl/GameInput.h"
#include "hosts/desktop/InputRecorder.h"
#include "hosts/desktop/InputScript.h"
#include "support/EngineFixture.h"

using namespace eng;
using testing_support::EngineFixture;
using Kind = InputEvent::Kind;

namespace {

// An input event with the game frame it is recorded in. The tests choose the frames by hand, so
// the waits in the script follow from these numbers and not from a running clock.
struct Timed {
    InputEvent e;
    std::uint64_t frame;
};

// Leaves the finger number at its default, which the script writes as plain down, up or tap; an
// event with a finger such as 1 or 2 set becomes a finger line.
InputEvent at(Kind k, float x, float y, bool taken = false) { return {k, {x, y}, taken}; }

}  // namespace

// Builds a small scene of pictures whose names and places decide how a press is written, and
// offers a helper that turns a list of events into script text. The recorder looks pictures up in
// the running scene, so the positions in SetUp and the offsets expected in the tests belong
// together: moving a picture changes the expected lines.
class InputRecorderTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        layer = runEmptyLayer();
        // A named button at (100, 100); a named backdrop (centre 600, 300) with an
        // unnamed badge over its lower-left part; a picture whose name no script
        // line can carry; two pictures of the same name, the second found only
        // through its panel.
        picture("button", {100, 100}, {60, 40});
        // The backdrop is 400 wide and high round (600, 300), so its lower left corner is at (400,
        // 100). The badge's place (50, 50) inside it is therefore (450, 150) in the scene, the
        // point where the tests tap it.
        Node* backdrop = picture("backdrop", {600, 300}, {400, 400});
        picture("", {450, 150}, {40, 40}, backdrop, {50, 50});
        picture("two words", {100, 500}, {40, 40});
        picture("knob", {300, 600}, {20, 20});
        // The panel is never moved, so the second knob's (300, 500) inside it is also its place in
        // the scene.
        auto panel = Node::create();
        panel->setName("panel");
        layer->addChild(panel);
        picture("knob", {300, 500}, {20, 20}, panel.get());
    }

    /// A picture of `size` centred on `centre` (in the parent's space at `local` when given).
    Node* picture(const std::string& name, Vec2 centre, Size size, Node* parent = nullptr, Vec2 local = {-1, -1}) {
        auto s = Sprite::create();
        s->setName(name);
        s->setContentSize(size);
        s->setAnchorPoint({0.5f, 0.5f});
        // A negative x in local stands for "not given", so a picture cannot be put at a negative
        // local x through this helper.
        s->setPosition(local.x >= 0 ? local : centre);
        // The caller gets a plain pointer. The node lives on after the return because its parent
        // holds it, so the pointer is good only as long as the scene keeps the picture.
        Node* raw = s.get();
        (parent ? parent : layer)->addChild(s);
        return raw;
    }

    // Feeds a new recorder, so nothing carries over from one case to the next. end is the frame
    // the session stops at, and frames left over before it become a closing wait.
    std::string record(const std::vector<Timed>& events, std::uint64_t end) {
        InputRecorder r;
        for (const Timed& t : events) r.record(t.e, t.frame, Director::instance().getRunningScene());
        return r.script(end);
    }

    Node* layer = nullptr;
};

TEST_F(InputRecorderTest, APhonesFingersAndLifeAreWrittenAsTheirOwnLines) {
    // The first finger presses the button; a second one comes and goes meanwhile, then
    // the app goes away for a while and memory runs short.
    InputRecorder r;
    const Node* scene = Director::instance().getRunningScene();
    // The fourth member is the finger's number, and it ends up as the first number in the finger
    // lines.
    InputEvent second{Kind::Down, {700.5f, 20}, false, 2};
    r.record(at(Kind::Down, 300, 300), 0, scene);
    r.record(second, 1, scene);
    second.kind = Kind::Up;
    r.record(second, 2, scene);
    r.record(at(Kind::Up, 300, 300), 3, scene);
    r.recordPlatform("background", 4);
    r.recordPlatform("foreground 12.500", 4);
    // The finger goes down in frame 5 and is cancelled in frame 9. The down line takes frame 5
    // itself, so frames 6, 7 and 8 are left to wait: 3/30 = 0.1 s.
    InputEvent held{Kind::Down, {10, 10}, false, 1};
    r.record(held, 5, scene);
    held.kind = Kind::Cancel;
    r.record(held, 9, scene);
    r.recordPlatform("low-memory", 10);
    const std::string script = r.script(11);
    EXPECT_EQ(script,
              "down 300 300\nfinger down 2 700.5 20\nfinger up 2 700.5 20\nup 300 300\nbackground\nforeground 12.500\n"
              "finger down 1 10 10\nwait 0.1\nfinger up 1 10 10  # cancelled: the app went away\nlow-memory\n");
    // The written text must be readable by the script parser, the cancel note included, as that is
    // only a trailing comment.
    InputScript back;
    std::string error;
    EXPECT_TRUE(InputScript::parse(script, "recorded", back, error)) << error;
}

TEST_F(InputRecorderTest, EachKindOfPressIsWrittenAsTheCommandThatPlaysItAgain) {
    struct Case {
        const char* what;
        std::vector<Timed> events;
        std::uint64_t end;
        const char* script;
    };
    // Times count in frames of 1/30 s, and a line that plays an event uses up the frame it plays
    // in. In the first case the press comes in frame 3, hence wait 0.1; the tap covers frames 3
    // and 4, and with the end at 5 nothing is left. The button's centre is (100, 100), so a press
    // at (110, 95) is written as offset 10 -5. A hold lasts from down to up: 4 frames are 0.1333
    // s.
    const Case cases[] = {
        {"a tap on a named picture, by its path",
         {{at(Kind::Down, 110, 95), 3}, {at(Kind::Up, 110, 95), 4}},
         5,
         "wait 0.1\ntap @button 10 -5  # at 110 95\n"},
        {"a longer press on it: hold for as many frames",
         {{at(Kind::Down, 110, 95), 0}, {at(Kind::Up, 110, 95), 4}},
         5,
         "hold @button 0.1333 10 -5  # at 110 95\n"},
        {"a press that moves: coordinates, one event a frame",
         {{at(Kind::Down, 100, 100), 0}, {at(Kind::Move, 120.5f, 100), 1}, {at(Kind::Up, 120.5f, 100), 5}},
         6,
         "down 100 100\nmove 120.5 100\nwait 0.1\nup 120.5 100\n"},
        {"a tap on nothing named: coordinates",
         {{at(Kind::Down, 900, 620), 0}, {at(Kind::Up, 900, 620), 1}},
         2,
         "tap 900 620\n"},
        {"a tap on an unnamed badge: by its named backdrop, from the backdrop's centre",
         {{at(Kind::Down, 450, 150), 0}, {at(Kind::Up, 450, 150), 1}},
         2,
         "tap @backdrop -150 -150  # at 450 150\n"},
        {"a tap on the backdrop itself, by its path",
         {{at(Kind::Down, 700, 400), 0}, {at(Kind::Up, 700, 400), 1}},
         2,
         "tap @backdrop 100 100  # at 700 400\n"},
        {"a name a script line cannot carry: coordinates",
         {{at(Kind::Down, 100, 500), 0}, {at(Kind::Up, 100, 500), 1}},
         2,
         "tap 100 500\n"},
        {"a name found first elsewhere: through its named parent (at its centre: no offset)",
         {{at(Kind::Down, 300, 500), 0}, {at(Kind::Up, 300, 500), 1}},
         2,
         "tap @panel/knob  # at 300 500\n"},
        {"a touch a view over the game took: coordinates, so it is taken again",
         {{at(Kind::Down, 110, 95, true), 0}, {at(Kind::Up, 110, 95, true), 1}},
         2,
         "tap 110 95\n"},
        {"a touch cancelled by the window: lifted where it was",
         {{at(Kind::Down, 110, 95), 0}, {at(Kind::Cancel, 110, 95), 2}},
         3,
         "down 110 95\nwait 0.0333\nup 110 95  # cancelled: the window lost the pointer\n"},
        {"the back key, and the frames after it",
         {{at(Kind::Back, 0, 0), 30}},
         61,
         "wait 1\nkey back\nwait 1\n"},
        {"backspace: only a note, it takes no frame",
         {{at(Kind::Backspace, 0, 0), 2}, {at(Kind::Back, 0, 0), 3}},
         4,
         "# backspace pressed here (not played back)\nwait 0.1\nkey back\n"},
        {"a press still down at the end",
         {{at(Kind::Down, 110, 95), 1}},
         3,
         "wait 0.0333\ndown 110 95  # still pressed when the session ended\nwait 0.0333\n"},
        {"nothing at all: the session's length",
         {},
         45,
         "wait 1.5\n"},
    };
    // The description is printed on failure, since the script text alone does not tell which case
    // it belongs to.
    for (const Case& c : cases) EXPECT_EQ(record(c.events, c.end), c.script) << c.what;
}

TEST_F(InputRecorderTest, SavedScriptStartsWithItsHeaderHoldsNativeLinesAndASaveClearsTheChange) {
    // Nothing here creates this folder, so the save has to make it before it can write the file.
    const auto folder = dir / "recordings";
    InputRecorder r("# header\n");
    EXPECT_FALSE(r.changed());
    // A key has no place on the screen, so it can be recorded without a scene to look a picture up
    // in.
    r.record(at(Kind::Back, 0, 0), 0, nullptr);
    EXPECT_TRUE(r.changed());
    // The back key used frame 0, so a message in frame 3 has frames 1 and 2 in front of it: wait
    // 0.0667.
    r.recordNative("{\"calling_method_name\":\"onCloseReturn\"}", 3);
    std::string why;
    ASSERT_TRUE(r.save((folder / "session.script").string(), 4, why)) << why;
    EXPECT_FALSE(r.changed());
    // Saving clears only the mark of a change; the recorder keeps its events and still gives the
    // whole script.
    EXPECT_EQ(r.script(4), "# header\nkey back\nwait 0.0667\nnative {\"calling_method_name\":\"onCloseReturn\"}\n");
    EXPECT_FALSE(r.save(folder.string(), 1, why)) << "a folder where the file should be";
    EXPECT_FALSE(why.empty());
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

TEST_F(InputRecorderTest, TheWindowsEventsReachTheGameOneAFrameAndMovesBetweenFramesMerge) {
    std::vector<std::string> seen;
    TouchListener t;
    t.onBegan = [&](Touch& touch) {
        // Only x is noted, cut to a whole number, which is enough to tell the strokes apart: every
        // event of the press at (10, 10) would show up as a 10.
        seen.push_back("began " + std::to_string(static_cast<int>(touch.location.x)));
        return true;
    };
    t.onMoved = [&](Touch& touch) { seen.push_back("moved " + std::to_string(static_cast<int>(touch.location.x))); };
    t.onEnded = [&](Touch& touch) { seen.push_back("ended " + std::to_string(static_cast<int>(touch.location.x))); };
    EventDispatcher::instance().addTouch(t, layer);

    GameInput input;
    InputRecorder recorder;
    // The frame is read when the watcher is called, so the script's waits follow the game's frames
    // and not the moment at which the window queued an event.
    input.setWatcher([&](const InputEvent& e) { recorder.record(e, Clock::frame(), Director::instance().getDrawnScene()); });
    // All of a quick stroke arrives between two frames.
    input.queue(at(Kind::Down, 700, 300));
    // This move and the next wait together for a frame, so they merge into one that keeps the
    // later place, 720. A down or an up is not merged away.
    input.queue(at(Kind::Move, 710, 300));
    input.queue(at(Kind::Move, 720, 300));
    input.queue(at(Kind::Up, 720, 300));
    // A press a view over the game took: recorded, never seen by the game.
    input.queue(at(Kind::Down, 10, 10, true));
    input.queue(at(Kind::Up, 10, 10, true));
    const std::uint64_t first = Clock::frame();
    // Six events were queued and the merge leaves five: down, move, up, down, up. One is delivered
    // before each frame, so the sixth round finds the queue empty and becomes the closing wait of
    // one frame, 0.0333 s.
    for (int i = 0; i < 6; ++i) {
        input.deliverNext();
        frames(1);
    }
    EXPECT_FALSE(input.waiting());
    EXPECT_EQ(seen, (std::vector<std::string>{"began 700", "moved 720", "ended 720"}));
    // The view took both the down and the up, yet the log holds one line for the whole press.
    EXPECT_EQ(countOf("log", "text", "touch at (10.0, 10.0) went to the Android view over the game, not to the game"), 1);
    // The recorder counts from frame 0. Had the clock already moved on before the first event, the
    // script below would begin with a wait.
    ASSERT_EQ(first, 0u);
    // Five events in five frames, and the sixth frame with nothing.
    EXPECT_EQ(recorder.script(Clock::frame()), "down 700 300\nmove 720 300\nup 720 300\ntap 10 10\nwait 0.0333\n");
}
