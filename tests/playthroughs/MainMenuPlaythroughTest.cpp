// The main menu played headless by the real program with its promotion layer in
// place and no promotion server (tests/playthroughs/main_menu.script): the privacy
// popup in and out, the back key's order (the popup out first, then the quit dialog
// in and out), and play still leading to the map.
#include <gtest/gtest.h>

#include "PlaythroughRun.h"

namespace {

class MainMenuPlaythrough : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        run = playthrough::Run::play(PLAYTHROUGH_OUT, BRAIDORA_PROGRAM, PLAYTHROUGH_SCRIPT, "--scene MainMenu");
    }
    void SetUp() override { ASSERT_EQ(run.status, 0) << "the host did not finish the script: " << run.hostError; }
    static inline playthrough::Run run;
};

}  // namespace

TEST_F(MainMenuPlaythrough, NothingTheGameAskedForIsMissing) {
    for (auto& e : run.events())
        if (e.type == "missing") ADD_FAILURE() << "missing " << e.fields.at("kind") << " " << e.fields.at("name");
}

TEST_F(MainMenuPlaythrough, PopupsAndTheQuitDialogComeAndGoInTheBackKeysOrder) {
    struct Step {
        const char* what;
        std::string type;
        playthrough::Fields fields;
    };
    const std::vector<Step> steps = {
        {"the main menu", "entered", {{"name", "MainMenu"}}},
        {"privacy popup in", "timeline", {{"file", "mainAd.csb"}, {"anim", "policyInComing"}}},
        {"an ad is on show", "setting", {{"key", "isAdShowing"}, {"value", "true"}}},
        {"the key sends it out", "timeline", {{"file", "mainAd.csb"}, {"anim", "policyOutGoing"}}},
        {"the next press opens the dialog", "timeline", {{"file", "exitMenu.csb"}, {"anim", "exitIn"}}},
        {"the banner stays hidden", "send", {{"name", "hideAd"}}},
        {"and closes it", "timeline", {{"file", "exitMenu.csb"}, {"anim", "exitOut"}}},
        {"privacy popup in again", "timeline", {{"file", "mainAd.csb"}, {"anim", "policyInComing"}}},
        {"out by OK", "timeline", {{"file", "mainAd.csb"}, {"anim", "policyOutGoing"}}},
        {"nothing on show", "setting", {{"key", "isAdShowing"}, {"value", "false"}}},
        {"play leads to the map", "scene", {{"name", "GamePlaySceneSelection"}}},
    };
    std::size_t at = 0;
    for (const Step& s : steps) {
        const std::size_t i = run.find(s.type, s.fields, at);
        ASSERT_NE(i, playthrough::Run::npos) << s.what;
        at = i + 1;
    }
    EXPECT_EQ(run.count("timeline", {{"file", "exitMenu.csb"}, {"anim", "exitIn"}}), 1)
        << "the first press only sent the privacy popup out";
}
