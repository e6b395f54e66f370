// Chapter 1 step by step against its story: each timed step at the delay the story
// gives (to within a frame of it), and the nodes each step shows or hides, just before
// and just after their moment. The moment is the press of a tap, the move that drops
// an item, or the move that finds the painting full.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/chapters/SleepingScenePlay.h"

using namespace eng;
using testing_support::SleepingScenePlay;

namespace {

constexpr double kFrame = 1.0 / 30;
constexpr double kJustBefore = 0.25;  // a node's state is checked this long before its moment
constexpr const char* kPuzzle = "fairyPuzzle.csb";
constexpr const char* kStick = "magicStick.csb";
constexpr const char* kPopup = "blanketPopUp.csb";
constexpr const char* kInPlace = "sounds/sleeping-scene/drag-items-on-place.mp3";
constexpr const char* kCompletion = "sounds/completion.mp3";
constexpr const char* kSelection = "sounds/selection.mp3";

struct Event {
    double at;  ///< seconds after the moment
    std::string type;
    std::vector<std::pair<std::string, std::string>> match;
};
struct Shown {
    double at;
    std::string path;
    bool visible;  ///< what it is from `at` on (and was not in the quarter second before)
};
Event effect(double at, const std::string& path) { return {at, "effect", {{"path", path}}}; }
Event anim(double at, const std::string& file, const std::string& name) {
    return {at, "timeline", {{"file", file}, {"anim", name}}};
}

}  // namespace

class SleepingSceneStepsTest : public SleepingScenePlay {
protected:
    /// A tap on the path's centre; the moment is the press.
    double tapAt(const std::string& path) {
        const Vec2 p = centre(path);
        const double t = Trace::instance().now();
        tap(p);
        return t;
    }
    /// Drags the item onto its target; the moment is the move that puts it down.
    double dropAt(const std::string& item, const std::string& target) {
        Node* n = node(item);
        const Vec2 a = centre(item), b = centre(target);
        down(a);
        double t = -1;
        for (int i = 1; i <= 10; ++i) {
            eng::EventDispatcher::instance().touchMoved(0, a + (b - a) * (static_cast<float>(i) / 10));
            if (t < 0 && !n->isVisible()) t = Trace::instance().now();
            frames(1);
        }
        up(b);
        EXPECT_GE(t, 0) << item << " was never put down";
        return t;
    }

    /// Runs from the moment on until the last expectation is due, then checks them all.
    void expectSteps(double moment, std::size_t from, const std::vector<Event>& events,
                     const std::vector<Shown>& shown) {
        double until = 0;
        for (const auto& e : events) until = std::max(until, e.at);
        for (const auto& s : shown) until = std::max(until, s.at);
        // Sample every node once a frame: (seconds after the moment, visible).
        std::vector<std::vector<std::pair<double, bool>>> samples(shown.size());
        auto sample = [&] {
            for (std::size_t i = 0; i < shown.size(); ++i)
                samples[i].emplace_back(Trace::instance().now() - moment, node(shown[i].path)->isVisible());
        };
        sample();
        while (Trace::instance().now() - moment < until + 3 * kFrame) {
            frames(1);
            sample();
        }
        for (const auto& e : events) {
            const std::size_t i = find(e.type, e.match, from);
            std::string what = e.type;
            for (const auto& [k, v] : e.match) what += " " + k + "=" + v;
            ASSERT_NE(i, Trace::npos) << "no " << what;
            EXPECT_NEAR(timeOf(i) - moment, e.at, kFrame + 1e-6) << what;
        }
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const Shown& s = shown[i];
            const char* state = s.visible ? "shown" : "hidden";
            for (const auto& [t, visible] : samples[i]) {
                if (t > s.at - kJustBefore && t < s.at - 1.5 * kFrame) {
                    EXPECT_NE(visible, s.visible) << s.path << " " << state << " early, at " << t;
                }
                if (t > s.at + 1.5 * kFrame) {
                    EXPECT_EQ(visible, s.visible) << s.path << " not " << state << " at " << t;
                    break;  // later steps may change it again
                }
            }
        }
    }
};

