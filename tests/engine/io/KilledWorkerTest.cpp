// A real process writing settings while it downloads pictures from a loopback server,
// killed with SIGKILL at a hundred moments drawn at random (from a fixed seed, so a
// failure names a moment that can be replayed), each measured in bytes of pictures
// sent, so the test takes what the work takes and never waits on a clock. After each kill the store must open
// as it is, hold every write the process reported complete, and no file may stand at
// a picture's final path unless it is the whole picture.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include "engine/io/SettingsStore.h"
#include "support/EngineFixture.h"
#include "support/LoopbackServer.h"
#include "tests/engine/io/SettingsWriterData.h"

namespace fs = std::filesystem;
using testing_support::EngineFixture;
using testing_support::LoopbackServer;

namespace {

std::string picture() {
    std::string s = testing_support::pngHeader(64, 64);
    while (s.size() < 256 * 1024) s += static_cast<char>('A' + s.size() * 13 % 57);
    return s;
}

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Killed {
    int lastWrite = -1;              ///< the last index reported written whole
    std::set<std::string> pictures;  ///< the paths reported in place
    bool killedBySignal = false;
    bool killedAtMark = false;       ///< false: it was still alive when the guard ran out
};

// The moment of a round's kill, in bytes the server has sent the worker: the server's
// thread kills the worker as the piece that reaches the mark goes out, so the kill
// falls where the work is whatever the machine's speed, and no round waits on a clock.
class KillMark {
public:
    void arm(std::size_t mark) {
        std::lock_guard<std::mutex> g(lock_);
        pid_ = -1;
        sent_ = 0;
        mark_ = mark;
        killed_ = false;
    }
    void worker(pid_t pid) {
        std::lock_guard<std::mutex> g(lock_);
        pid_ = pid;
        check();
    }
    /// A piece of `bytes` went out; false once the worker is dead (the answer ends).
    bool sent(std::size_t bytes) {
        std::lock_guard<std::mutex> g(lock_);
        sent_ += bytes;
        check();
        return !killed_;
    }
    bool killed() {
        std::lock_guard<std::mutex> g(lock_);
        return killed_;
    }

private:
    void check() {
        if (killed_ || pid_ <= 0 || sent_ < mark_) return;
        kill(pid_, SIGKILL);
        killed_ = true;
    }

    std::mutex lock_;
    pid_t pid_ = -1;
    std::size_t sent_ = 0, mark_ = 0;
    bool killed_ = false;
};

// Starts the worker and reads its reports until it dies at its mark (or, as a guard
// against a worker that never gets there, a minute has gone), then what it had written.
Killed runAndKill(const fs::path& dir, const std::string& url, KillMark& mark) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const std::string store = (dir / "settings.db").string(), folder = dir.string();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        const char* worker = STORE_AND_DOWNLOAD_WORKER_PATH;
#ifdef HELPER_EMULATOR
        // Built for another processor: the worker runs under the emulator (killing it
        // kills the worker with it).
        execl(HELPER_EMULATOR, HELPER_EMULATOR, worker, store.c_str(), folder.c_str(), url.c_str(),
              static_cast<char*>(nullptr));
#else
        execl(worker, worker, store.c_str(), folder.c_str(), url.c_str(), static_cast<char*>(nullptr));
#endif
        _exit(127);
    }
    close(fds[1]);
    mark.worker(pid);
    std::string reports;
    const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(guard - std::chrono::steady_clock::now());
        pollfd p{fds[0], POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count()) + 1) == 0) break;
        char buf[4096];
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // the worker is gone
        reports.append(buf, static_cast<std::size_t>(n));
    }
    Killed k;
    k.killedAtMark = mark.killed();
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(fds[0]);

    k.killedBySignal = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    std::istringstream lines(reports);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("w ", 0) == 0) k.lastWrite = std::stoi(line.substr(2));
        if (line.rfind("d ", 0) == 0) k.pictures.insert(line.substr(line.find(' ', 2) + 1));
    }
    return k;
}

}  // namespace

class KilledWorkerTest : public EngineFixture {};

TEST_F(KilledWorkerTest, StoreAndPicturesSurviveAHundredKillsAtRandomMoments) {
    LoopbackServer server;
    const std::string body = picture();
    // In pieces of 8 KB, so a picture is 32 moments at which its download can be cut.
    KillMark mark;
    server.inPieces("/pic.png", body, 8 * 1024, [&mark](std::size_t bytes) { return mark.sent(bytes); });
    ASSERT_TRUE(server.start());

    // Anywhere in the first three pictures: inside a download, at its last piece (the
    // file whole but not yet in place), or in the next one's first.
    std::mt19937 random(20261224);
    std::uniform_int_distribution<std::size_t> moment(1, 3 * body.size());
    int midDownload = 0, pictures = 0, writes = 0;
    for (int round = 0; round < 100; ++round) {
        const std::size_t bytes = moment(random);
        SCOPED_TRACE("round " + std::to_string(round) + ", killed after " + std::to_string(bytes) + " bytes sent");
        const fs::path run = dir / ("run" + std::to_string(round));
        fs::create_directories(run);
        mark.arm(bytes);
        const Killed k = runAndKill(run, server.url() + "/pic.png", mark);
        ASSERT_TRUE(k.killedAtMark) << "the worker did not get to its moment within a minute";
        ASSERT_TRUE(k.killedBySignal) << "the worker stopped by itself";

        eng::SettingsStore store;
        ASSERT_TRUE(store.open((run / "settings.db").string()));
        EXPECT_FALSE(fs::exists(run / "settings.db.corrupt-1")) << "a kill left a store that could not be read";
        using namespace settings_writer;
        for (int i = 0; i <= k.lastWrite; ++i) {
            ASSERT_EQ(store.getInt(intKey(i), -1), i) << "reported write " << i << " is missing";
            ASSERT_TRUE(store.getString(textKey(i)) == text(i)) << "reported write " << i << " is not whole";
        }
        if (store.has(textKey(k.lastWrite + 1))) {
            EXPECT_TRUE(store.getString(textKey(k.lastWrite + 1)) == text(k.lastWrite + 1)) << "a half-written value";
        }
        store.close();

        for (const std::string& reported : k.pictures) EXPECT_TRUE(fs::exists(reported)) << reported;
        bool partial = false;
        for (const auto& e : fs::directory_iterator(run)) {
            const std::string name = e.path().filename().string();
            if (name.find(".part") != std::string::npos) partial = true;
            if (name.starts_with("pic") && name.ends_with(".png")) {
                EXPECT_TRUE(readAll(e.path()) == body) << name << " stands half-written at its final path";
                ++pictures;
            }
        }
        midDownload += partial;
        writes += k.lastWrite + 1;
    }
    std::printf("100 kills: %d in the middle of a download, %d whole pictures, %d completed writes checked\n",
                midDownload, pictures, writes);
    EXPECT_GT(midDownload, 10) << "the moments should often fall inside a download";
}
