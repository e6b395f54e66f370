// The game as a tester runs it: every playthrough as its own process of the real
// program, launch included, writing its trace, its shots and its dumps, as the
// playthrough tests start it; the same without the shots and dumps beside it; the
// launch of a process to its first headless frame, interleaved with a plain program
// on SDL and SQLite alone; and what a shot adds to a run, first on its screen and warm.
// All of these are wall time of whole processes on a machine that may be shared, so
// they are compared with their targets and printed, never failed on.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Figures.h"
#include "GameSession.h"
#include "Playthroughs.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

fs::path workFolder() {
    return fs::temp_directory_path() / ("braidora-bench-processes-" + std::to_string(::getpid()));
}

// Removes the work folder at the end of the run, whatever benchmarks ran.
struct WorkFolder {
    ~WorkFolder() {
        std::error_code ec;
        fs::remove_all(workFolder(), ec);
    }
} removeAtExit;

// Runs `args` in `dir`, its output to dir/host.log; the wall milliseconds, or -1 when
// it could not be started or did not exit with status 0.
double timedRun(const std::vector<std::string>& args, const fs::path& dir) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const std::string log = (dir / "host.log").string();
    const auto t0 = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(127);
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) {
            dup2(out, STDOUT_FILENO);
            dup2(out, STDERR_FILENO);
            close(out);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (pid < 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

// A fresh folder, as each playthrough test starts from a first launch.
fs::path freshFolder(const std::string& name) {
    const fs::path dir = workFolder() / name;
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    return dir;
}

std::vector<std::string> headless(const std::string& scene, const std::string& script) {
    std::vector<std::string> args = {BRAIDORA_PROGRAM, "--headless"};
    if (!scene.empty()) args.insert(args.end(), {"--scene", scene});
    args.insert(args.end(), {"--script", script, "--trace", "trace.jsonl", "--writable", "writable"});
    return args;
}

// The game time the run reached: the last event's time in its trace.
double lastEventTime(const fs::path& trace) {
    std::ifstream in(trace);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty()) last = line;
    const auto at = last.find("\"t\":");
    return at == std::string::npos ? 0 : std::atof(last.c_str() + at + 4);
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// -- every playthrough, a process each ----------------------------------------------------

void BM_PlaythroughProcesses(benchmark::State& state) {
    std::vector<double> withShots, without;
    double gameSeconds = 0;
    for (auto _ : state) {
        double a = 0, b = 0, game = 0;
        // Interleaved playthrough by playthrough, so both ways see the same load.
        for (const auto& p : Playthroughs::all()) {
            const std::string name = std::string(p.script).substr(0, std::string(p.script).rfind('.'));
            const fs::path dir = freshFolder(name);
            const double ms = timedRun(headless(p.scene, GameSession::scripts() + "/" + p.script), dir);
            const fs::path bare = freshFolder(name + "-without-shots");
            std::ofstream(bare / "play.script") << GameSession::scriptText(p.script);
            const double bareMs = timedRun(headless(p.scene, (bare / "play.script").string()), bare);
            if (ms < 0 || bareMs < 0) {
                state.SkipWithError(("the playthrough " + std::string(p.script) + " failed").c_str());
                return;
            }
            a += ms;
            b += bareMs;
            game += lastEventTime(dir / "trace.jsonl");
        }
        withShots.push_back(a);
        without.push_back(b);
        gameSeconds = game;
    }
    const double ms = median(withShots), bareMs = median(without);
    state.counters["game_s"] = gameSeconds;
    Figures::value("every playthrough as the tests run it, a process each", gameSeconds / (ms / 1000),
                   "x real time", Figures::Goal::AtLeast, 3000);
    Figures::info("  the same without their shots and dumps", gameSeconds / (bareMs / 1000), "x real time");
    Figures::info("  wall time of all with shots, median of rounds", ms, "ms");
}
BENCHMARK(BM_PlaythroughProcesses)->Iterations(3)->Unit(benchmark::kMillisecond);

// -- a launch as a process ----------------------------------------------------------------

// To the first headless frame, as every launch but the very first after install finds
// the writable folder (the store an earlier one left), against the plain program's
// start, interleaved.
void BM_LaunchProcess(benchmark::State& state) {
    const fs::path dir = freshFolder("launch");
    std::ofstream(dir / "one-frame.script") << "wait 0.03\n";
    const std::vector<std::string> game = {BRAIDORA_PROGRAM, "--headless", "--script", "one-frame.script",
                                           "--writable", "writable"};
    const std::vector<std::string> plain = {PLAIN_LAUNCH_PROGRAM, "plain.db"};
    if (timedRun(game, dir) < 0 || timedRun(plain, dir) < 0) {
        state.SkipWithError("a launch failed");
        return;
    }
    std::vector<double> ours, reference;
    for (auto _ : state) {
        ours.push_back(timedRun(game, dir));
        reference.push_back(timedRun(plain, dir));
        if (ours.back() < 0 || reference.back() < 0) {
            state.SkipWithError("a launch failed");
            return;
        }
    }
    Figures::valueBeside("launch to first headless frame, as a process", median(ours), median(reference), "ms",
                         "plain SDL + SQLite", Figures::Goal::AtMost, 10);
}
BENCHMARK(BM_LaunchProcess)->Iterations(15)->Unit(benchmark::kMillisecond);

// -- what a shot adds to a run ------------------------------------------------------------

// Chapter 1 halfway, its pictures on show: the same run without a shot, with one (the
// first on the screen: its pictures drawn for the first time) and with eleven (the ten
// after it warm), interleaved; the differences of the medians are what shots cost.
void BM_ShotAsProcess(benchmark::State& state) {
    constexpr int kWarm = 10;
    const std::string prefix = GameSession::scriptText("chapter1.script", "rub @redBrush");
    std::string one = prefix + "shot first.png\n", eleven = one;
    for (int i = 0; i < kWarm; ++i) eleven += "shot warm-" + std::to_string(i) + ".png\n";
    const fs::path dir = freshFolder("shots");
    std::ofstream(dir / "none.script") << prefix;
    std::ofstream(dir / "one.script") << one;
    std::ofstream(dir / "eleven.script") << eleven;
    // On the software path, where the targets are set: a GL ES run's first shot also
    // pays for llvmpipe compiling its shaders.
    auto run = [&](const char* script) {
        std::error_code ec;
        fs::remove_all(dir / "writable", ec);
        std::vector<std::string> args = headless("GamePlaySceneFirst", (dir / script).string());
        args.insert(args.end(), {"--renderer", "software"});
        return timedRun(args, dir);
    };
    std::vector<double> none, first, all;
    for (auto _ : state) {
        none.push_back(run("none.script"));
        first.push_back(run("one.script"));
        all.push_back(run("eleven.script"));
        if (none.back() < 0 || first.back() < 0 || all.back() < 0) {
            state.SkipWithError("a run with shots failed");
            return;
        }
    }
    Figures::value("a shot, first on its screen (a run with it, less one without)", median(first) - median(none),
                   "ms", Figures::Goal::AtMost, 10);
    Figures::value("a shot, warm (ten more, each)", (median(all) - median(first)) / kWarm, "ms",
                   Figures::Goal::AtMost, 3);
}
BENCHMARK(BM_ShotAsProcess)->Iterations(9)->Unit(benchmark::kMillisecond);

}  // namespace