TEST_F(SleepingSceneStepsTest, IntroPopupThenTheFirstBlanketAfterNineSeconds) {
    // Entry: the start speech; on the layer wait 3 s, popup in (1 s), voice, 4 s, out (1 s), hint.
    start();
    const auto entered = eventsOf("entered");
    ASSERT_FALSE(entered.empty());
    expectSteps(entered.back().t, 0,
                {effect(0, "sounds/sleeping-scene/speaking/start.mp3"),
                 effect(4, "sounds/popups-sound/1st-level/popup.mp3"), anim(9, kScene, "handAnim")},
                {});
}

TEST_F(SleepingSceneStepsTest, BedtimeStepsAtTheirDelays) {
    struct Case {
        const char* name;
        Stage stage;
        std::function<double()> moment;
        std::vector<Event> events;
        std::vector<Shown> shown;
    };
    const Case cases[] = {
        {"first blanket: 1 s, 1 s more, 1 s more",
         Stage::FirstBlanket,
         [this] { return dropAt("workingBlanket", "blanket0"); },
         {effect(0, kInPlace), anim(0, kScene, "blanketAnim"), effect(1, kCompletion), anim(3, kScene, "girlHandAnim")},
         {{0, "blanket0", true}, {1, "pillow0", true}, {1, "underBlanket0", true}, {2, "girl1", true}}},
        {"first girl into bed after 0.5 s",
         Stage::FirstGirl,
         [this] { return tapAt("girl1"); },
         {effect(0, kInPlace), anim(0.5, kScene, "hand2Anim")},
         {{0.5, "girl1", false}, {0.5, "girl1Dummy", true}}},
        {"second blanket: 1 s, 1 s more, 1 s more",
         Stage::SecondBlanket,
         [this] { return dropAt("workingBlanket2", "blanket1"); },
         {effect(0, kInPlace), anim(0, kScene, "blanket2Anim"), effect(1, kCompletion),
          anim(3, kScene, "girlHand2Anim")},
         {{1, "pillow1", true}, {1, "underBlanket1", true}, {2, "girl2", true}}},
        {"second girl into bed after 1 s",
         Stage::SecondGirl,
         [this] { return tapAt("girl2"); },
         {effect(0, kInPlace), anim(1, kScene, "btn2Anim")},
         {{1, "girl2", false}, {1, "girl2Dummy", true}}},
        {"pattern panel in at once",
         Stage::PatternButton,
         [this] { return tapAt("btn2"); },
         {anim(0, kScene, "gridCome"), effect(0, "sounds/popups-sound/popup-come.mp3")},
         {}},
        {"pattern panel closed, the puzzle button 1 s later",
         Stage::PatternPanel,
         [this] { return tapAt("grid/crossBtn"); },
         {anim(0, kScene, "gridBack"), anim(1, kScene, "btn3Anim")},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        playUpTo(c.stage);
        const std::size_t from = mark();
        const double moment = c.moment();
        expectSteps(moment, from, c.events, c.shown);
    }
}

TEST_F(SleepingSceneStepsTest, PuzzleAndStickStepsAtTheirDelays) {
    auto piecesBefore = [this](int last) {
        for (int n = 1; n <= last; ++n) {
            drag("fairyPuzzle/b" + std::to_string(n), "fairyPuzzle/" + std::to_string(n));
            waitForAnim(kPuzzle, "btn" + std::to_string(n + 1) + "Anim", 2);
        }
    };
    auto partsBefore = [this](int last) {
        for (int n = 1; n <= last; ++n) {
            drag("magicStick/b" + std::to_string(n), "magicStick/star");
            waitForAnim(kStick, "btn" + std::to_string(n + 1) + "Anim", 3);
        }
    };
    struct Case {
        const char* name;
        Stage stage;
        std::function<void()> before;
        std::function<double()> moment;
        std::vector<Event> events;
        std::vector<Shown> shown;
    };
    const Case cases[] = {
        {"puzzle in, piece 1 after 1 s",
         Stage::PuzzleButton,
         {},
         [this] { return tapAt("btn3"); },
         {effect(0, kSelection), anim(0, kScene, "fairyPuzzleCome"), anim(1, kPuzzle, "btn1Anim")},
         {}},
        {"piece 1 laid, piece 2 after 1 s",
         Stage::Puzzle,
         {},
         [this] { return dropAt("fairyPuzzle/b1", "fairyPuzzle/1"); },
         {effect(1, kCompletion), anim(1, kPuzzle, "btn2Anim")},
         {{0, "fairyPuzzle/b1", false}}},
        {"fourth piece: the fairy sequence at 1 s, 4 s, 6 s and 8.5 s from the drop",
         Stage::Puzzle,
         [piecesBefore] { piecesBefore(3); },
         [this] { return dropAt("fairyPuzzle/b4", "fairyPuzzle/4"); },
         {effect(1, kCompletion), anim(4, kScene, "fairyPuzzleBack"),
          effect(6, "sounds/sleeping-scene/speaking/when-fairy-make.mp3"), anim(8.5, kScene, "btn4Anim"),
          anim(8.5, kPopup, "magicStickAnim"), effect(8.5, "sounds/sleeping-scene/speaking/when-see-long-hairs-popup.mp3")},
         {{6, "fairy", true}}},
        {"stick in, part 1 after 1 s",
         Stage::StickButton,
         {},
         [this] { return tapAt("btn4"); },
         {effect(0, kSelection), {0, "timeline-pause", {{"file", kScene}, {"frame", "950"}}},
          anim(1, kStick, "btn1Anim")},
         {}},
        {"part 2 fitted: a burst after 1 s, part 3 1 s later",
         Stage::Stick,
         [partsBefore] { partsBefore(1); },
         [this] { return dropAt("magicStick/b2", "magicStick/star"); },
         {effect(1, kCompletion), anim(2, kStick, "btn3Anim")},
         {}},
        {"fourth part: the long hair at 1, 3, 4, 7.5, 10.5 and 11.5 s from the drop",
         Stage::Stick,
         [partsBefore] { partsBefore(3); },
         [this] { return dropAt("magicStick/b4", "magicStick/star"); },
         {effect(1, kCompletion), effect(3, "sounds/sleeping-scene/speaking/when-magic-stick-done.mp3"),
          effect(10.5, "sounds/sleeping-scene/speaking/when-fairy-done-making-hairs-long.mp3"),
          anim(10.5, kScene, "btn5Anim"), anim(10.5, kPopup, "colorAnim")},
         {{4, "magicStars", true}, {10.5, "magicStars", false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        playUpTo(c.stage);
        if (c.before) c.before();
        const std::size_t from = mark();
        const double moment = c.moment();
        expectSteps(moment, from, c.events, c.shown);
    }
}

TEST_F(SleepingSceneStepsTest, BlanketSlidesOffTheGirlsAtFourSecondsAndBackAtElevenAndAHalf) {
    playUpTo(Stage::Stick);
    for (int n = 1; n <= 3; ++n) {
        drag("magicStick/b" + std::to_string(n), "magicStick/star");
        waitForAnim(kStick, "btn" + std::to_string(n + 1) + "Anim", 3);
    }
    Node* blanket = node("blanket0");
    const Vec2 onBed = blanket->getPosition();
    const double moment = dropAt("magicStick/b4", "magicStick/star");
    auto at = [&](double s) {
        frames(static_cast<int>((moment + s - Trace::instance().now()) * 30 + 0.5));
        return blanket->getPosition();
    };
    EXPECT_EQ(at(4 - 2 * kFrame), onBed);
    const Vec2 aside = at(4.5 + kFrame);
    EXPECT_NEAR(aside.x, 508.53f, 0.01f);
    EXPECT_NEAR(aside.y, -20, 0.01f);
    EXPECT_EQ(at(11.5 - 2 * kFrame), aside);
    const Vec2 back = at(12 + kFrame);
    EXPECT_NEAR(back.x, 445.39f, 0.01f);
    EXPECT_NEAR(back.y, 231.81f, 0.01f);
}

TEST_F(SleepingSceneStepsTest, PaintingDoneThenThePraiseAfterOneSecondAndThePopupOneSecondMore) {
    playUpTo(Stage::Painting);
    down(centre("redBrush"));
    const Vec2 girl = centre("girl1Style");
    for (int i = 0; i < 230; ++i) move(girl + Vec2(static_cast<float>(i % 2), 0));
    const std::size_t from = mark();
    const double moment = Trace::instance().now();
    move(girl);  // finds the painting full
    up(girl);
    expectSteps(moment, from,
                {effect(0, kCompletion), effect(1, "sounds/sleeping-scene/speaking/when-do-painting (2).mp3"),
                 anim(2, "levelUpMenu.csb", "enter")},
                {{1, "redBrush", false}});
}

// The steps a player can hit, each touched at the moment the step before opens it and a
// frame before: girl 1 3 s after her blanket is laid, the second blanket 0.5 s after
// girl 1 is tapped, girl 2 3 s after hers, the pattern button 1 s after girl 2, the
// puzzle button 1 s after the pattern panel's cross. The early touch does nothing; the
// tapped steps answer once however often they are tapped in the next 0.2 s.
TEST_F(SleepingSceneStepsTest, EachStepAnswersAtItsMomentNotAFrameBefore) {
    constexpr const char* kInPlace = "sounds/sleeping-scene/drag-items-on-place.mp3";
    constexpr const char* kBlanketDrag = "sounds/sleeping-scene/blanket-drag.mp3";
    auto sounds = [](const char* path) { return [path] { return effectsSince(0, path); }; };
    auto plays = [](const char* anim) {
        return [anim] { return countSince(0, "timeline", {{"file", kScene}, {"anim", anim}}); };
    };
    // Laid by a drag: the moment counts from the move that laid it.
    auto laid = [this](const char* blanket, const char* bed, const char* anim) {
        const std::size_t from = mark();
        drag(blanket, bed);
        const std::size_t at = find("timeline", {{"file", kScene}, {"anim", anim}}, from);
        EXPECT_NE(at, Trace::npos);
        return at == Trace::npos ? -1.0 : Trace::instance().events()[at].t;
    };
    // Picked up by a touch down: the blanket's drag sound; let go at once, it goes home.
    auto pickUp = [](const char* blanket) {
        return [blanket] { touchNow(centre(blanket)); };
    };
    playUpTo(Stage::FirstBlanket);
    double since = expectAnswersFromItsMoment("girl 1", laid("workingBlanket", "blanket0", "blanketAnim"), 3,
                                              "girl1", sounds(kInPlace), true);
    expectAnswersFromItsMoment("second blanket", since, 0.5, pickUp("workingBlanket2"), sounds(kBlanketDrag));
    seconds(0.6);
    since = expectAnswersFromItsMoment("girl 2", laid("workingBlanket2", "blanket1", "blanket2Anim"), 3, "girl2",
                                       sounds(kInPlace), true);
    expectAnswersFromItsMoment("pattern button", since, 1, "btn2", plays("gridCome"), true);
    seconds(0.7);
    since = Trace::instance().now();
    touchNow(centre("grid/crossBtn"));
    frames(1);
    expectAnswersFromItsMoment("puzzle button", since, 1, "btn3", plays("fairyPuzzleCome"), true);
}

// Every tapped step touched when it opens and again in every frame of the 0.2 s after,
// where the finger first came down: what it does comes once, and the step after it
// opens once. The girls are tapped 3 s after their blanket is laid, the pattern button
// 1 s after girl 2, the cross once the panel is in, the puzzle button 1 s after the
// cross; the stick and colour buttons when their hint is on, a colour and a style once
// their panel is in. A panel that opens at once is told by its own sound; a colour and
// a style, which have no animation, by the panels' moves (one each) and the brush's
// bobbing (one).
TEST_F(SleepingSceneStepsTest, ATappedStepTappedAgainGivesItsWorkAndTheNextStepOnce) {
    constexpr const char* kInPlace = "sounds/sleeping-scene/drag-items-on-place.mp3";
    constexpr const char* kColour = "sounds/sleeping-scene/colour-of-blanket.mp3";
    auto laid = [this](const char* blanket, const char* bed, const char* anim) {
        const std::size_t from = mark();
        drag(blanket, bed);
        const std::size_t at = find("timeline", {{"file", kScene}, {"anim", anim}}, from);
        EXPECT_NE(at, Trace::npos);
        return at == Trace::npos ? -1.0 : Trace::instance().events()[at].t;
    };
    auto now = [] { return Trace::instance().now(); };
    auto moves = [](const char* path) {
        return [path] { return static_cast<int>(node(path)->getNumberOfRunningActions()); };
    };
    struct Step {
        const char* what;
        Stage stage;                  // a fresh scene played up to it first, unless it follows on
        std::function<double()> open;  // answers the time its delay counts from; none: the answer before
        double delay;
        const char* node;
        Gives gives;
        std::function<int()> answers;  // what it does at once, where its answer in the trace is not
    };
    const std::vector<Step> steps = {
        {"girl 1", Stage::FirstBlanket, [&] { return laid("workingBlanket", "blanket0", "blanketAnim"); }, 3, "girl1",
         {soundOf(kInPlace), 0, timelineOf(kScene, "hand2Anim")}, nullptr},
        {"girl 2", Stage::Intro, [&] { return laid("workingBlanket2", "blanket1", "blanket2Anim"); }, 3, "girl2",
         {soundOf(kInPlace), 0, timelineOf(kScene, "btn2Anim")}, nullptr},
        {"pattern button", Stage::Intro, nullptr, 1, "btn2",
         {timelineOf(kScene, "gridCome"), 0, soundOf("sounds/popups-sound/popup-come.mp3")}, nullptr},
        {"cross", Stage::Intro, nullptr, 0.7, "grid/crossBtn",
         {timelineOf(kScene, "gridBack"), 0, timelineOf(kScene, "btn3Anim")}, nullptr},
        {"puzzle button", Stage::Intro, nullptr, 1, "btn3",
         {timelineOf(kScene, "fairyPuzzleCome"), 0, timelineOf("fairyPuzzle.csb", "btn1Anim")}, nullptr},
        {"stick button", Stage::StickButton, now, 0, "btn4",
         {timelineOf("magicStick.csb", "anim1"), 0, timelineOf("magicStick.csb", "btn1Anim")}, nullptr},
        {"colour button", Stage::ColourButton, now, 0, "btn5",
         {timelineOf(kScene, "colorGridCome"), 0, soundOf(kColour)}, nullptr},
        {"colour", Stage::ColourPanel, now, 0, "colorGrid/2", {soundOf(kColour), 0, soundOf(kColour)},
         moves("colorGrid")},
        {"style", Stage::StylePanel, now, 0, "styleGrid/1",
         {soundOf("sounds/sleeping-scene/speaking/when-do-painting (1).mp3"), 0,
          soundOf("sounds/sleeping-scene/speaking/when-do-painting (1).mp3")},
         moves("redBrush")},
    };
    double since = 0;
    for (const Step& s : steps) {
        if (s.stage != Stage::Intro) {
            start();
            playUpTo(s.stage);
        }
        if (s.open) since = s.open();
        // Where the node is drawn when it is first touched, and then the same spot.
        std::optional<Vec2> at;
        auto touch = [&at, &s] {
            if (!at) at = centre(s.node);
            touchNow(*at);
        };
        since = expectGivesOnce(s.what, since, s.delay, touch, s.gives, 3, s.answers);
    }
}
