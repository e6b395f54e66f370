/*
 * Checks how command-line arguments become a filled HostOptions, and how bad ones become an error
 * text. The tests that succeed read the fields back; those that fail compare the whole message, so
 * a reworded message needs its row changed here too. The last tests hold the usage line, the help
 * text and the lookup by name against the one table that HostOptions::options() returns, so a new
 * entry there is checked without a new test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "hosts/desktop/HostOptions.h"

namespace {

// Takes the list by value so that it can put a program name in front: as in main, the first
// argument is the program and not an option. A test therefore passes only the options, and an
// empty list stands for a start without any.
bool parse(std::vector<const char*> args, HostOptions& out, std::string& error) {
    args.insert(args.begin(), "braidora");
    return HostOptions::parse(static_cast<int>(args.size()), args.data(), out, error);
}

}  // namespace

TEST(HostOptionsTest, ReadsEveryOption) {
    HostOptions o;
    std::string error;
    ASSERT_TRUE(parse({"--headless", "--script", "a.script", "--seconds", "2.5", "--trace", "t.jsonl", "--writable",
                       "w", "--assets", "data", "--seed", "-7", "--scene", "MainMenu", "--window", "480x320", "--promo-server",
                       "http://127.0.0.1:8080/", "--record", "r.script", "--trace-events", "t.json", "--relaunch",
                       "--audio-out", "s.wav"},
                      o, error))
        << error;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.script, "a.script");
    // seconds is an optional: an empty one compares unequal to any number, so this also proves
    // that a value was set. 2.5 is exact in binary, which makes plain equality enough.
    EXPECT_EQ(o.seconds, 2.5);
    EXPECT_EQ(o.trace, "t.jsonl");
    EXPECT_EQ(o.writable, "w");
    EXPECT_EQ(o.assets, "data");
    // The value begins with a dash and is still taken as the number for --seed, not as the next
    // option.
    EXPECT_EQ(o.seed, -7);
    EXPECT_EQ(o.scene, "MainMenu");
    EXPECT_EQ(o.width, 480);
    EXPECT_EQ(o.height, 320);
    EXPECT_EQ(o.promoServer, "http://127.0.0.1:8080/");
    EXPECT_EQ(o.record, "r.script");
    EXPECT_EQ(o.traceEvents, "t.json");
    EXPECT_TRUE(o.relaunch);
    EXPECT_EQ(o.audioOut, "s.wav");
}

TEST(HostOptionsTest, DefaultsAreAWindowOfTheDesignSize) {
    HostOptions o;
    std::string error;
    ASSERT_TRUE(parse({}, o, error));
    EXPECT_FALSE(o.headless);
    EXPECT_FALSE(o.seconds.has_value());
    EXPECT_FALSE(o.relaunch) << "a quit ends a session in the window";
    EXPECT_EQ(o.seed, 1);
    EXPECT_EQ(o.width, 960);
    EXPECT_EQ(o.height, 640);
}

// Each row is a command line and the exact reason for its refusal. An empty string counts as no
// value, as the --scene row shows, and some rows fail only through a combination: --monkey 7 and
// --script a.script are each complete, but both would play the game.
TEST(HostOptionsTest, BadOptionsAreRefusedWithAReason) {
    struct Case {
        std::vector<const char*> args;
        const char* error;
    };
    const std::vector<Case> cases = {
        {{"--fast"}, "unknown option '--fast'"},
        {{"--script"}, "--script needs a value"},
        {{"--headless", "--trace"}, "--trace needs a value"},
        {{"--scene", ""}, "--scene needs a value"},
        {{"--record"}, "--record needs a value"},
        {{"--trace-events", ""}, "--trace-events needs a value"},
        {{"--seconds", "0"}, "--seconds needs a positive number of seconds, not '0'"},
        {{"--seconds", "ten"}, "--seconds needs a positive number of seconds, not 'ten'"},
        {{"--seed", "1.5"}, "--seed needs a whole number, not '1.5'"},
        {{"--window", "960"}, "--window needs WIDTHxHEIGHT (16 to 8192 pixels each), not '960'"},
        {{"--window", "0x640"}, "--window needs WIDTHxHEIGHT (16 to 8192 pixels each), not '0x640'"},
        {{"--window", "960x"}, "--window needs WIDTHxHEIGHT (16 to 8192 pixels each), not '960x'"},
        {{"--window", "99999x640"}, "--window needs WIDTHxHEIGHT (16 to 8192 pixels each), not '99999x640'"},
        {{"--monkey", "-3"}, "--monkey needs a whole number from 0 as its seed, not '-3'"},
        {{"--monkey", "7", "--script", "a.script"}, "--monkey plays instead of a script; give one of --monkey and --script"},
        {{"--record"}, "--record needs a value"},
        {{"--prelude", ""}, "--prelude needs a value"},
        {{"--headless", "--audio-out", ""}, "--audio-out needs a value"},
        {{"--audio-out", "s.wav"}, "--audio-out mixes a headless run's sound; in the window it plays on the sound device"},
        {{"--prelude", "a.script"}, "--prelude leads into random play; give --monkey with it"},
        {{"--promo-server", "file:///tmp"}, "--promo-server needs an http:// or https:// address, not 'file:///tmp'"},
        {{"--promo-server", "127.0.0.1:80"}, "--promo-server needs an http:// or https:// address, not '127.0.0.1:80'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        // Fresh objects for each row, so an error left by the row before cannot pass for this
        // one's.
        HostOptions o;
        std::string error;
        EXPECT_FALSE(parse(c.args, o, error));
        EXPECT_EQ(error, c.error);
    }
}

// The one option --monkey sets several others: headless, watch, relaunch, a seed and a length.
// What is given explicitly wins over what it would set.
TEST(HostOptionsTest, MonkeyPlaysHeadlessWatchedForTwoMinutesOnItsOwnSeed) {
    struct Case {
        std::vector<const char*> args;
        long seed;
        double seconds;
    };
    // The second and third rows give --seed after and before --monkey and both end with seed 5, so
    // the order on the command line must not matter. Without --seed the monkey's own 42 is used,
    // and without --seconds the run lasts 120.
    const std::vector<Case> cases = {
        {{"--monkey", "42"}, 42, 120},
        {{"--monkey", "42", "--seed", "5"}, 5, 120},
        {{"--seed", "5", "--monkey", "42", "--seconds", "30"}, 5, 30},
        {{"--monkey", "42", "--prelude", "way-in.script"}, 42, 120},
    };
    for (const Case& c : cases) {
        HostOptions o;
        std::string error;
        ASSERT_TRUE(parse(c.args, o, error)) << error;
        EXPECT_EQ(o.monkey, 42);
        EXPECT_TRUE(o.headless);
        EXPECT_TRUE(o.watch);
        EXPECT_TRUE(o.relaunch) << "a quit does not end random play";
        EXPECT_EQ(o.seed, c.seed);
        EXPECT_EQ(o.seconds, c.seconds);
    }
}

TEST(HostOptionsTest, HelpListsEveryScriptCommand) {
    const std::string help = HostOptions::helpText();
    // The two blanks in front tie a form to the start of its entry, and the one behind stops a
    // match inside a longer word. A form may still be only the beginning of an entry, as "tap X Y
    // | tap @PATH" is.
    for (const char* form : {"wait S", "down X Y", "move X Y", "up X Y", "tap X Y | tap @PATH", "drag @FROM @TO [N]",
                             "rub @FROM @TO N", "hold @PATH S", "key back", "waitfor TYPE [KEY=VALUE ...] [timeout S]",
                             "shot FILE", "dump FILE", "native TEXT"})
        EXPECT_NE(help.find(std::string("  ") + form + " "), std::string::npos) << form;
}

TEST(HostOptionsTest, UsageAndHelpComeFromTheOneTable) {
    const std::string usage = HostOptions::usage(), help = HostOptions::helpText();
    for (const HostOptions::Option& o : HostOptions::options()) {
        SCOPED_TRACE(o.name);
        EXPECT_NE(usage.find("[" + o.form() + "]"), std::string::npos) << "an option and its value on one line";
        // An entry with an empty help string is left out of this check, though it must still be in
        // the usage line and be found by name. The pointer is read without a test, so help may be
        // empty but not null.
        if (*o.help) {
            // A form of up to 16 characters has its description on the same line, after a blank;
            // from 17 on the form stands alone and the line breaks right after it.
            EXPECT_NE(help.find("\n  " + o.form() + (o.form().size() < 17 ? " " : "\n")), std::string::npos);
        }
        // Compares addresses, not contents: find must return the entry of the same table that
        // options() hands out, so neither may work on a copy.
        EXPECT_EQ(HostOptions::find(o.name), &o);
    }
    // The short name is an alias and leads to the same entry as the long one.
    EXPECT_EQ(HostOptions::find("-h"), HostOptions::find("--help"));
    EXPECT_EQ(HostOptions::find("--fast"), nullptr);
    // The usage line and the options stay within 100 columns (the script commands' own
    // table lays itself out).
    const std::string options = help.substr(0, help.find("\nscript commands"));
    // Walks the text line by line. For a last line without a newline find gives npos, which min
    // turns into the text's size; at then becomes size + 1 and the loop ends.
    for (std::size_t at = 0, end = 0; at < options.size(); at = end + 1) {
        end = std::min(options.find('\n', at), options.size());
        EXPECT_LE(end - at, 100u) << options.substr(at, end - at);
    }
}

// Reading goes on after -h, which only sets a flag here, so the options behind it are filled in as
// well. Zero and -1 are accepted values for --banner and --interstitial.
TEST(HostOptionsTest, FlagsAndTheRestOfTheTableAreRead) {
    HostOptions o;
    std::string error;
    ASSERT_TRUE(parse({"-h", "--watch", "--lookups", "l.txt", "--banner", "0", "--interstitial", "-1", "--net-timeout",
                       "3", "--renderer", "software"},
                      o, error))
        << error;
    EXPECT_TRUE(o.help);
    EXPECT_TRUE(o.watch);
    EXPECT_EQ(o.lookups, "l.txt");
    EXPECT_EQ(o.banner, 0);
    EXPECT_EQ(o.interstitial, -1);
    EXPECT_EQ(o.netTimeout, 3);
    EXPECT_EQ(o.renderer, RenderPath::software);
}
