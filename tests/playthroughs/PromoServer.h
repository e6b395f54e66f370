#pragma once
// The made-up promotion server (build/bin/promoserver) as a playthrough talks to it:
// started on a free loopback port in one of its modes, its address read from the line
// it prints, and stopped (and waited for) when the object goes.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

namespace playthrough {

class PromoServer {
public:
    /// Starts the server in `mode` ("good", "missing", "slow", ...; see its usage),
    /// `delay` seconds for the modes that wait. url() is empty when it did not start.
    explicit PromoServer(const std::string& mode, double delay = 0) {
        int out[2];
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addclose(&actions, out[1]);
        const std::string delayText = std::to_string(delay);
        std::vector<std::string> args = {PROMOSERVER_PROGRAM, "--port", "0", "--mode", mode};
        if (delay > 0) args.insert(args.end(), {"--delay", delayText});
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const int rc = posix_spawn(&pid_, PROMOSERVER_PROGRAM, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        if (rc != 0) {
            pid_ = -1;
            close(out[0]);
            return;
        }
        // The first line is "promotion server on URL" once it listens.
        std::string line;
        char c = 0;
        while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
        close(out[0]);
        const std::string lead = "promotion server on ";
        if (line.rfind(lead, 0) == 0) url_ = line.substr(lead.size());
    }
    ~PromoServer() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    PromoServer(const PromoServer&) = delete;
    PromoServer& operator=(const PromoServer&) = delete;

    /// "http://127.0.0.1:PORT", or "" when the server did not start.
    const std::string& url() const { return url_; }

private:
    pid_t pid_ = -1;
    std::string url_;
};

}  // namespace playthrough
