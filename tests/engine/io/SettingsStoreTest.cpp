/*
 * Runs SettingsStore on real files in a temporary folder and checks what can be read back, both
 * live and after the file is opened again. Raw SQLite is used beside it, to make files the store
 * did not write and to see from a second connection what has been committed. Further on come files
 * the store must set aside before starting afresh, paths where it can only keep settings in
 * memory, and a helper process killed while it writes. The parameterised fixtures all build on
 * SettingsStoreTest, which owns the folder, the store's path and the log search.
 */
#include "engine/io/SettingsStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/base/Value.h"
#include "tests/engine/io/SettingsWriterData.h"

#ifndef SETTINGS_WRITER_PATH
#error "SETTINGS_WRITER_PATH must name the settings_writer helper executable"
#endif

namespace {

namespace fs = std::filesystem;
using eng::SettingsStore;

// A file that cannot be opened gives an empty string, just as an empty file does, so comparing
// with bytes known not to be empty also shows that the file is there.
std::string readFile(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held. The stream closes on return, so the bytes are written out
// before the caller lets a store open the file.
void writeFile(const std::string& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Writes a file directly with SQLite, the way another program or a hand edit leaves it.
void runSql(const std::string& file, const char* sql) {
    // A failed ASSERT in here returns from this helper only; the test that called it is marked as
    // failed but runs on.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    // The message is copied before its memory is given back, and the connection is closed before
    // the last ASSERT, which would otherwise return early and leave it open.
    std::string message = err ? err : "";
    sqlite3_free(err);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// Chooses the setter by the type the Value holds, so a table of Values also decides the type each
// key is stored with. The integer is narrowed to int, so the tables must stay within its range,
// and a Value of some further type would make std::get throw.
void write(SettingsStore& store, const std::string& key, const eng::Value& v) {
    if (auto* b = std::get_if<bool>(&v))
        store.setBool(key, *b);
    else if (auto* i = std::get_if<std::int64_t>(&v))
        store.setInt(key, static_cast<int>(*i));
    else
        store.setString(key, std::get<std::string>(v));
}

// Gives each test a folder of its own, so a store or a set-aside file left by one test cannot be
// met by another.
class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X's in place, so it needs a writable string, and dir can be
        // taken from that string only after the call.
        std::string pattern = (fs::temp_directory_path() / "settings-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        path = dir + "/settings.db";
        eng::setLogQuiet(true);
        // The trace belongs to the whole process; without this, logged could find a line written
        // by an earlier test.
        eng::Trace::instance().clear();
    }

    void TearDown() override {
        std::error_code ec;
        // The overload with an error code does not throw when a file cannot be removed, so the log
        // setting below is restored all the same.
        fs::remove_all(dir, ec);
        eng::setLogQuiet(false);
    }

    // Finds the fragment anywhere in a log line, among the events recorded since the trace was
    // last cleared.
    static bool logged(const std::string& fragment) {
        for (const eng::TraceEvent& e : eng::Trace::instance().events())
            if (e.type == "log" && e.text("text").find(fragment) != std::string::npos) return true;
        return false;
    }

    std::string dir;
    std::string path;
};

TEST_F(SettingsStoreTest, TypedValuesRoundTripAndMissingKeysGiveTheDefault) {
    SettingsStore store;
    ASSERT_TRUE(store.open(path));
    EXPECT_TRUE(store.isOpen());

    EXPECT_FALSE(store.has("sound"));
    // Both defaults are tried on the missing key, since a getter with a fixed answer would pass
    // one of the two. The values written below likewise differ from the defaults they are read
    // with, so a write that was lost would show.
    EXPECT_TRUE(store.getBool("sound", true));
    EXPECT_FALSE(store.getBool("sound", false));
    EXPECT_EQ(store.getInt("volume", 7), 7);
    EXPECT_EQ(store.getString("name", "Ada"), "Ada");

    store.setBool("sound", false);
    store.setInt("volume", -42);
    store.setString("name", "Braid");
    EXPECT_TRUE(store.has("sound"));
    EXPECT_FALSE(store.getBool("sound", true));
    EXPECT_EQ(store.getInt("volume", 7), -42);
    EXPECT_EQ(store.getString("name", "Ada"), "Braid");
}

// ---- reading a key as another type than it was written ----

constexpr int kIntDefault = -99;

// The two bool columns tell a conversion from a fallback. Text that converts gives the same answer
// whatever the default, as "42" gives true twice; text that does not gives each default back, as
// "loud" gives false and then true. In the int column kIntDefault marks the fallback.
struct Conversion {
    const char* name;
    eng::Value written;
    bool asBoolDefaultFalse;
    bool asBoolDefaultTrue;
    int asInt;
    std::string asString;
};

// GoogleTest finds this overload through the argument's type and prints the case's name in
// failures, instead of the bytes of the struct.
void PrintTo(const Conversion& c, std::ostream* os) { *os << c.name; }

class ConversionTest : public SettingsStoreTest, public ::testing::WithParamInterface<Conversion> {
protected:
    // Only reads, so it can be run on the live store and again on the reopened one. The string
    // default is not expected for any case: whatever was stored has a text form.
    void expectReads(const SettingsStore& store) {
        const Conversion& c = GetParam();
        EXPECT_EQ(store.getBool("k", false), c.asBoolDefaultFalse);
        EXPECT_EQ(store.getBool("k", true), c.asBoolDefaultTrue);
        EXPECT_EQ(store.getInt("k", kIntDefault), c.asInt);
        EXPECT_EQ(store.getString("k", "<default>"), c.asString);
    }
};

// Checked live and again after a reopen, since the second time the value comes back from the file.
TEST_P(ConversionTest, ReadsConvertTheStoredValue) {
    {
        // The block ends this store's life before the next one opens the same path, so the later
        // reads depend on the file.
        SettingsStore store;
        ASSERT_TRUE(store.open(path));
        write(store, "k", GetParam().written);
        SCOPED_TRACE("as written");
        expectReads(store);
    }
    SettingsStore reopened;
    ASSERT_TRUE(reopened.open(path));
    SCOPED_TRACE("after reopening");
    expectReads(reopened);
}

using I = std::int64_t;
using S = std::string;

// Blanks around a number and any case of the words true and false are accepted, but no other text
// around them. 99999999999 fits in 64 bits and is not zero, so it reads as true, yet it is too
// large for an int, so getInt gives the default. The longer row of nines does not fit in 64 bits
// either and counts as plain text, giving back both bool defaults. The names given here become
// part of the test names, so they must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Table, ConversionTest,
    ::testing::Values(Conversion{"BoolTrue", true, true, true, 1, "true"},
                      Conversion{"BoolFalse", false, false, false, 0, "false"},
                      Conversion{"IntZero", I{0}, false, false, 0, "0"},
                      Conversion{"IntPositive", I{5}, true, true, 5, "5"},
                      Conversion{"IntNegative", I{-3}, true, true, -3, "-3"},
                      Conversion{"IntMin", I{INT_MIN}, true, true, INT_MIN, "-2147483648"},
                      Conversion{"IntMax", I{INT_MAX}, true, true, INT_MAX, "2147483647"},
                      Conversion{"TextNumber", S{"42"}, true, true, 42, "42"},
                      Conversion{"TextZero", S{"0"}, false, false, 0, "0"},
                      Conversion{"TextPaddedNegative", S{" -7\n"}, true, true, -7, " -7\n"},
                      Conversion{"TextPlusSign", S{"+8"}, true, true, 8, "+8"},
                      Conversion{"TextTrueWord", S{"True"}, true, true, 1, "True"},
                      Conversion{"TextFalseWord", S{"FALSE"}, false, false, 0, "FALSE"},
                      Conversion{"TextWord", S{"loud"}, false, true, kIntDefault, "loud"},
                      Conversion{"TextEmpty", S{""}, false, true, kIntDefault, ""},
                      Conversion{"TextOnlyBlanks", S{"  "}, false, true, kIntDefault, "  "},
                      Conversion{"TextTrailingJunk", S{"12px"}, false, true, kIntDefault, "12px"},
                      Conversion{"TextTwoSigns", S{"+-3"}, false, true, kIntDefault, "+-3"},
                      Conversion{"TextDecimal", S{"2.5"}, false, true, kIntDefault, "2.5"},
                      Conversion{"TextBeyondInt", S{"99999999999"}, true, true, kIntDefault, "99999999999"},
                      Conversion{"TextBeyondInt64", S{"99999999999999999999"}, false, true, kIntDefault,
                                 "99999999999999999999"}),
    [](const ::testing::TestParamInfo<Conversion>& info) { return std::string(info.param.name); });

// ---- persistence and the trace ----

TEST_F(SettingsStoreTest, ReopeningSeesEveryValueWithItsLastType) {
    // Keys and values that would break SQL built from text, or a C string.
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"quote'); DROP TABLE settings; --", "x' OR '1'='1"},
        {"with \"quotes\"", "line\nbreak"},
        {std::string("nul\0inside", 10), std::string("va\0lue", 6)},
        {"", "empty key"},
        {"unicode \xC3\xA9\xE2\x9C\x93", "\xF0\x9F\x8E\xB2"},
        {"long", std::string(100000, 'z')},
    };
    {
        SettingsStore store;
        ASSERT_TRUE(store.open(path));
        for (auto& [key, value] : texts) store.setString(key, value);
        // Three keys are written twice, two of them with a change of type. The second write must
        // replace both type and value: "fast" is no number, so getInt giving its default below
        // proves that the 3 is gone.
        store.setInt("mode", 3);
        store.setString("mode", "fast");
        store.setString("flag", "yes");
        store.setBool("flag", true);
        store.setInt("count", 1);
        store.setInt("count", 2);
    }
    SettingsStore store;
    ASSERT_TRUE(store.open(path));
    for (auto& [key, value] : texts) EXPECT_EQ(store.getString(key, "<missing>"), value) << key;
    EXPECT_EQ(store.getString("mode"), "fast");
    EXPECT_EQ(store.getInt("mode", kIntDefault), kIntDefault);
    EXPECT_EQ(store.getString("flag"), "true");
    EXPECT_EQ(store.getInt("count"), 2);
}

