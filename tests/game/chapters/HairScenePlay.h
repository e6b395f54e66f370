#pragma once
// Plays one of the hair-care chapters (4, 5, 6) in-process on the real game data,
// the way a player would (the touches, lookups and waits of ScenePlay), each step
// waiting for the hint that announces the next one.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Trace.h"
#include "engine/io/SettingsStore.h"
#include "game/chapters/GamePlaySceneFifth.h"
#include "game/chapters/GamePlaySceneSixth.h"
#include "game/chapters/ScenePlay.h"
#include "game/settings/SettingsKeys.h"

namespace testing_support {

class HairScenePlay : public ScenePlay {
protected:
    using ScenePlay::start;
    /// A fresh scene of that class, one frame in.
    template <class Scene>
    void start() {
        start(&Scene::createScene);
        frames(1);
    }

    /// Down on `from`, straight onto `to`, then `moves` moves there (each one touching), up.
    void rub(const std::string& from, const std::string& to, int moves) {
        eng::Vec2 b = centre(to);
        down(centre(from));
        for (int i = 0; i < moves; ++i) move(b + eng::Vec2(static_cast<float>(i % 2), 0));
        up(b);
    }

    /// Waits for the scene timeline's hint `anim`, looking from trace position `from`.
    bool waitForHint(const std::string& anim, double seconds, std::size_t from) {
        return waitFor("timeline", {{"file", sceneFile}, {"anim", anim}}, seconds, from);
    }

    /// A node shown or hidden at a moment of a step, or an opacity reached along a fade.
    struct Seen {
        double at;  ///< seconds after the step's moment
        std::string path;
        bool visible;  ///< from `at` on, and not a little before
    };
    struct Faded {
        double at;
        std::string path;
        int opacity;  ///< at `at`, to within what a frame of the fade changes
    };
    /// Runs the game from `moment` (the game time of the press that started the step)
    /// until the last expectation is due, sampling the nodes once a frame, then checks
    /// each: a node's visibility flips within a frame of its time, and a fade passes
    /// its value on time.
    void expectAlong(double moment, const std::vector<Seen>& seen, const std::vector<Faded>& faded) {
        constexpr double kFrame = 1.0 / 30, kBefore = 0.1;
        double until = 0;
        for (const auto& e : seen) until = std::max(until, e.at);
        for (const auto& f : faded) until = std::max(until, f.at);
        struct Sample {
            double t;
            std::vector<bool> visible;
            std::vector<int> opacity;
        };
        std::vector<Sample> samples;
        while (eng::Trace::instance().now() - moment <= until + 2 * kFrame) {
            Sample sample{eng::Trace::instance().now() - moment, {}, {}};
            for (const auto& e : seen) sample.visible.push_back(node(e.path) && node(e.path)->isVisible());
            for (const auto& f : faded) sample.opacity.push_back(opacity(f.path));
            samples.push_back(std::move(sample));
            frames(1);
        }
        auto at = [&](double t) -> const Sample& {
            for (const Sample& sample : samples)
                if (sample.t >= t - 1e-6) return sample;
            return samples.back();
        };
        for (std::size_t i = 0; i < seen.size(); ++i) {
            const Seen& e = seen[i];
            if (e.at >= kBefore) {
                EXPECT_NE(at(e.at - kBefore).visible[i], e.visible) << e.path << " a little before " << e.at << " s";
            }
            EXPECT_EQ(at(e.at + kFrame).visible[i], e.visible) << e.path << " at " << e.at << " s";
        }
        for (std::size_t i = 0; i < faded.size(); ++i) {
            const Faded& f = faded[i];
            EXPECT_NEAR(at(f.at).opacity[i], f.opacity, 6) << f.path << " at " << f.at << " s";
        }
    }
    static int styleVal() { return eng::SettingsStore::instance().getInt(key::styleVal, -1); }

