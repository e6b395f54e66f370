/*
 * Drives the script shrinker with made-up scripts and predicates that stand in for a failing game
 * run, then checks how run results are turned into short verdict strings. A predicate receives a
 * candidate list of commands and returns true while the fault still shows, so no process is
 * started here. The verdict tests pass a status number and error text directly, and an empty
 * verdict means the run had no fault.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tools/shrink/RunVerdict.h"
#include "tools/shrink/ScriptShrinker.h"

namespace {

// Each line carries its own index, so no two are equal and a search for one finds exactly that
// command.
std::vector<std::string> lines(int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back("wait " + std::to_string(i));
    return out;
}

bool has(const std::vector<std::string>& c, const std::string& line) {
    return std::find(c.begin(), c.end(), line) != c.end();
}

// The position of `line` in `c`, or -1.
long at(const std::vector<std::string>& c, const std::string& line) {
    auto it = std::find(c.begin(), c.end(), line);
    return it == c.end() ? -1 : it - c.begin();
}

}  // namespace

TEST(ScriptShrinkerTest, CutsDownToTheCommandsTheFaultNeeds) {
    struct Case {
        const char* what;
        int size;
        ScriptShrinker::Fails fails;
        std::vector<std::string> want;
    };
    const std::vector<Case> cases = {
        {"one command", 200, [](const auto& c) { return has(c, "wait 137"); }, {"wait 137"}},
        {"two far apart", 300, [](const auto& c) { return has(c, "wait 3") && has(c, "wait 290"); },
         {"wait 3", "wait 290"}},
        {"three in their order", 97,
         [](const auto& c) {
             // A missing line gives -1. Checking only a for that is enough, because a < b < d then
             // forces b and d to be found too.
             const long a = at(c, "wait 10"), b = at(c, "wait 50"), d = at(c, "wait 96");
             return a >= 0 && a < b && b < d;
         },
         {"wait 10", "wait 50", "wait 96"}},
        {"nothing needed", 40, [](const auto&) { return true; }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptShrinker s(c.fails, 10000);
        const std::vector<std::string> got = s.shrink(lines(c.size));
        EXPECT_TRUE(c.fails(got));
        EXPECT_EQ(got, c.want);
        // An unspent budget shows that the shrinker finished by itself rather than being cut
        // short.
        EXPECT_FALSE(s.budgetSpent());
    }
}

TEST(ScriptShrinkerTest, AFaultThatNeedsAnyFiveCommandsKeepsFive) {
    auto fails = [](const std::vector<std::string>& c) { return c.size() >= 5; };
    ScriptShrinker s(fails, 10000);
    // Any five commands will do, so only the count is checked, not which ones survive.
    EXPECT_EQ(s.shrink(lines(64)).size(), 5u);
}

TEST(ScriptShrinkerTest, StopsAtItsBudgetWithTheShortestFailingScriptSoFar) {
    int runs = 0;
    auto fails = [&](const std::vector<std::string>& c) {
        ++runs;
        return has(c, "wait 5") && has(c, "wait 700");
    };
    ScriptShrinker s(fails, 8);
    const std::vector<std::string> got = s.shrink(lines(1000));
    // Must come before the fails(got) check below, which calls the same counting lambda and raises
    // runs to 9.
    EXPECT_EQ(runs, 8);
    EXPECT_TRUE(s.budgetSpent());
    EXPECT_TRUE(fails(got));
    EXPECT_LT(got.size(), 1000u);
}

TEST(ScriptShrinkerTest, SplitsCommentsFromCommands) {
    std::vector<std::string> comments, commands;
    // Covers a CRLF ending, an empty line and a line of blanks. The carriage return and blank
    // lines are dropped, while a comment keeps its indentation.
    ScriptShrinker::split("# monkey seed 4\r\n\ntap 1 2\n  # indented\nwait 0.5\n   \n", comments, commands);
    EXPECT_EQ(comments, (std::vector<std::string>{"# monkey seed 4", "  # indented"}));
    EXPECT_EQ(commands, (std::vector<std::string>{"tap 1 2", "wait 0.5"}));
}

TEST(RunVerdictTest, NamesWhatARunCameTo) {
    struct Case {
        int shellStatus;
        const char* err;
        const char* verdict;
    };
    // A shell reports death by signal as 128 plus its number: 134 is 128 + 6 (SIGABRT), 139 is 128
    // + 11 (SIGSEGV). Sanitizer text means a crash even with status 0.
    const Case cases[] = {
        {0, "played: 120.000 s\n", ""},
        {4, "failure: stuck: seed 9: at 80.00 s: MainMenu answered none of 12 presses\n", "stuck"},
        {4, "failure: never-entered: script a.script: at 9 s: x\n", "never-entered"},
        {134, "", "crash"},
        {139, "", "crash"},
        {1, "==1==ERROR: AddressSanitizer: heap-use-after-free on address\n", "crash"},
        {0, "game/x.cpp:3:5: runtime error: signed integer overflow\n", "crash"},
        {3, "a.script:4: no node @x on the screen\n", "exit-3"},
        {4, "no failure line\n", "exit-4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        EXPECT_EQ(RunVerdict::ofShellStatus(c.shellStatus, c.err), c.verdict);
    }
    // waitpid's view of the same runs
    EXPECT_EQ(RunVerdict::of(SIGSEGV, ""), "crash");  // killed by the signal, no exit code
    // A wait status holds the exit code in its second byte, so 4 << 8 is a normal exit with code
    // 4.
    EXPECT_EQ(RunVerdict::of(4 << 8, "failure: memory: seed 2: at 9 s: up\n"), "memory");
    EXPECT_EQ(RunVerdict::of(0, ""), "");
}
