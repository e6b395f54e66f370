// The main menu played headless by the real program with its promotion layer in
// place and no promotion server (tests/playthroughs/main_menu.script): the privacy
// popup in and out, the back key's order (the popup out first, then the quit dialog
// in and out), and play still leading to the map.
#include <gtest/gtest.h>

#include "PlaythroughSuite.h"

using namespace playthrough;

namespace {

struct Menu {
    static constexpr const char* kScene = "MainMenu";
};
using MainMenuPlaythrough = PlaythroughSuite<Menu>;

}  // namespace

TEST_F(MainMenuPlaythrough, NothingTheGameAskedForIsMissing) { expectNothingMissing(run); }

TEST_F(MainMenuPlaythrough, PopupsAndTheQuitDialogComeAndGoInTheBackKeysOrder) {
    const std::vector<Step> steps = {
        {"the main menu", {"entered", {{"name", "MainMenu"}}}},
        {"privacy popup in", {"timeline", {{"file", "mainAd.csb"}, {"anim", "policyInComing"}}}},
        {"an ad is on show", {"setting", {{"key", "isAdShowing"}, {"value", "true"}}}},
        {"the key sends it out", {"timeline", {{"file", "mainAd.csb"}, {"anim", "policyOutGoing"}}}},
        {"the next press opens the dialog", {"timeline", {{"file", "exitMenu.csb"}, {"anim", "exitIn"}}}},
        {"the banner stays hidden", {"send", {{"name", "hideAd"}}}},
        {"and closes it", {"timeline", {{"file", "exitMenu.csb"}, {"anim", "exitOut"}}}},
        {"privacy popup in again", {"timeline", {{"file", "mainAd.csb"}, {"anim", "policyInComing"}}}},
        {"out by OK", {"timeline", {{"file", "mainAd.csb"}, {"anim", "policyOutGoing"}}}},
        {"nothing on show", {"setting", {{"key", "isAdShowing"}, {"value", "false"}}}},
        {"play leads to the map", {"scene", {{"name", "GamePlaySceneSelection"}}}},
    };
    expectStory(run, steps);
    EXPECT_EQ(run.count("timeline", {{"file", "exitMenu.csb"}, {"anim", "exitIn"}}), 1)
        << "the first press only sent the privacy popup out";
}
