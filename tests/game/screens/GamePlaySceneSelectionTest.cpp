/*
 * Drives the chapter map as a player would and reads the result from the running screen and the
 * trace. Each test stores currScene, starts the map as the first scene, waits three seconds for
 * the touch gate, taps, and gives the scene change a second to finish. Loops end each pass with a
 * Director reset so the next map starts afresh. MissingChapterButtonTest reuses the same helpers
 * on an altered copy of the map's file.
 */
#include "game/screens/GamePlaySceneSelection.h"

#include "engine/io/CSLoader.h"
#include "engine/io/FileUtils.h"
#include "engine/io/SettingsStore.h"
#include "game/screens/ScreenFixture.h"
#include "game/settings/SettingsKeys.h"

using namespace eng;

namespace {
// Indexed like the map's buttons: entry i is the screen Button_i must start. The strings are
// compared with the running layer's name, so "Eight" has to stay spelled as that screen reports
// it.
const char* const kChapterScreens[] = {"GamePlaySceneFirst",   "GamePlaySceneSecond", "GamePlaySceneThird",
                                       "GamePlaySceneFourth",  "GamePlaySceneFifth",  "GamePlaySceneSixth",
                                       "GamePlaySceneSeventh", "GamePlaySceneEight",  "GamePlaySceneNinth",
                                       "GamePlaySceneTenth"};
}  // namespace

class GamePlaySceneSelectionTest : public ScreenFixture {
protected:
    // currScene is stored before the scene is made, so the map finds the value at whatever point
    // it reads it. The default 0 stands for no chapter entered yet and puts the marker on the
    // first one.
    GamePlaySceneSelection* openMap(int currScene = 0) {
        SettingsStore::instance().setInt(key::currScene, currScene);
        auto* map = start<GamePlaySceneSelection>(GamePlaySceneSelection::createScene());
        seconds(3);  // zoomed out, the marker shown, and the exit panel's closed gate open again
        return map;
    }
    static Node* button(GamePlaySceneSelection* map, int i) {
        return map->map()->getChildByName("Button_" + std::to_string(i));
    }
    // Markers count from 1 while buttons count from 0, so hand1 belongs to Button_0. A marker that
    // is absent from the file is treated like a hidden one, and names come out in rising order,
    // which lets a test compare the whole vector.
    static std::vector<std::string> visibleMarkers(GamePlaySceneSelection* map) {
        std::vector<std::string> out;
        for (int k = 1; k <= 10; ++k)
            if (auto* hand = map->map()->getChildByName("hand" + std::to_string(k)); hand && hand->isVisible())
                out.push_back(hand->getName());
        return out;
    }
};

TEST_F(GamePlaySceneSelectionTest, MarkerPointsAtTheChapterAfterTheLastOneEntered) {
    // The marker is hand(currScene + 1): 3 gives hand4 and 9 gives hand10, the last there is. 10
    // would need an eleventh hand and -1 a hand0, so both expect an empty list.
    struct Case {
        int currScene;
        std::vector<std::string> shown;
    } cases[] = {
        {0, {"hand1"}}, {9, {"hand10"}}, {3, {"hand4"}},
        {10, {}},  // a value no scene writes: no marker, and the map still works
        {-1, {}},
    };
    for (auto& c : cases) {
        SettingsStore::instance().setInt(key::currScene, c.currScene);
        auto* map = start<GamePlaySceneSelection>(GamePlaySceneSelection::createScene());
        ASSERT_NE(map, nullptr);
        EXPECT_TRUE(visibleMarkers(map).empty()) << "hidden until the map has zoomed out";
        seconds(3);  // the exit panel keeps the gate closed for the first 3 s
        EXPECT_EQ(visibleMarkers(map), c.shown) << "currScene " << c.currScene;
        // The same button is tapped in every case: Button_2 starts the third chapter wherever the
        // marker points, so the marker guides the player but locks nothing.
        tap(button(map, 2));
        seconds(1);
        EXPECT_EQ(runningScreen(), "GamePlaySceneThird") << "currScene " << c.currScene;
        Director::instance().reset();
    }
}