// A batch is one commit: another reader of the file sees none of it until the
// outermost end, then all of it; a batch left open by a close is saved all the same.
TEST_F(SettingsStoreTest, ABatchIsCommittedOnceAtItsOutermostEnd) {
    // Looks through a second, read-only connection, to which SQLite does not show another
    // connection's uncommitted changes. A failed prepare, as when the table does not exist yet,
    // counts as not committed.
    auto committed = [&](const char* key) {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* q = nullptr;
        bool found = false;
        if (sqlite3_prepare_v2(db, "SELECT 1 FROM settings WHERE key = ?1", -1, &q, nullptr) == SQLITE_OK) {
            // SQLITE_STATIC tells SQLite not to copy the text, so the key must outlive the step;
            // the callers pass string literals, which do.
            sqlite3_bind_text(q, 1, key, -1, SQLITE_STATIC);
            found = sqlite3_step(q) == SQLITE_ROW;
        }
        // The statement has to go first, because sqlite3_close refuses while one is left.
        // Finalizing a null pointer does nothing, so a failed prepare needs no branch of its own.
        sqlite3_finalize(q);
        sqlite3_close(db);
        return found;
    };
    SettingsStore store;
    ASSERT_TRUE(store.open(path));
    store.setInt("before", 1);
    EXPECT_TRUE(committed("before"));
    // The nesting goes 1, 2, 1, 0 and only the return to 0 commits. After the inner end both a and
    // b are therefore still hidden from the other connection, and the outer end brings them out
    // together.
    store.beginBatch();
    store.setBool("a", true);
    store.beginBatch();
    store.setInt("b", 2);
    store.endBatch();
    EXPECT_FALSE(committed("a"));
    EXPECT_FALSE(committed("b"));
    EXPECT_EQ(store.getInt("b"), 2) << "reads see the batch at once";
    store.endBatch();
    EXPECT_TRUE(committed("a"));
    EXPECT_TRUE(committed("b"));
    store.endBatch();  // one too many: nothing happens
    // Shows that the surplus end did not upset the nesting: a write outside a batch is still
    // committed at once.
    store.setInt("after", 3);
    EXPECT_TRUE(committed("after"));

    store.beginBatch();
    store.setString("open", "at close");
    store.close();
    SettingsStore again;
    ASSERT_TRUE(again.open(path));
    EXPECT_EQ(again.getString("open"), "at close");
    EXPECT_EQ(again.getInt("b"), 2);
}

