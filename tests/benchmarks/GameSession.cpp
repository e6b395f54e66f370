/*
 * Runs the game inside the benchmark's process by building a headless Host over a folder of its
 * own, with the script written to a file there. Since the engine's singletons outlive any one
 * host, every launch first destroys the old host and then resets them, and the destructor does the
 * same. play is launch followed by loop, which callers may also use separately to time or inspect
 * the game in between.
 */
#include "GameSession.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "engine/audio/Audio.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/io/CSLoader.h"
#include "engine/io/FileUtils.h"
#include "engine/io/SettingsStore.h"
#include "engine/io/WebClient.h"
#include "engine/platform/Director.h"
#include "engine/platform/ScreenCapture.h"
#include "game/app/StartScreen.h"
#include "game/promo/NDKHelper.h"

namespace fs = std::filesystem;

GameSession::GameSession() {
    // One folder for every session of the process: like the phone's writable folder it
    // is the same path at every launch; a play empties it unless it asks for a later launch.
    dir_ = fs::temp_directory_path() / ("braidora-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
}

// The host goes first, while the singletons it was using are still set up. The folder is left on
// disk, where a later session with firstLaunch false finds its store.
GameSession::~GameSession() {
    host_.reset();
    resetProcess();
}

std::string GameSession::assets() { return BRAIDORA_ASSETS; }
std::string GameSession::scripts() { return BRAIDORA_SCRIPTS; }

// rfind at position 0 tests for a prefix. The cut is checked before the skipped lines, so it may
// itself be a shot or dump line. A file that cannot be opened gives an empty text.
std::string GameSession::scriptText(const std::string& file, const std::string& cut) {
    std::ifstream in(scripts() + "/" + file);
    std::string line, out;
    while (std::getline(in, line)) {
        if (!cut.empty() && line.rfind(cut, 0) == 0) break;
        if (line.rfind("shot ", 0) == 0 || line.rfind("dump ", 0) == 0) continue;
        out += line + "\n";
    }
    return out;
}

// The scene is dropped before the services it may use. The audio backend is detached ahead of the
// stop and volume calls, so these do not go to the old one. Trace keeping ends up on, so a caller
// wanting it off must say so afterwards.
void GameSession::resetProcess() {
    eng::Director::instance().reset();
    eng::CSLoader::clearCache();
    eng::FileUtils::instance().clearSearchPaths();
    eng::SettingsStore::instance().close();
    auto& audio = eng::Audio::instance();
    audio.setBackend(nullptr);
    audio.stopAllEffects();
    audio.stopBackgroundMusic();
    audio.setBackgroundMusicVolume(1);
    eng::ScreenCapture::instance().setBackend(nullptr);
    eng::WebClient::instance().reset();
    NDKHelper::SetNativeSide(nullptr);
    NDKHelper::Reset();
    startOnScreen("");
    auto& trace = eng::Trace::instance();
    trace.setSink(nullptr);
    trace.clear();
    trace.setKeep(true);
}

bool GameSession::play(const Play& play, bool trace) { return launch(play, trace) && loop(); }

bool GameSession::loop() {
    // Without a launched host the status counts as 1, so loop returns false instead of reaching
    // through a null pointer.
    const int status = host_ ? host_->loop() : 1;
    if (status != 0) std::fprintf(stderr, "the play stopped with status %d\n", status);
    return status == 0;
}

bool GameSession::launch(const Play& play, bool trace) {
    host_.reset();
    resetProcess();
    eng::setLogQuiet(true);
    const fs::path run = dir_ / "run";
    std::error_code ec;
    // Only this subfolder is emptied; a later launch keeps it, settings store included, while the
    // script is written anew either way.
    if (play.firstLaunch) fs::remove_all(run, ec);
    fs::create_directories(run);
    HostOptions options;
    options.headless = true;
    options.assets = assets();
    options.writable = (run / "writable").string();
    options.scene = play.scene;
    // A play of 0 seconds leaves the host's own default in place.
    if (play.seconds > 0) options.seconds = play.seconds;
    if (trace) options.trace = (run / "trace.jsonl").string();
    options.script = (run / "play.script").string();
    std::ofstream(options.script) << play.script;
    host_ = std::make_unique<Host>(options);
    const int status = host_->launch();
    if (status != 0) std::fprintf(stderr, "the launch stopped with status %d\n", status);
    return status == 0;
}

// Counted in frames, not by the wall clock, so it does not depend on how fast the frames were run.
double GameSession::gameSeconds() { return static_cast<double>(eng::Clock::frame()) * eng::Clock::kFrame; }
