// A story scene's first seconds played headless by the real program
// (tests/playthroughs/exit_panel.script): the ad-loading card and the interstitial
// asked for over it, the exit panel's 3 s of closed gate, its back key, and the
// chapter map's own panel. Times are counted from the card's coming, the frame the
// scene is entered; each is pinned to within a frame.
#include <gtest/gtest.h>

#include <cmath>

#include "PlaythroughSuite.h"

namespace {

constexpr double kFrame = 1.0 / 30;
constexpr double kPrinted = 1e-3;  // the trace prints times to four decimals

struct StoryScene {
    static constexpr const char* kScene = "GamePlaySceneFirst";
};

class ExitPanelPlaythrough : public playthrough::PlaythroughSuite<StoryScene> {
protected:
    static void SetUpTestSuite() {
        PlaythroughSuite::SetUpTestSuite();
        card = run.timeOf("send", {{"name", "requestAdMobInterstitial"}});
    }
    void SetUp() override {
        PlaythroughSuite::SetUp();
        ASSERT_GE(card, 0) << "no loading card";
    }
    static std::size_t cardIndex() { return run.find("send", {{"name", "requestAdMobInterstitial"}}); }
    /// Seconds after the card's coming of the first such event after it, or -1.
    static double after(const std::string& type, const playthrough::Fields& want) {
        const double t = run.timeOf(type, want, cardIndex());
        return t < 0 ? -1 : t - card;
    }

    /// When the gate opens again after the first time it is closed at or after event `from`.
    static double gateOpensAfter(std::size_t from) {
        const std::size_t closed = run.find("setting", {{"key", "touchState"}, {"value", "false"}}, from);
        return closed == playthrough::npos ? -1
                                                : run.timeOf("setting", {{"key", "touchState"}, {"value", "true"}}, closed);
    }

    static inline double card = -1;
};

}  // namespace

TEST_F(ExitPanelPlaythrough, NothingTheGameAskedForIsMissing) {
    playthrough::expectNothingMissing(run);
}

TEST_F(ExitPanelPlaythrough, TheInterstitialIsAskedForTwoSecondsAfterEntryAndTakesTheCardWhenItCloses) {
    EXPECT_NEAR(after("send", {{"name", "loadAdMobInterstitial"}}), 2.0, kFrame / 2);
    const double closed = after("receive", {{"name", "onCloseReturn"}});
    EXPECT_NEAR(closed, 4.0, kFrame / 2) << "the stand-in closes it after 2 s";
    const double cleared = after("setting", {{"key", "isOnLoading"}, {"value", "false"}});
    EXPECT_GE(cleared, closed);
    EXPECT_LE(cleared, closed + kFrame + kPrinted) << "the close reply runs on the next frame";
    EXPECT_EQ(run.count("log", {{"text", "i am back form hell"}}), 0) << "the card was gone before the bar filled";
}

TEST_F(ExitPanelPlaythrough, TheBackKeyWorksWithinTheFirstThreeSecondsAndTheGateOpensByThree) {
    const double in = after("timeline", {{"file", "exitMenu.csb"}, {"anim", "exitIn"}});
    const double out = after("timeline", {{"file", "exitMenu.csb"}, {"anim", "exitOut"}});
    // Closing the panel opens the gate half a second later; the busy time opens it at 3 s.
    EXPECT_NEAR(gateOpensAfter(cardIndex()) - card, out + 0.5, kFrame / 2);
    bool atThree = false;
    for (std::size_t i = cardIndex(); i < run.events().size(); ++i)
        atThree = atThree || (run.events()[i].matches("setting", {{"key", "touchState"}, {"value", "true"}}) &&
                              std::fabs(run.events()[i].t - card - 3.0) < kFrame / 2);
    EXPECT_TRUE(atThree);
    EXPECT_GT(in, 0);
    EXPECT_LT(in, 3.0);
    EXPECT_GT(out, in);
    EXPECT_LT(out, 3.0);
    const double home = after("scene", {{"name", "GamePlaySceneSelection"}});
    EXPECT_GT(home, 4.0) << "the tap at home before the gate opened was refused";
}

TEST_F(ExitPanelPlaythrough, TheMapHasItsOwnPanelAndItsOwnClosedGate) {
    const std::size_t map = run.find("scene", {{"name", "GamePlaySceneSelection"}});
    ASSERT_NE(map, playthrough::npos);
    const double made = run.events()[map].t;
    // The panel is made with the map, so its closing of the gate is the last one
    // written before the change of scene is.
    std::size_t from = map;
    while (from > 0 && !run.events()[from].matches("setting", {{"key", "touchState"}, {"value", "false"}})) --from;
    ASSERT_GE(run.events()[from].t, made - kPrinted);
    EXPECT_NEAR(gateOpensAfter(from) - made, 3.0, kFrame / 2);
    EXPECT_EQ(run.count("scene", {{"name", "GamePlaySceneSecond"}}), 0) << "a chapter was tapped while the gate was closed";
    EXPECT_GE(run.timeOf("timeline", {{"file", "exitMenu.csb"}, {"anim", "exitIn"}}, map), made + 3.0);
}