TEST_F(SettingsStoreTest, EachWriteRecordsASettingEventWithTheValueTypedAsWritten) {
    const std::vector<eng::Value> writes = {true, false, I{0}, I{-5}, S{"1"}, S{""}};
    SettingsStore open;
    ASSERT_TRUE(open.open(path));
    // This store is never opened, so the loop also shows that a write kept only in memory is
    // recorded like one that goes to a file.
    SettingsStore inMemory;
    for (SettingsStore* store : {&open, &inMemory}) {
        for (const eng::Value& v : writes) {
            write(*store, "music", v);
            // The newest event must be that of the write just made, so write may not record
            // anything after it.
            const eng::TraceEvent& e = eng::Trace::instance().events().back();
            EXPECT_EQ(e.type, "setting");
            EXPECT_EQ(e.text("key"), "music");
            ASSERT_NE(e.field("value"), nullptr);
            // Values of different types are not equal, so this also checks the type: the text "1"
            // would not pass for the number 1, nor false for 0.
            EXPECT_EQ(*e.field("value"), v) << "index " << v.index();
        }
    }
}

TEST_F(SettingsStoreTest, WritesMadeBeforeOpenAreSavedIntoTheFileAndWin) {
    {
        SettingsStore older;
        ASSERT_TRUE(older.open(path));
        older.setInt("volume", 9);
        older.setString("name", "kept");
    }
    // When open is called, volume is 3 in memory and 9 in the file, and the one in memory must
    // win. name was not written here, so it has to come from the file.
    SettingsStore store;
    EXPECT_FALSE(store.isOpen());
    store.setInt("volume", 3);
    EXPECT_EQ(store.getInt("volume"), 3);
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.getInt("volume"), 3);
    EXPECT_EQ(store.getString("name"), "kept");
    store.close();

    // A third store is needed because the 3 read above could have come from memory without ever
    // reaching the file.
    SettingsStore reopened;
    ASSERT_TRUE(reopened.open(path));
    EXPECT_EQ(reopened.getInt("volume"), 3);
}

