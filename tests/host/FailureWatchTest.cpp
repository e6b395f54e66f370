/*
 * Feeds FailureWatch made-up runs and checks which fault, if any, it names. Trace events, touches,
 * back keys, frames and memory samples are passed in with explicit times in seconds, so minutes of
 * play are tested without waiting. Most runs sit in one table, where cases that must fail stand
 * beside near misses that must not. The watch keeps state and holds on to its first fault, so each
 * run needs a new one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Trace.h"
#include "hosts/desktop/FailureWatch.h"

namespace {

eng::TraceEvent event(double t, const std::string& type, eng::Trace::Fields fields = {}) {
    return eng::TraceEvent{t, type, std::move(fields)};
}

// A run told as steps on the watch, and the kind it must name ("" none).
struct Case {
    const char* what;
    std::function<void(FailureWatch&)> run;
    const char* kind;
};

// Pairs an event with its own JSON line. The bad-json cases bypass this helper to hand the watch a
// line that does not match its event.
void see(FailureWatch& w, const eng::TraceEvent& e) { w.see(e, e.toJsonLine()); }

// Presses every half second from `from` to `to`, a frame stepped after each; the
// screen does something on its own a third of a second after each press.
void press(FailureWatch& w, double from, double to, bool idleAnimation = false, bool backKeys = true) {
    // Half seconds are exact in binary, so the time does not drift and the end is included: 1 to
    // 62 gives 123 presses.
    for (double t = from; t <= to; t += 0.5) {
        // Forty half seconds make 20 s, so a run from 1 to 62 gets back keys at 20, 40 and 60.
        if (backKeys && static_cast<int>(t * 2) % 40 == 0) w.backKey(t);
        w.touched(true, t);
        w.touched(false, t + 1.0 / 30);
        w.frame(t);
        if (idleAnimation) see(w, event(t + 0.35, "timeline", {{"file", "girl.csb"}, {"anim", "blink"}}));
    }
}

}  // namespace

TEST(FailureWatchTest, NamesTheFirstFaultOfARun) {
    const std::vector<Case> cases = {
        {"a quiet, well run", [](FailureWatch& w) {
             see(w, event(0, "scene", {{"name", "Policy"}}));
             see(w, event(0.5, "entered", {{"name", "Policy"}}));
             // A long silence with no presses is not a fault.
             w.frame(100);
         }, ""},
        {"a missing node", [](FailureWatch& w) { see(w, event(1, "missing", {{"kind", "node"}, {"name", "hand"}})); },
         "missing"},
        {"a line that is not JSON", [](FailureWatch& w) { w.see(event(1, "log"), "{\"t\":1,\"type\":\"log\",\"text\":\"\xff"); },
         "bad-json"},
        {"a line that is JSON but no object", [](FailureWatch& w) { w.see(event(1, "log"), "[1]"); }, "bad-json"},
        {"a change that never enters", [](FailureWatch& w) {
             // The change is 5.1 s old at the frame and still not entered. The next case stops at
             // 4.9 s, so the two hold the limit between them.
             see(w, event(10, "scene", {{"name", "MainMenu"}}));
             w.frame(15.1);
         }, "never-entered"},
        {"a change entered just in time", [](FailureWatch& w) {
             see(w, event(10, "scene", {{"name", "MainMenu"}}));
             w.frame(14.9);
             see(w, event(14.9, "entered", {{"name", "MainMenu"}}));
             w.frame(30);
         }, ""},
        {"two changes in one fade, the last entered", [](FailureWatch& w) {
             // A is never entered, yet entering B settles the wait because the newer change takes
             // its place.
             see(w, event(10, "scene", {{"name", "A"}}));
             see(w, event(10.2, "scene", {{"name", "B"}}));
             see(w, event(10.7, "entered", {{"name", "B"}}));
             w.frame(30);
         }, ""},
        {"a screen pressed for a minute that answers nothing", [](FailureWatch& w) {
             see(w, event(1, "entered", {{"name", "MainMenu"}}));
             press(w, 1, 62);
         }, "stuck"},
        {"log lines are no answer", [](FailureWatch& w) {
             see(w, event(1, "entered", {{"name", "MainMenu"}}));
             press(w, 1, 30);
             // If this line counted as an answer, it would split the 61 s of presses into two
             // stretches too short to be stuck.
             see(w, event(30, "log", {{"text", "touch is working"}}));
             press(w, 30, 62);
         }, "stuck"},
        {"a modal dialog pressed a minute outside its buttons, the back key never", [](FailureWatch& w) {
             see(w, event(1, "entered", {{"name", "GamePlaySceneSelection"}}));
             // The presses last 79 s, but with no back key tried the watch cannot call the screen
             // stuck.
             press(w, 1, 80, false, false);
         }, ""},
        {"a back key that answers", [](FailureWatch& w) {
             see(w, event(1, "entered", {{"name", "GamePlaySceneSelection"}}));
             press(w, 1, 40, false, false);
             w.backKey(40.2);
             // The animation starts at the same moment as the back key, so it counts as the key's
             // answer.
             see(w, event(40.2, "timeline", {{"file", "exitMenu.csb"}, {"anim", "exitIn"}}));
             press(w, 41, 90, false, false);
         }, ""},
        {"what a screen does on its own is no answer", [](FailureWatch& w) {
             see(w, event(1, "entered", {{"name", "GamePlaySceneFirst"}}));
             // The animation comes 0.35 s after each press, which is too late to be taken for an
             // answer.
             press(w, 1, 62, true);
         }, "stuck"},
        {"a screen that answers a press now and then", [](FailureWatch& w) {
             see(w, event(1, "entered", {{"name", "MainMenu"}}));
             press(w, 1, 50, true);
             w.touched(true, 50.5);
             // The sound at the time of the press is an answer. It leaves about 49.5 s of
             // unanswered presses on either side, both under a minute.
             see(w, event(50.5, "effect", {{"path", "sounds/click.mp3"}, {"loop", false}}));
             press(w, 51, 100, true);
         }, ""},
        {"a new screen starts afresh", [](FailureWatch& w) {
             see(w, event(1, "entered", {{"name", "MainMenu"}}));
             press(w, 1, 55);
             // Each screen is pressed for 54 s. Only if the count carried over would the total of
             // 108 s pass a minute.
             see(w, event(55, "scene", {{"name", "GamePlaySceneSelection"}}));
             see(w, event(55.5, "entered", {{"name", "GamePlaySceneSelection"}}));
             press(w, 56, 110);
         }, ""},
        {"a screen left alone for minutes", [](FailureWatch& w) {
             see(w, event(1, "entered", {{"name", "MainMenu"}}));
             w.touched(true, 2);
             w.frame(300);
         }, ""},
        {"memory that keeps growing", [](FailureWatch& w) {
             // Forty samples 5 s apart climb by 4 MiB each, from 100 to 256 MiB.
             for (int i = 0; i < 40; ++i) w.sample(30 + 5 * i, (100ll << 20) + i * (4ll << 20));
         }, "memory"},
        {"pictures kept as more screens are seen, up to their budget", [](FailureWatch& w) {
             for (int i = 0; i < 40; ++i) {
                 // The pictures stop growing at 72 MiB. Taking them off the total leaves a flat
                 // 100 MiB, so nothing else has grown.
                 const std::int64_t pictures = std::min(i, 36) * (2ll << 20);
                 w.sample(30 + 5 * i, (100ll << 20) + pictures, pictures);
             }
         }, ""},
        {"memory that keeps growing beside the pictures", [](FailureWatch& w) {
             // Of the 8 MiB added per sample, pictures explain 4; the remaining 4 match the plain
             // growth case above.
             for (int i = 0; i < 40; ++i) w.sample(30 + 5 * i, (100ll << 20) + i * (8ll << 20), i * (4ll << 20));
         }, "memory"},
        {"memory that comes and goes", [](FailureWatch& w) {
             // The level climbs from 100 to 220 MiB and falls back every seven samples, over about
             // 50 minutes, with no lasting rise.
             for (int i = 0; i < 600; ++i) w.sample(30 + 5 * i, (100ll << 20) + (i % 7) * (20ll << 20));
         }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FailureWatch w;
        c.run(w);
        EXPECT_EQ(w.kind(), c.kind) << w.detail();
        if (*c.kind) {
            EXPECT_FALSE(w.detail().empty());
            // A kind that the watch can name must also be listed in kinds().
            EXPECT_NE(std::find(FailureWatch::kinds().begin(), FailureWatch::kinds().end(), c.kind),
                      FailureWatch::kinds().end());
        }
    }
}

TEST(FailureWatchTest, MemoryThatRisesOnceAndStaysIsNoGrowthWhereverTheRiseFalls) {
    // Moves a single 200 MiB step through every position, from all samples high at 0 to just the
    // last one high at 39, so no placement of the step passes for a trend.
    for (int rise = 0; rise < 40; ++rise) {
        FailureWatch w;
        for (int i = 0; i < 40; ++i) w.sample(30 + 5 * i, i < rise ? (100ll << 20) : (300ll << 20));
        EXPECT_FALSE(w.failed()) << "rise at sample " << rise << ": " << w.detail();
    }
}

TEST(FailureWatchTest, KeepsTheFirstFault) {
    FailureWatch w;
    see(w, event(1, "missing", {{"kind", "file"}, {"name", "a.png"}}));
    see(w, event(2, "scene", {{"name", "MainMenu"}}));
    // The change is 18 s old here and would be named never-entered on its own, but the earlier
    // missing file stands.
    w.frame(20);
    EXPECT_EQ(w.kind(), "missing");
    EXPECT_NE(w.detail().find("file a.png"), std::string::npos) << w.detail();
}

// Reads the real figure for the test process, which varies, so being positive is all that can be
// asked.
TEST(FailureWatchTest, ResidentMemoryIsRead) { EXPECT_GT(FailureWatch::residentBytes(), 0); }