    /// The steps of the two hair chapters (5 and 6), each named after what the scene waits for.
    enum class HairStage {
        Intro,       // one frame into the scene
        HandShower,  // the shower's hint is on and it answers
        Brush,       // the brush's hint is on
        Dropper,
        GelHand,     // the gel hand shakes at the top
        Dryer,
        Grid,        // the magazine has brought the design grid in
        LastRoller,  // design 2 combed in, three rollers set, the fourth one's hint is on
        Steamer,     // design 2 combed in, the four rollers set, the steamer's hand shakes
    };
    /// A fresh scene 5 or 6 played up to `stage`.
    void playHairUpTo(int scene, HairStage stage) {
        sceneFile = scene == 5 ? "gamePlayScene5.csb" : "gamePlayScene6.csb";
        if (scene == 5)
            start<GamePlaySceneFifth>();
        else
            start<GamePlaySceneSixth>();
        if (stage == HairStage::Intro) return;
        ASSERT_TRUE(waitForHint("btn1Anim", 12, 0));
        seconds(3.2);  // the exit panel keeps the gate closed for 3 s, and scene 6 answers a second after its hint
        if (stage == HairStage::HandShower) return;
        std::size_t from = mark();
        tap("btn1");
        ASSERT_TRUE(waitForHint("btn2Anim", 8, from));
        if (stage == HairStage::Brush) return;
        from = mark();
        rub("btn2", "dummyRect2", 250);
        ASSERT_TRUE(waitForHint("btn3Anim", 2, from));
        if (stage == HairStage::Dropper) return;
        from = mark();
        tap("btn3");
        ASSERT_TRUE(waitFor("effect", {{"path", "sounds/completion.mp3"}}, 6, from));
        seconds(0.7);
        if (stage == HairStage::GelHand) return;
        from = mark();
        rub("gelHand", "dummyRect2", 255);
        ASSERT_TRUE(waitForHint("btn4Anim", 2, from));
        if (stage == HairStage::Dryer) return;
        from = mark();
        tap("btn4");
        ASSERT_TRUE(waitForHint("magAnim", 14, from));
        tap("magazine");
        seconds(0.6);
        if (stage == HairStage::Grid) return;
        from = mark();
        tap("grid/tick");
        ASSERT_TRUE(waitForHint("combAnim", 1, from));
        for (int n = 0; n <= 4; ++n) {
            if (n == 4 && stage == HairStage::LastRoller) return;
            from = mark();
            if (n == 0)
                rub("comb", "dummyRect2", 255);
            else
                drag("roller" + std::to_string(n), "dummyRect2", 8);
            if (n < 4) {
                ASSERT_TRUE(waitForHint("roller" + std::to_string(n + 1) + "Anim", 3, from));
            } else {
                ASSERT_TRUE(waitFor("effect", {{"path", "sounds/completion.mp3"}}, 3, from));
                frames(1);
            }
        }
    }

    /// A step of chapter 5 or 6 started by a tap on `tool` once the scene is at `stage`,
    /// and what it shows, hides and fades from the tap on.
    struct TappedStep {
        const char* what;
        HairStage stage;
        const char* tool;
        std::vector<Seen> seen;
        std::vector<Faded> faded;
    };
    /// Each step played in a fresh scene 5 or 6.
    void expectTappedSteps(int scene, const std::vector<TappedStep>& steps) {
        for (const TappedStep& step : steps) {
            SCOPED_TRACE(step.what);
            playHairUpTo(scene, step.stage);
            expectAlong(tapAt(step.tool), step.seen, step.faded);
        }
    }