TEST_F(SettingsStoreTest, TheProcessStoreWorksInMemoryBeforeOpen) {
    SettingsStore& store = SettingsStore::instance();
    // This is the one store of the whole process, so the test holds only while no other test has
    // left it open.
    ASSERT_FALSE(store.isOpen());
    store.setBool("subtitles", true);
    EXPECT_TRUE(store.getBool("subtitles"));
    EXPECT_TRUE(SettingsStore::instance().has("subtitles"));
    // Closing also drops what was held in memory, so subtitles does not stay behind in the shared
    // store for later tests.
    store.close();
    EXPECT_FALSE(store.has("subtitles"));
}

TEST_F(SettingsStoreTest, RowsOfUnknownShapeAreSkippedAndTheRestLoads) {
    // Two rows are good and three must be skipped: future has a type that is not known, empty has
    // no value, and blob holds bytes under the type that name uses for text. The table itself has
    // the right shape, so the file is kept and not set aside.
    runSql(path,
           "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);"
           "INSERT INTO settings VALUES('sound', 0, 1), ('name', 2, 'Ada'),"
           " ('future', 7, 'x'), ('empty', 1, NULL), ('blob', 2, x'00ff');");
    SettingsStore store;
    ASSERT_TRUE(store.open(path));
    EXPECT_FALSE(fs::exists(path + ".corrupt-1"));
    EXPECT_TRUE(store.getBool("sound"));
    EXPECT_EQ(store.getString("name"), "Ada");
    EXPECT_FALSE(store.has("future"));
    EXPECT_FALSE(store.has("empty"));
    EXPECT_FALSE(store.has("blob"));
    EXPECT_TRUE(logged("skipped 3"));

    // A skipped row must not block its key: the new value replaces it and is still there after the
    // file is opened again.
    store.setInt("future", 4);
    store.close();
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.getInt("future"), 4);
}

// ---- files that are not a store ----

// A real store file with enough in it to span many pages.
std::string realStoreBytes(const std::string& file) {
    {
        // The store is gone before the file is read, so the bytes are those of a closed store and
        // not of one in use.
        SettingsStore store;
        store.open(file);
        for (int i = 0; i < 200; ++i) store.setString(settings_writer::textKey(i), settings_writer::text(i));
    }
    return readFile(file);
}

