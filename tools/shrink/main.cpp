// braidora_shrink: cuts a failing input script down to a short one that fails the
// same way, replaying each trial in a fresh game process.
//   braidora_shrink --kind KIND --out FILE [--budget N] [--wall S] SCRIPT -- PROGRAM ARGS...
// Each trial runs PROGRAM ARGS --script TRIAL --writable FRESH-FOLDER, so every
// one starts from a first launch; its verdict (RunVerdict) must be KIND.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tools/shrink/RunVerdict.h"
#include "tools/shrink/ScriptShrinker.h"

namespace fs = std::filesystem;

namespace {

const char* kUsage =
    "usage: braidora_shrink --kind KIND --out FILE [--budget N] [--wall S] SCRIPT -- PROGRAM ARGS...";

// A file that cannot be opened reads as empty text; for a run's stderr that leaves the verdict to
// the exit status alone.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

// Comments are gathered at the top, so one that stood between two commands loses its place there.
std::string joined(const std::vector<std::string>& comments, const std::vector<std::string>& commands) {
    std::string text;
    for (auto& c : comments) text += c + "\n";
    for (auto& c : commands) text += c + "\n";
    return text;
}

// Runs the program on `script`; the verdict, or "hang" when it outlives `wall` seconds.
std::string runOnce(const std::vector<std::string>& program, const std::string& script, const std::string& folder,
                    double wall) {
    std::vector<std::string> args = program;
    args.insert(args.end(), {"--script", script, "--writable", folder + "/writable"});
    const std::string errFile = folder + "/stderr.txt";
    std::error_code ec;
    // What the previous trial saved would otherwise carry over into this one. With `ec` a failed
    // removal does not throw.
    fs::remove_all(folder + "/writable", ec);

    const pid_t pid = fork();
    if (pid < 0) return "exit-fork";
    if (pid == 0) {
        const int devnull = open("/dev/null", O_WRONLY);
        // O_TRUNC empties the file for each trial, so a sanitizer report from an earlier run
        // cannot colour this verdict.
        const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (devnull >= 0) dup2(devnull, 1);
        if (err >= 0) dup2(err, 2);
        std::vector<char*> argv;
        // The pointers lead into `args`, which must not change before execv; the list has to end
        // in a null pointer.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // execv does not search PATH, so PROGRAM has to be a path. It returns only on failure, and
        // _exit then leaves without flushing stdio buffers copied from the parent; the parent sees
        // "exit-127".
        execv(argv[0], argv.data());
        _exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(wall);
    int status = 0;
    for (;;) {
        // Polled before the deadline is checked, so a run that ended during the last sleep still
        // gets its own verdict instead of "hang".
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // Waits for the killed child to be gone, so it leaves no zombie and no longer writes
            // to the folder the next trial reuses.
            waitpid(pid, &status, 0);
            return "hang";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return RunVerdict::of(status, readFile(errFile));
}

}  // namespace

// Confirms that the script fails as asked, shrinks it and writes the result. Returns 2 for bad
// usage, 1 when the failure does not recur or a file or folder cannot be made, and 0 on success.
int main(int argc, char** argv) {
    std::string kind, out, script;
    std::size_t budget = 400;
    double wall = 300;
    std::vector<std::string> program;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Everything after "--" belongs to the program, even words that look like options of this
        // tool.
        if (a == "--") {
            program.assign(argv + i + 1, argv + argc);
            break;
        }
        // An option given last, without its value, fails this test and is reported as unexpected
        // below.
        if ((a == "--kind" || a == "--out" || a == "--budget" || a == "--wall") && i + 1 < argc) {
            std::string v = argv[++i];
            if (a == "--kind") kind = v;
            else if (a == "--out") out = v;
            else if (a == "--budget") budget = std::strtoul(v.c_str(), nullptr, 10);
            else wall = std::strtod(v.c_str(), nullptr);
        } else if (script.empty() && a.rfind("--", 0) != 0) {
            script = a;
        } else {
            std::fprintf(stderr, "braidora_shrink: unexpected '%s'\n%s\n", a.c_str(), kUsage);
            return 2;
        }
    }
    // Text that is not a number parses as 0 and is refused here; the negated test also refuses
    // NaN.
    if (kind.empty() || out.empty() || script.empty() || program.empty() || !(wall > 0)) {
        std::fprintf(stderr, "%s\n", kUsage);
        return 2;
    }

    std::vector<std::string> comments, commands;
    ScriptShrinker::split(readFile(script), comments, commands);

    // mkdtemp writes the final name over the X's, so this must be a writable array.
    char scratch[] = "/tmp/braidora-shrink-XXXXXX";
    if (!mkdtemp(scratch)) {
        std::fprintf(stderr, "braidora_shrink: no scratch folder: %s\n", std::strerror(errno));
        return 1;
    }
    const std::string folder = scratch, trial = folder + "/trial.script";
    // All trials share one file and one folder, so they must run one after another. A trial that
    // cannot be written counts as not failing.
    auto fails = [&](const std::vector<std::string>& candidate) {
        return writeFile(trial, joined(comments, candidate)) && runOnce(program, trial, folder, wall) == kind;
    };

    int status = 0;
    // shrink takes for granted that its input fails, so that is checked first. This run is outside
    // the budget and the trial count.
    if (!fails(commands)) {
        std::fprintf(stderr, "braidora_shrink: %s does not fail as '%s' when played again\n", script.c_str(),
                     kind.c_str());
        status = 1;
    } else {
        ScriptShrinker shrinker(fails, budget);
        const std::size_t before = commands.size();
        std::vector<std::string> small = shrinker.shrink(commands);
        // Added only now because `fails` reads `comments` by reference and would have put the line
        // into the trials. It lands below the script's own comments, as in "# crash: shrunk from
        // 120 commands to 3 in 45 trials".
        comments.push_back("# " + kind + ": shrunk from " + std::to_string(before) + " commands to " +
                           std::to_string(small.size()) + " in " + std::to_string(shrinker.trials()) + " trials" +
                           (shrinker.budgetSpent() ? " (trial budget spent)" : ""));
        if (!writeFile(out, joined(comments, small))) {
            std::fprintf(stderr, "braidora_shrink: cannot write %s\n", out.c_str());
            status = 1;
        } else {
            // The bare count is all that goes to stdout; messages go to stderr, so a calling
            // script can read the number directly.
            std::printf("%zu\n", small.size());
        }
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
    return status;
}
