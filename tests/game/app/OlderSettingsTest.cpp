// A phone updated from an older version of the game launches on the settings file that
// version left: the same table, but values of other types than today's, keys the game
// no longer has, and keys it has not written yet. The launch must take the file as it
// is (nothing set aside, nothing lost) and leave every key it writes in today's type.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "engine/io/SettingsStore.h"
#include "engine/platform/Director.h"
#include "game/app/AppDelegate.h"
#include "game/settings/SettingsKeys.h"
#include "support/EngineFixture.h"

using testing_support::EngineFixture;
namespace fs = std::filesystem;

class OlderSettingsTest : public EngineFixture {
protected:
    std::string store() const { return (dir / "writable" / "settings.db").string(); }

    void writeOlderFile() {
        eng::SettingsStore::instance().close();
        fs::remove(store());
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(store().c_str(), &db), SQLITE_OK);
        char* err = nullptr;
        // Type numbers: 0 bool, 1 integer, 2 text, as every version writes them.
        const int rc = sqlite3_exec(db,
                                    "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);"
                                    "INSERT INTO settings VALUES"
                                    " ('soundState', 1, 0), ('touchState', 2, 'false'), ('adData', 2, '90'),"
                                    " ('scaleY', 1, 1), ('currScene', 2, '4'), ('colorVal', 0, 1),"
                                    " ('styleVal', 2, '3'), ('highScore', 1, 1200), ('playerName', 2, 'Ada');",
                                    nullptr, nullptr, &err);
        EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "");
        sqlite3_free(err);
        sqlite3_close(db);
        ASSERT_TRUE(eng::SettingsStore::instance().open(store()));
    }

    static void launch() {
        eng::Director::instance().reset();
        AppDelegate app;
        app.initGLContextAttrs();
        ASSERT_TRUE(app.applicationDidFinishLaunching());
    }
};

TEST_F(OlderSettingsTest, TheLaunchTakesTheFileAndWritesItsBlockInTodaysTypes) {
    writeOlderFile();
    launch();
    frames(3);

    auto check = [](const eng::SettingsStore& s, const char* when) {
        SCOPED_TRACE(when);
        // Rewritten by the launch, whatever type they had.
        EXPECT_TRUE(s.getBool(key::soundState, false));
        EXPECT_TRUE(s.getBool(key::touchState, false));
        EXPECT_FALSE(s.getBool(key::scaleY, true));
        EXPECT_EQ(s.getInt(key::adData, -1), 0);
        EXPECT_EQ(s.getString(key::adData, ""), "0") << "an integer again, not the old text";
        // Not part of the launch block: read through today's readers as they were left.
        EXPECT_EQ(s.getInt(key::currScene, -1), 4) << "the chapter map points at chapter 5";
        EXPECT_EQ(s.getInt(key::colorVal, -1), 1);
        EXPECT_EQ(s.getInt(key::styleVal, -1), 3);
        // Keys of the older version are kept for whoever still reads them.
        EXPECT_EQ(s.getInt("highScore", -1), 1200);
        EXPECT_EQ(s.getString("playerName", ""), "Ada");
    };
    check(eng::SettingsStore::instance(), "after the launch");
    EXPECT_FALSE(fs::exists(store() + ".corrupt-1")) << "an older file is not a damaged one";

    eng::SettingsStore::instance().close();
    eng::SettingsStore reopened;
    ASSERT_TRUE(reopened.open(store()));
    check(reopened, "in the file");
}