// Gives the bytes of a sound SQLite database made by the given statements, for the cases where the
// schema alone must be the reason to refuse the file.
std::string foreignBytes(const std::string& file, const char* sql) {
    runSql(file, sql);
    return readFile(file);
}

// Holds a function and not the bytes themselves, because the parameters are made before SetUp has
// created the folder. The function gets a path in that folder where it can build a database to
// take bytes from.
struct BadFile {
    const char* name;
    std::function<std::string(const std::string& scratch)> bytes;
};

void PrintTo(const BadFile& f, std::ostream* os) { *os << f.name; }

class BadFileTest : public SettingsStoreTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadFileTest, IsSetAsideUntouchedAndAFreshStoreStarts) {
    // The file is built under another name and only its bytes are put at the store's path, so no
    // journal left from making it can lie beside the store.
    const std::string original = GetParam().bytes(dir + "/source.db");
    ASSERT_FALSE(original.empty());
    writeFile(path, original);

    SettingsStore store;
    ASSERT_TRUE(store.open(path));
    EXPECT_TRUE(store.isOpen());
    const std::string aside = path + ".corrupt-1";
    ASSERT_TRUE(fs::exists(aside));
    // Compared with == inside EXPECT_TRUE, so that a failure does not print two whole binary
    // files.
    EXPECT_TRUE(readFile(aside) == original) << "the set-aside file differs from what the player had";
    EXPECT_TRUE(logged("set it aside as " + aside));
    // The damaged copies of a real store were made with this key in them, so finding it would mean
    // that old content had leaked into the fresh store.
    EXPECT_FALSE(store.has(settings_writer::textKey(0)));

    store.setString("after", "fresh");
    store.close();
    // The second open must accept the store that the first one made; were it refused, it would be
    // set aside as number 2, which the last check rules out.
    SettingsStore reopened;
    ASSERT_TRUE(reopened.open(path));
    EXPECT_EQ(reopened.getString("after"), "fresh");
    EXPECT_FALSE(fs::exists(path + ".corrupt-2"));
}

// 300 lines of 23 bytes make 6900, well beyond the 100 bytes of an SQLite header, so the file is
// refused for what it holds and not for being short.
std::string garbage() {
    std::string s;
    for (int i = 0; i < 300; ++i) s += "not a settings file \x01\xfe\n";
    return s;
}

