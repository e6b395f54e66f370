#pragma once
// One game in this process, launched as the desktop host launches it (headless, from
// a fresh writable folder) and played by an input script up to the state a benchmark
// measures. The game stays as the script left it until the session ends.
#include <filesystem>
#include <memory>
#include <string>

#include "hosts/desktop/Host.h"

class GameSession {
public:
    /// A play: the screen after the consent scene ("" the splash) and the script's text.
    struct Play {
        std::string scene;
        std::string script;
        double seconds = 0;  ///< each loop() plays at most this much game time (0: to the script's end)
        bool firstLaunch = true;  ///< false: the writable folder the last session left (its settings store)
    };

    GameSession();
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    /// Launches and plays the script to its end; false (with a line on stderr) when
    /// the host stops with an error. `trace` streams the event trace to a file.
    bool play(const Play& play, bool trace = false);
    /// play in its two halves: the launch, then the frames of the script.
    bool launch(const Play& play, bool trace = false);
    bool loop();
    /// Game seconds played since the launch.
    static double gameSeconds();
    /// Every process-wide object back as a fresh process has it.
    static void resetProcess();

    /// The game data the build made, and the folder of the playthrough scripts.
    static std::string assets();
    static std::string scripts();
    /// A script file's text; the lines from the first one starting with `cut` on are
    /// left out, and `shot` and `dump` lines always (a benchmark writes no files).
    static std::string scriptText(const std::string& file, const std::string& cut = "");

private:
    std::filesystem::path dir_;
    std::unique_ptr<Host> host_;
};
