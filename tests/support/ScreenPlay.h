#pragma once
// What screen and chapter tests share: the game's own data, touches where a node is
// drawn with a frame of game time after each event (as a finger on a phone gives
// them), nodes found by path like the host's @PATH, and looks into the trace.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Trace.h"
#include "engine/events/EventDispatcher.h"
#include "engine/io/SettingsStore.h"
#include "engine/platform/Director.h"
#include "support/EngineFixture.h"

namespace testing_support {

class ScreenPlay : public EngineFixture {
protected:
    using Fields = std::vector<std::pair<std::string, std::string>>;

    void SetUp() override {
        EngineFixture::SetUp();
        useGameData();
        // As every launch leaves them: sound and effects on (so every sound is in the
        // trace), the touch gate open.
        auto& store = eng::SettingsStore::instance();
        store.setBool("soundState", true);
        store.setBool("effectState", true);
        store.setBool("touchState", true);
    }

    // -- nodes ----------------------------------------------------------------------
    /// Names separated by '/', each searched depth-first below the one before, from the running scene.
    static eng::Node* node(const std::string& path) {
        eng::Node* n = eng::Director::instance().getRunningScene();
        std::size_t begin = 0;
        while (n && begin <= path.size()) {
            std::size_t end = path.find('/', begin);
            if (end == std::string::npos) end = path.size();
            n = n->findDescendant(path.substr(begin, end - begin));
            begin = end + 1;
        }
        return n;
    }
    /// The middle of the node as drawn, in design points.
    static eng::Vec2 centreOf(const eng::Node* n) {
        const eng::Size s = n->getContentSize();
        const eng::Rect box = n->getNodeToWorldTransform().applyRect(eng::Rect(0, 0, s.width, s.height));
        return {box.midX(), box.midY()};
    }
    static eng::Vec2 centre(const std::string& path) {
        eng::Node* n = node(path);
        if (!n) {
            ADD_FAILURE() << "no node @" << path;
            return {};
        }
        return centreOf(n);
    }

    // -- one finger, one frame an event -----------------------------------------------
    void down(eng::Vec2 p) {
        eng::EventDispatcher::instance().touchBegan(0, p);
        frames(1);
    }
    void move(eng::Vec2 p) {
        eng::EventDispatcher::instance().touchMoved(0, p);
        frames(1);
    }
    void up(eng::Vec2 p) {
        eng::EventDispatcher::instance().touchEnded(0, p);
        frames(1);
    }
    void tap(eng::Vec2 p) {
        down(p);
        up(p);
    }
    void tap(const eng::Node* n) { tap(centreOf(n)); }
    void tap(const std::string& path) { tap(centre(path)); }
    /// A touch down and up at once, between two frames: its moment is exactly now.
    static void touchNow(eng::Vec2 p) {
        eng::EventDispatcher::instance().touchBegan(0, p);
        eng::EventDispatcher::instance().touchEnded(0, p);
    }

    /// A step that opens `delay` seconds after the game time `since` (rounded up to the
    /// next frame): a touch on the node at `path` one frame before does nothing, one at
    /// the moment answers. `answers` counts what the step does when it answers. With
    /// `once`, touches in every frame of the 0.2 s after it do nothing more. Answers the
    /// game time of the touch that answered, the next step's `since`.
    double expectAnswersFromItsMoment(const char* what, double since, double delay, const std::string& path,
                                      const std::function<int()>& answers, bool once = false) {
        return expectAnswersFromItsMoment(what, since, delay, [path] { touchNow(centre(path)); }, answers,
                                          once);
    }
    /// The same with the player's own gesture `touch` (made at once, between two frames).
    double expectAnswersFromItsMoment(const char* what, double since, double delay,
                                      const std::function<void()>& touch, const std::function<int()>& answers,
                                      bool once = false) {
        SCOPED_TRACE(what);
        const std::uint64_t moment = frameAt(since + delay);
        if (eng::Clock::frame() >= moment) {
            ADD_FAILURE() << "the moment has passed already";
            return eng::Trace::instance().now();
        }
        while (eng::Clock::frame() + 1 < moment) frames(1);
        return expectAnswersOnlyAfter([this] { frames(1); }, touch, answers, once);
    }
    /// A step opened by the player's last touch of the step before (`opens`, which ends
    /// with the frame after that touch): `touch` just before `opens` does nothing, just
    /// after it answers; `answers` and `once` as above.
    double expectAnswersOnceOpened(const char* what, const std::function<void()>& opens,
                                   const std::function<void()>& touch, const std::function<int()>& answers,
                                   bool once = false) {
        SCOPED_TRACE(what);
        return expectAnswersOnlyAfter(opens, touch, answers, once);
    }