// The cases fall into three groups: files that are cut short or have header bytes changed,
// databases with tables of another kind, and tables with the right columns beside one object too
// many. The last group shows that matching columns are not enough, as a further table, trigger,
// view or index must also get the file refused.
INSTANTIATE_TEST_SUITE_P(
    Files, BadFileTest,
    ::testing::Values(
        BadFile{"Garbage", [](const std::string&) { return garbage(); }},
        BadFile{"TruncatedToHeader", [](const std::string& f) { return realStoreBytes(f).substr(0, 100); }},
        BadFile{"TruncatedToHalf",
                [](const std::string& f) {
                    std::string b = realStoreBytes(f);
                    return b.substr(0, b.size() / 2);
                }},
        BadFile{"LastPageMissing",
                [](const std::string& f) {
                    // Drops 4096 bytes, one page at SQLite's default size, while the header still
                    // counts that page.
                    std::string b = realStoreBytes(f);
                    return b.substr(0, b.size() - 4096);
                }},
        // A header naming a schema format no reader knows (bytes 44-47): SQLite answers a
        // plain error, not "corrupt", and the file must still be set aside.
        BadFile{"UnknownSchemaFormat",
                [](const std::string& f) {
                    std::string b = realStoreBytes(f);
                    // The field is a 32-bit number with its highest byte first, so three zeros and
                    // a 9 make 9; the formats SQLite defines end at 4.
                    b[44] = b[45] = b[46] = 0;
                    b[47] = 9;
                    return b;
                }},
        // Bytes 18 and 19: the format versions needed to write and to read the file. A
        // newer write version makes SQLite take a writable file as read-only.
        BadFile{"WriteVersionFromTheFuture",
                [](const std::string& f) {
                    std::string b = realStoreBytes(f);
                    // SQLite uses 1 for a rollback journal and 2 for a write-ahead log, so 3 is
                    // the first number it does not know.
                    b[18] = 3;
                    return b;
                }},
        BadFile{"ReadVersionFromTheFuture",
                [](const std::string& f) {
                    std::string b = realStoreBytes(f);
                    // With this byte changed the file may not even be read, whereas the case above
                    // leaves it readable.
                    b[19] = 3;
                    return b;
                }},
        BadFile{"OtherProgramsDatabase",
                [](const std::string& f) {
                    return foreignBytes(f, "CREATE TABLE scores(name TEXT, points INTEGER);"
                                           "INSERT INTO scores VALUES('ada', 10);");
                }},
        BadFile{"SettingsTableWithOtherColumns",
                [](const std::string& f) {
                    // The table has the name the store uses but other columns, so a check of the
                    // name alone would let it through.
                    return foreignBytes(f, "CREATE TABLE settings(name TEXT PRIMARY KEY, data BLOB);"
                                           "INSERT INTO settings VALUES('ada', x'01');");
                }},
        BadFile{"StoreWithAnExtraTable",
                [](const std::string& f) {
                    return foreignBytes(f,
                                        "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL,"
                                        " value); CREATE TABLE extra(x);");
                }},
        // A trigger would run with every write the game makes: this one loses every setting.
        BadFile{"StoreWithATrigger",
                [](const std::string& f) {
                    return foreignBytes(f,
                                        "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL,"
                                        " value); INSERT INTO settings VALUES('sound', 0, 1);"
                                        " CREATE TRIGGER wipe AFTER INSERT ON settings BEGIN DELETE FROM settings; END;");
                }},
        BadFile{"StoreWithAView",
                [](const std::string& f) {
                    return foreignBytes(f,
                                        "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL,"
                                        " value); CREATE VIEW keys AS SELECT key FROM settings;");
                }},
        BadFile{"StoreWithAnIndex",
                [](const std::string& f) {
                    return foreignBytes(f,
                                        "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL,"
                                        " value); CREATE INDEX byValue ON settings(value);");
                }}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

TEST_F(SettingsStoreTest, ABadFilesJournalMovesAlongWithIt) {
    const std::string wal = "journal bytes that belong to the bad file";
    writeFile(path, garbage());
    // SQLite looks for a database's write-ahead log under this name. Left behind, it would lie
    // beside the fresh store as if it were that store's own.
    writeFile(path + "-wal", wal);

    SettingsStore store;
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(readFile(path + ".corrupt-1-wal"), wal);
    store.setInt("volume", 4);
    store.close();
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.getInt("volume"), 4);
}

TEST_F(SettingsStoreTest, ASetAsideNeverReplacesAnEarlierOne) {
    // Number 1 is taken by a file and number 2 by a journal alone. Either one makes a number
    // taken, so the bad file must go to 3; at 2 it would be paired with a journal that is not its
    // own.
    writeFile(path + ".corrupt-1", "first");
    writeFile(path + ".corrupt-2-wal", "second's journal");
    writeFile(path, garbage());

    SettingsStore store;
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(readFile(path + ".corrupt-1"), "first");
    EXPECT_EQ(readFile(path + ".corrupt-2-wal"), "second's journal");
    EXPECT_FALSE(fs::exists(path + ".corrupt-2"));
    EXPECT_EQ(readFile(path + ".corrupt-3"), garbage());
    EXPECT_TRUE(logged("set it aside as " + path + ".corrupt-3"));
}

// A link at the store's name, wherever it points, is set aside like a damaged file: the
// store, its log and its lock file are never made through it.
TEST_F(SettingsStoreTest, ALinkAtTheStoresNameIsSetAsideAndNotFollowed) {
    const std::string outside = dir + "/outside";
    fs::create_directory(outside);
    SettingsStore other;
    ASSERT_TRUE(other.open(outside + "/real.db"));
    other.setInt("volume", 9);
    other.close();
    const std::string real = readFile(outside + "/real.db");
    auto namesIn = [](const std::string& folder) {
        std::vector<std::string> names;
        for (auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
        // A directory iterator gives names in no fixed order, and the lists are compared as a
        // whole, so they are sorted.
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> before = namesIn(outside);
    // The dangling link would show a store created through it, as a new file in the outside
    // folder. The link to a real store would show one opened through it, as a volume of 9 where a
    // fresh store gives the default.
    struct Case {
        const char* what;
        std::string target;
    } cases[] = {{"dangling", outside + "/made-there.db"}, {"to a store", outside + "/real.db"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir + "/w");
        fs::create_directory(dir + "/w");
        const std::string at = dir + "/w/settings.db";
        fs::create_symlink(c.target, at);
        eng::Trace::instance().clear();
        SettingsStore store;
        ASSERT_TRUE(store.open(at));
        EXPECT_TRUE(logged("it is a link, which is not followed"));
        EXPECT_TRUE(fs::is_symlink(at + ".corrupt-1"));
        // The link itself must have been renamed, with its target text unchanged; moving or
        // copying what it points to would not pass.
        EXPECT_EQ(fs::read_symlink(at + ".corrupt-1"), c.target);
        EXPECT_EQ(store.getInt("volume", -1), -1) << "a fresh store";
        store.setInt("volume", 3);
        store.close();
        // symlink_status does not follow links. Asked about the path directly, is_regular_file
        // would also be true for a link that leads to a file.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(at)));
        EXPECT_EQ(namesIn(outside), before) << "nothing made beside the link's target";
    }
    EXPECT_EQ(readFile(outside + "/real.db"), real);
}

// ---- no usable file at all ----

struct Unusable {
    const char* name;
    // Prepares what the case needs in the test's folder and returns the path that the store is
    // then asked to open.
    std::function<std::string(const std::string& dir)> make;
};

void PrintTo(const Unusable& u, std::ostream* os) { *os << u.name; }

class UnusablePathTest : public SettingsStoreTest, public ::testing::WithParamInterface<Unusable> {};

TEST_P(UnusablePathTest, KeepsSettingsInMemoryAndTouchesNothing) {
    const std::string target = GetParam().make(dir);
    // Noted before the store is opened, since one case has a folder at the target and the others
    // have nothing there; open must leave either as it was.
    const bool wasFolder = fs::is_directory(target);

    SettingsStore store;
    // Unlike a damaged file, which is moved away so that open can succeed, a path where no file
    // can be made lets open fail. The store must go on working in memory, and nothing may be
    // renamed.
    EXPECT_FALSE(store.open(target));
    EXPECT_FALSE(store.isOpen());
    EXPECT_TRUE(logged("kept in memory"));
    EXPECT_EQ(store.getInt("volume", 6), 6);
    store.setInt("volume", 2);
    EXPECT_EQ(store.getInt("volume", 6), 2);

    EXPECT_EQ(fs::is_directory(target), wasFolder);
    EXPECT_FALSE(fs::exists(target + ".corrupt-1"));
}

INSTANTIATE_TEST_SUITE_P(Paths, UnusablePathTest,
                         ::testing::Values(Unusable{"FolderMissing",
                                                    [](const std::string& d) { return d + "/no/such/settings.db"; }},
                                           Unusable{"PathIsAFolder",
                                                    [](const std::string& d) {
                                                        fs::create_directory(d + "/settings.db");
                                                        return d + "/settings.db";
                                                    }},
                                           // Longer than SQLite takes a file name, in a folder that exists.
                                           Unusable{"FolderTooLongForTheStore",
                                                    [](const std::string& d) {
                                                        // Each step adds 101 characters, so a start of 30
                                                        // ends at 535 after five steps. The length is spread
                                                        // over many folders because file systems commonly
                                                        // limit a single name to 255 bytes.
                                                        std::string folder = d;
                                                        while (folder.size() < 515) folder += "/" + std::string(100, 'f');
                                                        fs::create_directories(folder);
                                                        return folder + "/settings.db";
                                                    }}),
                         [](const ::testing::TestParamInfo<Unusable>& info) { return std::string(info.param.name); });

// ---- a writer killed halfway ----

// Kills the helper however the test leaves, so a failed assertion never leaves it running.
struct Child {
    pid_t pid = -1;
    int status = 0;
    void killAndWait() {
        // kill with -1 would signal every process the test may signal, and with 0 its whole
        // process group, so a failed fork must stop here. Setting pid back to -1 below makes a
        // second call, such as the destructor's, do nothing.
        if (pid <= 0) return;
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        pid = -1;
    }
    ~Child() { killAndWait(); }
};

// The parameter is the number of reports to read before the kill, so the writer is stopped by its
// progress and not after a length of time.
class KilledWriterTest : public SettingsStoreTest, public ::testing::WithParamInterface<int> {};

TEST_P(KilledWriterTest, EveryReportedWriteSurvivesWholeAndNothingIsHalfWritten) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const char* helper = SETTINGS_WRITER_PATH;
    const char* storePath = path.c_str();
    Child child;
    child.pid = fork();
    ASSERT_GE(child.pid, 0);
    if (child.pid == 0) {
        // The helper's standard output becomes the pipe; the two original descriptors are then of
        // no more use to the child and are closed before the helper starts.
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
#ifdef HELPER_EMULATOR
        execl(HELPER_EMULATOR, HELPER_EMULATOR, helper, storePath, static_cast<char*>(nullptr));
#else
        execl(helper, helper, storePath, static_cast<char*>(nullptr));
#endif
        // Reached only when execl fails. _exit skips the exit handlers and stream buffers copied
        // from the test process, and the ordinary exit is then reported below as a writer that
        // stopped by itself.
        _exit(127);
    }
    // The parent has to give up its copy of the write end: while it is open the pipe has no end,
    // and draining it after the kill would wait forever.
    close(pipeFds[1]);
    FILE* reports = fdopen(pipeFds[0], "r");
    ASSERT_NE(reports, nullptr);

    int reported = 0;  // indices 0 .. reported-1 were reported complete
    bool inOrder = true;
    // Takes one line and expects the next index on it, 0 first and then 1. A number out of turn
    // clears inOrder for good, but the line is still counted; false means that the pipe has ended.
    auto readReport = [&] {
        char line[32];
        if (!std::fgets(line, sizeof line, reports)) return false;
        inOrder = inOrder && std::atoi(line) == reported;
        ++reported;
        return true;
    };
    // Waits on the pipe until enough reports have come. A writer that dies early ends the pipe and
    // so the loop, and the checks after it then fail.
    while (reported < GetParam() && readReport()) {
    }
    child.killAndWait();
    // Reports sent before the kill are still in the pipe, and each is a promise the store has to
    // keep, so they are counted too and reported can end above the parameter. The child has been
    // waited for, so no more can arrive.
    while (readReport()) {
    }
    std::fclose(reports);
    ASSERT_TRUE(WIFSIGNALED(child.status) && WTERMSIG(child.status) == SIGKILL) << "the writer stopped by itself";
    ASSERT_GE(reported, GetParam());
    ASSERT_TRUE(inOrder);

    SettingsStore store;
    ASSERT_TRUE(store.open(path));
    EXPECT_FALSE(fs::exists(path + ".corrupt-1")) << "a killed writer left a store we could not read";

    using namespace settings_writer;
    // ASSERT stops at the first lost write, where EXPECT could repeat the failure for hundreds of
    // them.
    for (int i = 0; i < reported; ++i) {
        ASSERT_EQ(store.getInt(intKey(i), -1), i) << "reported write " << i << " is missing";
        ASSERT_TRUE(store.getString(textKey(i)) == text(i)) << "reported write " << i << " is not whole";
    }
    // The writer may have finished one more index, or part of it, before it could report.
    if (store.has(intKey(reported))) {
        // An index that was not reported may be missing, but if its number is there it must be the
        // right one.
        EXPECT_EQ(store.getInt(intKey(reported)), reported);
    }
    if (store.has(textKey(reported))) {
        // The text may be present only together with the number, so the two must reach the file in
        // that order.
        EXPECT_TRUE(store.has(intKey(reported)));
        EXPECT_TRUE(store.getString(textKey(reported)) == text(reported)) << "a half-written value";
    }
    // At most one index can have been begun without a report, so the nineteen after it must have
    // left nothing.
    for (int i = reported + 1; i < reported + 20; ++i) {
        EXPECT_FALSE(store.has(intKey(i))) << i;
        EXPECT_FALSE(store.has(textKey(i))) << i;
    }
}

// Three different amounts of progress, so that the kill meets stores of different sizes.
INSTANTIATE_TEST_SUITE_P(KillPoints, KilledWriterTest, ::testing::Values(150, 401, 977),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "After" + std::to_string(info.param);
                         });

}  // namespace