TEST_F(GamePlaySceneSelectionTest, TwoQuickTapsOnTwoChapterButtonsStartOnlyTheFirst) {
    // These are extra frames between the two taps, so a gap of 0 sends the second tap straight
    // after the first.
    for (int gap : {0, 1, 5}) {
        auto* map = openMap();
        ASSERT_NE(map, nullptr);
        // The trace is not cleared between passes, so the searches below start here and cannot
        // meet events of an earlier gap.
        const std::size_t from = Trace::instance().events().size();
        tap(button(map, 2));
        frames(gap);
        tap(button(map, 6));
        seconds(1);
        EXPECT_EQ(runningScreen(), "GamePlaySceneThird") << "gap " << gap;
        EXPECT_EQ(Trace::instance().find("scene", {{"name", "GamePlaySceneSeventh"}}, from), Trace::npos);
        int working = 0;
        // Each matching log line adds 1. A total of 1 shows that the second tap was turned away
        // before the handler logged it, and not merely that its scene lost the race.
        for (auto i = from; i < Trace::instance().events().size(); ++i)
            working += Trace::instance().events()[i].text("text") == "touch is working";
        EXPECT_EQ(working, 1) << "gap " << gap;
        Director::instance().reset();
    }
}

TEST_F(GamePlaySceneSelectionTest, EveryChapterButtonStartsItsChapter) {
    for (int i = 0; i < 10; ++i) {
        auto* map = openMap();
        ASSERT_NE(map, nullptr);
        ASSERT_NE(button(map, i), nullptr);
        tap(button(map, i));
        seconds(1);
        EXPECT_EQ(runningScreen(), kChapterScreens[i]);
        Director::instance().reset();
    }
}

// The second home tap and the chapter tap both arrive while the first is being carried out. The
// scene counts cover the whole trace, so a screen started and at once replaced would still show
// up.
TEST_F(GamePlaySceneSelectionTest, HomeLeavesForTheMainMenuOnce) {
    auto* map = openMap();
    ASSERT_NE(map, nullptr);
    tap(map->homeButton());
    tap(map->homeButton());
    tap(button(map, 0));
    seconds(1);
    EXPECT_EQ(runningScreen(), "MainMenu");
    EXPECT_EQ(countOf("scene", "name", "MainMenu"), 1);
    EXPECT_EQ(countOf("scene", "name", "GamePlaySceneFirst"), 0);
}

// The map's file with one chapter button renamed away, in front of the game data.
class MissingChapterButtonTest : public GamePlaySceneSelectionTest {
protected:
    // Reads the untouched file from the assets each time, so exactly one button is renamed per
    // call and earlier renames do not pile up. The quotes are part of the search text, which keeps
    // it to the complete name.
    void withoutButton(int i) {
        std::string text = FileUtils::readFile(std::string(BRAIDORA_ASSETS) + "/scenes/selection.csb");
        const std::string name = "\"Button_" + std::to_string(i) + "\"";
        auto at = text.find(name);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, name.size(), "\"lostButton\"");
        writeData("scenes/selection.csb", text);
        auto& files = FileUtils::instance();
        // Search order decides which selection.csb is found: the relative folders come first,
        // where the altered copy lies, and the asset folders follow to supply everything that was
        // not replaced.
        files.clearSearchPaths();
        for (const char* folder : {"Armatures", "misc", "scenes", "sounds", "starsPop", "promotion"})
            files.addSearchPath(folder);
        files.addSearchPath(BRAIDORA_ASSETS);
        for (const char* folder : {"Armatures", "misc", "scenes", "sounds", "starsPop", "promotion"})
            files.addSearchPath(std::string(BRAIDORA_ASSETS) + "/" + folder);
        // Without this, a map parsed in an earlier pass could be handed out again in place of the
        // file just written.
        CSLoader::clearCache();
    }
};

TEST_F(MissingChapterButtonTest, LeavesTheOtherChaptersWorking) {
    for (int missing : {0, 4, 9}) {
        withoutButton(missing);
        Trace::instance().clear();
        auto* map = openMap();
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(countOf("missing", "name", "selection.csb:bg/Button_" + std::to_string(missing)), 1);
        Node* lost = map->map()->getChildByName("lostButton");
        ASSERT_NE(lost, nullptr);
        tap(lost);
        seconds(1);
        EXPECT_EQ(runningScreen(), "GamePlaySceneSelection") << "that chapter has no handler";
        // Takes the next button and wraps round at the end: 0 gives 1, 4 gives 5, and 9 gives 0.
        const int other = (missing + 1) % 10;
        tap(button(map, other));
        seconds(1);
        EXPECT_EQ(runningScreen(), kChapterScreens[other]) << "missing Button_" << missing;
        Director::instance().reset();
    }
}