    /// What opens a step, answering the game time its delay counts from.
    using Opener = std::function<double()>;
    /// A tap on `path`, between two frames.
    Opener tapped(const char* path) {
        return [this, path] {
            const double t = eng::Trace::instance().now();
            touchNow(centre(path));
            frames(1);
            return t;
        };
    }
    /// `tool` rubbed on the hair until it is done: the time of its completion burst.
    Opener rubbedIn(const char* tool, int moves) {
        return [this, tool, moves] {
            const std::size_t from = mark();
            rub(tool, "dummyRect2", moves);
            const std::size_t done = find("effect", {{"path", "sounds/completion.mp3"}}, from);
            if (done == eng::Trace::npos) ADD_FAILURE() << tool << " was not done";
            return done == eng::Trace::npos ? eng::Trace::instance().now() : timeOf(done);
        };
    }
    /// `roller` carried onto the hair: the time it was placed (the girl smiles).
    Opener placed(const char* roller) {
        return [this, roller] {
            const std::size_t from = mark();
            drag(roller, "dummyRect2", 8);
            const std::size_t smile = find("timeline", {{"anim", "smile"}}, from);
            if (smile == eng::Trace::npos) ADD_FAILURE() << roller << " was not placed";
            return smile == eng::Trace::npos ? eng::Trace::instance().now() : timeOf(smile);
        };
    }
    /// The scene's first voice, which starts its intro: the time it was heard.
    Opener heard(const char* voice) {
        return [voice] {
            const double t = timeOf("effect", "path", voice);
            if (t < 0) ADD_FAILURE() << "no " << voice;
            return t;
        };
    }
    /// A step of chapter 5 or 6 that opens `delay` seconds after `open`, played in a
    /// fresh scene from `stage`; `answers` counts what it does when it answers. A tapped
    /// step gives something (`gives`): it answers once however often it is touched in the
    /// next 0.2 s.
    struct MomentRow {
        HairStage stage;
        Opener open;
        double delay;
        const char* tool;
        std::function<int()> answers;
        std::optional<Gives> gives;  // none for a dragged tool
    };
    /// Each row touched a frame before its moment and at it.
    void expectMoments(int scene, const std::vector<MomentRow>& rows) {
        for (const MomentRow& r : rows) {
            SCOPED_TRACE(r.tool);
            playHairUpTo(scene, r.stage);
            const double since = r.open();
            expectAnswersFromItsMoment(r.tool, since, r.delay, r.tool, r.answers, r.gives.has_value());
        }
    }
    /// Each tapped row touched at its moment and again in every frame of the 0.2 s after:
    /// it gives its answer, its completions and the next step once.
    void expectTappedRowsGiveOnce(int scene, const std::vector<MomentRow>& rows) {
        for (const MomentRow& r : rows) {
            if (!r.gives) continue;
            SCOPED_TRACE(r.tool);
            playHairUpTo(scene, r.stage);
            const double since = r.open();
            expectGivesOnce(r.tool, since, r.delay, r.tool, *r.gives, 14, r.answers);
        }
    }
    /// The design grid's tick, tapped with the grid in and again in every frame of the
    /// 0.2 s after, where the finger first came down: the grid leaves once (one move on
    /// it) and the comb is pointed out once, 0.75 s later.
    void expectTickOnce(int scene) {
        playHairUpTo(scene, HairStage::Grid);
        const eng::Vec2 at = centre("grid/tick");
        expectGivesOnce(
            "tick", eng::Trace::instance().now(), 0, [at] { touchNow(at); },
            {timelineOf(sceneFile, "combAnim"), 0, timelineOf(sceneFile, "combAnim")}, 2,
            [] { return static_cast<int>(node("grid")->getNumberOfRunningActions()); });
    }
    /// How often the scene timeline has played `anim`, or paused at `frame`.
    std::function<int()> played(const char* anim) {
        return [this, anim] { return countSince(0, "timeline", {{"file", sceneFile}, {"anim", anim}}); };
    }
    std::function<int()> paused(int frame) {
        return [this, frame] {
            return countSince(0, "timeline-pause", {{"file", sceneFile}, {"frame", std::to_string(frame)}});
        };
    }

    std::string sceneFile;  ///< the chapter's main file, whose timeline plays the hints
};

}  // namespace testing_support