    /// A trace event: its type and the fields it has.
    struct TraceEvent {
        std::string type;
        Fields match;
    };
    static TraceEvent timelineOf(const std::string& file, const std::string& anim) {
        return {"timeline", {{"file", file}, {"anim", anim}}};
    }
    static TraceEvent pauseOf(const std::string& file, int frame) {
        return {"timeline-pause", {{"file", file}, {"frame", std::to_string(frame)}}};
    }
    static TraceEvent soundOf(const std::string& path) { return {"effect", {{"path", path}}}; }
    /// What a tapped step gives when it answers: `answer`, the event that shows it did
    /// (its animation, or its sound or pause where it has none); the completion bursts
    /// of its work; `next`, the event that opens the step after it.
    struct Gives {
        TraceEvent answer;
        int completions;
        TraceEvent next;
    };
    /// A step that opens `delay` seconds after `since`, touched at its moment (at once
    /// when that has passed) and again in every frame of the 0.2 s after: from the
    /// answering touch until `next` has come and the 0.2 s in which a second answer would
    /// repeat it have gone (`next` waited for at most `seconds`), the trace holds its
    /// answer once, its completions and `next` once. `answers`, when given, counts what
    /// the step does at once where its answer comes later. Answers the game time of the
    /// touch that answered.
    double expectGivesOnce(const char* what, double since, double delay, const std::function<void()>& touch,
                           const Gives& gives, double seconds, std::function<int()> answers = {}) {
        SCOPED_TRACE(what);
        while (eng::Clock::frame() < frameAt(since + delay)) frames(1);
        const std::size_t from = mark();
        auto given = [&] { return countSince(from, gives.answer.type, gives.answer.match); };
        if (!answers) answers = given;
        const int before = answers();
        touch();
        const double answeredAt = eng::Trace::instance().now();
        EXPECT_EQ(answers(), before + 1) << "it did not answer";
        expectNoSecondAnswer(touch, answers, before + 1);
        if (waitFor(gives.next.type, gives.next.match, seconds, from)) frames(7);
        EXPECT_EQ(given(), 1) << "its answer is not there once";
        EXPECT_EQ(countSince(from, "effect", {{"path", "sounds/completion.mp3"}}), gives.completions)
            << "completion bursts";
        EXPECT_EQ(countSince(from, gives.next.type, gives.next.match), 1) << "the next step did not open once";
        return answeredAt;
    }
    double expectGivesOnce(const char* what, double since, double delay, const std::string& path,
                           const Gives& gives, double seconds, std::function<int()> answers = {}) {
        return expectGivesOnce(
            what, since, delay, [path] { touchNow(centre(path)); }, gives, seconds, std::move(answers));
    }

    /// Down on `from`, `moves` even steps onto `to`, up there.
    void drag(const std::string& from, const std::string& to, int moves = 10) {
        const eng::Vec2 a = centre(from), b = centre(to);
        down(a);
        for (int i = 1; i <= moves; ++i) move(a + (b - a) * (static_cast<float>(i) / moves));
        up(b);
    }

    /// `touch` does nothing, then `opens` runs, then `touch` answers (and with `once`,
    /// touches in every frame of the 0.2 s after do nothing more). Answers the game time
    /// of the touch that answered.
    double expectAnswersOnlyAfter(const std::function<void()>& opens, const std::function<void()>& touch,
                                  const std::function<int()>& answers, bool once) {
        const int before = answers();
        touch();
        EXPECT_EQ(answers(), before) << "it answered before its moment";
        opens();
        touch();
        EXPECT_EQ(answers(), before + 1) << "it did not answer at its moment";
        const double answeredAt = eng::Trace::instance().now();
        if (once) expectNoSecondAnswer(touch, answers, before + 1);
        return answeredAt;
    }
    /// The first frame at or after the game time `t`.
    static std::uint64_t frameAt(double t) { return static_cast<std::uint64_t>(std::ceil(t * 30 - 1e-6)); }
    /// Touches in every frame of the 0.2 s after the one that answered do nothing more:
    /// `answers` stays at `answered`.
    void expectNoSecondAnswer(const std::function<void()>& touch, const std::function<int()>& answers, int answered) {
        const std::uint64_t at = eng::Clock::frame();
        // The answering touch is the last thing of its frame: the step goes on from there.
        for (int f = 1; f <= 6; ++f) {
            frames(1);
            touch();
            EXPECT_EQ(answers(), answered) << "a second touch " << f << " frames later answered too";
        }
        EXPECT_EQ(eng::Clock::frame(), at + 6);
    }

    // -- the trace --------------------------------------------------------------------
    static std::size_t mark() { return eng::Trace::instance().events().size(); }
    static std::size_t find(const std::string& type, const Fields& match, std::size_t from = 0) {
        return eng::Trace::instance().find(type, match, from);
    }
    static int countSince(std::size_t from, const std::string& type, const Fields& match = {}) {
        int n = 0;
        for (std::size_t i = find(type, match, from); i != eng::Trace::npos; i = find(type, match, i + 1)) ++n;
        return n;
    }
    static int effectsSince(std::size_t from, const std::string& path) {
        return countSince(from, "effect", {{"path", path}});
    }
    static double timeOf(std::size_t index) { return eng::Trace::instance().events()[index].t; }
    /// Game time of the first event of that type (and field) at or after `from`, or -1.
    static double timeOf(const std::string& type, const std::string& key = "", const std::string& value = "",
                         std::size_t from = 0) {
        Fields match;
        if (!key.empty()) match.emplace_back(key, value);
        const std::size_t i = find(type, match, from);
        return i == eng::Trace::npos ? -1 : timeOf(i);
    }
    /// Steps frames until the event is recorded (looking from `from`), at most `seconds` long.
    bool waitFor(const std::string& type, const Fields& match, double seconds, std::size_t from = 0) {
        for (int i = 0; i <= static_cast<int>(seconds * 30); ++i) {
            if (find(type, match, from) != eng::Trace::npos) return true;
            frames(1);
        }
        ADD_FAILURE() << "no " << type << " event within " << seconds << " s";
        return false;
    }
};

}  // namespace testing_support
