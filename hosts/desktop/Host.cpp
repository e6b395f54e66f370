#include "hosts/desktop/Host.h"

#include <SDL.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "engine/audio/Audio.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/events/EventDispatcher.h"
#include "engine/io/FileUtils.h"
#include "engine/io/WebClient.h"
#include "engine/io/SettingsStore.h"
#include "engine/platform/Application.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"
#include "engine/platform/ScreenCapture.h"
#include "game/app/AppDelegate.h"
#include "game/app/SceneFactory.h"
#include "game/app/StartScreen.h"
#include "game/promo/NDKHelper.h"
#include "game/promo/PromoLinks.h"
#include "game/promo/Promotion.h"
#include "hosts/desktop/AndroidSide.h"
#include "hosts/sdl/AtomicFile.h"
#include "hosts/desktop/AudioOut.h"
#include "hosts/desktop/FailureWatch.h"
#include "hosts/sdl/FrameWriter.h"
#include "hosts/sdl/HostCapture.h"
#include "hosts/desktop/InputRecorder.h"
#include "hosts/sdl/MixerAudio.h"
#include "hosts/desktop/Monkey.h"
#include "hosts/desktop/OffscreenCanvas.h"
#include "hosts/desktop/PlayTally.h"
#include "hosts/desktop/Relaunch.h"
#include "hosts/sdl/Renderer.h"
#include "hosts/desktop/ScriptPlayer.h"
#include "hosts/sdl/SdlFileReader.h"
#include "hosts/sdl/SdlLog.h"
#include "hosts/desktop/TraceEventsFile.h"
#ifdef BRAIDORA_INSPECTOR
#include "hosts/desktop/inspector/Inspector.h"
#endif

namespace fs = std::filesystem;

namespace {

// Headless with nothing to play and no limit, a run still has to end.
constexpr double kDefaultHeadlessSeconds = 10;
// Longer than any transfer's own time-outs (a connect, a whole reply, a silent
// download); only a download that trickles on for ever reaches it.
constexpr double kLongestNetworkHold = 60;

std::string gameDataNextToProgram() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return "assets";
    return (exe.parent_path() / ".." / "assets").lexically_normal().string();
}

// The app's private storage: SDL's preference folder, made if missing (on the desktop
// $XDG_DATA_HOME/braidora or ~/.local/share/braidora, on a phone the app's internal
// storage). Where SDL cannot make it, the same place by hand, for the log line.
std::string userDataFolder() {
    if (char* pref = SDL_GetPrefPath("", "braidora")) {
        std::string dir = pref;
        SDL_free(pref);
        return dir;
    }
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/braidora";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/braidora";
    return "braidora-data";
}

// The store links ("market://details?id=..."): a phone's system opens them in its
// store app; here, window and headless alike, nothing opens, so no run ever starts a
// browser (the trace records the address either way).
void openStoreLink(const std::string& url) {
#ifdef __ANDROID__
    if (SDL_OpenURL(url.c_str()) != 0) eng::log("url %s cannot be opened (%s)", url.c_str(), SDL_GetError());
#else
    eng::log("url %s is not opened here", url.c_str());
#endif
}

}  // namespace

Host::Host(HostOptions options) : options_(std::move(options)) {}

Host::~Host() { shutdown(); }

int Host::run() {
    int status = launch();
    if (status == 0) status = loop();
    shutdown();
    return status;
}

bool Host::writableFolder() {
    const bool named = !options_.writable.empty();
    std::string dir = named ? options_.writable : userDataFolder();
    std::error_code ec;
    // The game hands paths below this folder to lookups that take a relative path as
    // one inside the game data; made absolute, a capture is found where it was written.
    if (fs::path absolute = fs::absolute(dir, ec); !ec) dir = absolute.lexically_normal().string();
    fs::create_directories(dir, ec);
    if (ec) eng::log("writable folder %s cannot be made (%s)", dir.c_str(), ec.message().c_str());
    auto& files = eng::FileUtils::instance();
    files.setWritablePath(dir);
    if (eng::SettingsStore::instance().open(files.writablePath() + "settings.db")) return true;
    // In the app's own storage, as on a phone, the game plays on with its settings in
    // memory for the session (the store's log line says so too); a folder the player
    // named is one they expect to find the settings in, and every run would lose them
    // without their noticing.
    if (!named) {
        eng::log("the app's storage %s cannot be written: settings are kept in memory for this session",
                 dir.c_str());
        return true;
    }
    std::fprintf(stderr, "the settings cannot be kept in the writable folder %s: the store does not open there\n",
                 dir.c_str());
    return false;
}

int Host::launch() {
#if defined(__GLIBC__)
    // Atlas pages (up to 4 MiB decoded) come and go as the picture cache makes room. Left to itself
    // glibc raises its mapping threshold to the largest block freed, after which such
    // blocks come from the heap and stay resident between screens, more or less of
    // them by chance; at a fixed threshold each one is handed back as it goes.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
    SdlLog::install();
    // Shutdown writes the lookups file once launch has found it may be written.
    const std::string lookups = std::exchange(options_.lookups, std::string());
    // Everything that can be wrong with the command line is found before the game
    // writes a single setting.
    if (!options_.scene.empty()) {
        auto names = sceneClassNames();
        if (std::find(names.begin(), names.end(), options_.scene) == names.end()) {
            std::string known;
            for (auto& n : names) known += (known.empty() ? "" : ", ") + n;
            std::fprintf(stderr, "unknown scene '%s'; known scenes: %s\n", options_.scene.c_str(), known.c_str());
            return 2;
        }
    }
    if (!options_.script.empty() || !options_.prelude.empty()) {
        InputScript s;
        std::string error;
        if (!InputScript::load(options_.script.empty() ? options_.prelude : options_.script, s, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
        script_ = std::move(s);
    }
    // No output may replace the very script being played.
    using Output = std::pair<const char*, const std::string*>;
    for (auto [option, path] : {Output{"--trace", &options_.trace}, Output{"--trace-events", &options_.traceEvents},
                                Output{"--record", &options_.record}, Output{"--lookups", &lookups},
                                Output{"--audio-out", &options_.audioOut}}) {
        std::error_code same;
        if (!path->empty() && !options_.script.empty() && fs::equivalent(*path, options_.script, same)) {
            std::fprintf(stderr, "%s %s is the script being played\n", option, path->c_str());
            return 2;
        }
    }
    if (script_) {
        for (const ScriptCommand& c : script_->commands()) {
            std::error_code same;
            if ((c.name() == "shot" || c.name() == "dump") && fs::equivalent(c.text, options_.script, same)) {
                std::fprintf(stderr, "%s:%d: %s %s is the script being played\n", options_.script.c_str(), c.line,
                             std::string(c.name()).c_str(), c.text.c_str());
                return 2;
            }
        }
    }
    if (!options_.trace.empty()) {
        std::string why;
        if (!trace_.open(options_.trace, why)) {
            std::fprintf(stderr, "trace file %s cannot be written: %s\n", options_.trace.c_str(), why.c_str());
            return 2;
        }
    }
    if (!options_.traceEvents.empty()) {
        traceEvents_ = std::make_unique<TraceEventsFile>();
        std::string why;
        if (!traceEvents_->open(options_.traceEvents, why)) {
            std::fprintf(stderr, "trace events file %s cannot be written: %s\n", options_.traceEvents.c_str(),
                         why.c_str());
            return 2;
        }
    }
    // In memory the trace is only read by the script's waitfor, and only from where it
    // may still look (the loop lets the rest go); the file gets every event as it comes.
    // The trace-events file reads the kept events once a frame, then lets them go too.
    if (!script_ && !traceEvents_) eng::Trace::instance().setKeep(false);

    if (!options_.record.empty()) {
        recorder_ = std::make_unique<InputRecorder>(recordingHeader());
        // Found out now, not after an hour of play.
        std::string why;
        if (!recorder_->save(options_.record, 0, why)) {
            std::fprintf(stderr, "recording %s cannot be written: %s\n", options_.record.c_str(), why.c_str());
            return 2;
        }
        input_.setWatcher([this](const InputEvent& e) {
            recorder_->record(e, eng::Clock::frame(), eng::Director::instance().getDrawnScene());
        });
    }

    if (!lookups.empty()) {
        // Written at the end, but found out now, not after an hour of play.
        std::string why;
        if (!AtomicFile::write(lookups, "", why)) {
            std::fprintf(stderr, "lookups file %s cannot be written: %s\n", lookups.c_str(), why.c_str());
            return 2;
        }
        options_.lookups = lookups;
        // One entry per distinct name: bounded by the game data, however long the run.
        eng::Trace::instance().setFoundSink(
            [this](const char* kind, const std::string& name) { lookups_.insert(std::string(kind) + " " + name); });
    }

    if (!writableFolder()) return 2;
    // Read as a phone reads its APK: through SDL's file access, from the build's index.
    eng::FileUtils::instance().setReader(std::make_unique<SdlFileReader>());
    eng::FileUtils::instance().indexGameData(options_.assets.empty() ? gameDataNextToProgram() : options_.assets);
    // Fixed by default in both modes, so a run in the window repeats a headless one.
    srand48(options_.seed);
    eng::GLView::setDefaultFrameSize({static_cast<float>(options_.width), static_cast<float>(options_.height)});

    if (options_.headless) {
        // The frame is made when the first one must be drawn (drawing()): a GL ES
        // context costs a launch several times what all the rest does, and many runs
        // (random play, runs without shots) never draw one. SDL's software frame costs
        // nothing and stays where it was, so a run asked to draw with it is told at
        // once if it cannot.
        if (options_.renderer == RenderPath::software && !drawing()) return 1;
        if (!options_.audioOut.empty()) {
            std::string why;
            std::unique_ptr<MixerAudio> mixer;
            audioOut_ = AudioOut::open(options_.audioOut, mixer, why);
            if (!audioOut_) {
                std::fprintf(stderr, "audio out %s cannot be made: %s\n", options_.audioOut.c_str(), why.c_str());
                return 2;
            }
            eng::Audio::instance().setBackend(std::move(mixer));
        }
    } else {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            std::fprintf(stderr, "cannot open a window (%s); try --headless\n", SDL_GetError());
            return 1;
        }
        sdl_ = true;
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        openWindow();
        if (!windowRenderer_) {
            std::fprintf(stderr, "cannot open a window (%s); try --headless\n", SDL_GetError());
            return 1;
        }
        makeRenderer(windowRenderer_);
        std::unique_ptr<MixerAudio> mixer = MixerAudio::open();
        mixer_ = mixer.get();
        eng::Audio::instance().setBackend(std::move(mixer));
#ifdef BRAIDORA_INSPECTOR
        inspector_ = std::make_unique<Inspector>();
#endif
    }

    installAndroidSide();
    setUpPlatform();
    // Web replies and downloads are polled by the engine's frame loop; only where
    // they come from is the host's to say.
    if (!options_.promoServer.empty()) PromoLinks::pointAt(options_.promoServer);
    if (options_.netTimeout) {
        eng::WebClient::instance().setReplyTimeout(*options_.netTimeout);
        Promotion::instance().setStallTimeout(*options_.netTimeout);
    }

    auto capture = std::make_unique<HostCapture>();
    capture_ = capture.get();
    eng::ScreenCapture::instance().setBackend(std::move(capture));
    eng::Application::setUrlOpener(&openStoreLink);

    if (int status = setUpPlay(); status != 0) return status;

    if (!options_.scene.empty()) {
        std::string name = options_.scene;
        startOnScreen(name);
    }

    braidoraNativeEntry();
    eng::Application::instance()->initGLContextAttrs();
    eng::Application::instance()->applicationDidFinishLaunching();

    if (window_) {
        auto* view = eng::Director::instance().getOpenGLView();
        std::string title = "Braidora";
        if (view && !view->name().empty()) title += " - " + view->name();
        SDL_SetWindowTitle(window_, title.c_str());
    }
    return 0;
}

int Host::setUpPlay() {
    if (options_.monkey) {
        monkey_ = std::make_unique<Monkey>(static_cast<std::uint64_t>(*options_.monkey));
        tally_ = std::make_unique<PlayTally>();
        // Nothing waits for an event, and an endless run must not keep every one. A
        // prelude's waitfor reads them, and the loop lets them go as it reads on.
        if (!script_) {
            script_ = InputScript{};
            eng::Trace::instance().setKeep(false);
        }
    }
    if (options_.relaunch) relaunch_ = std::make_unique<Relaunch>();
    if (script_) {
        player_ = std::make_unique<ScriptPlayer>(*script_, hooks_, [this](const std::string& file, std::string& why) {
            return shoot(file, why);
        });
        if (monkey_) player_->setSource([this](ScriptCommand& next) { return monkeyCommand(next); });
    }
    if (options_.watch) {
        watch_ = std::make_unique<FailureWatch>();
        FailureWatch* watch = watch_.get();
        PlayTally* tally = tally_.get();
        trace_.setWatch([watch, tally](const eng::TraceEvent& e, const std::string& line) {
            watch->see(e, line);
            if (tally) tally->see(e);
        });
        if (player_)
            player_->setInputSeen([watch](ScriptPlayer::Input input) {
                const double now = eng::Trace::instance().now();
                if (input == ScriptPlayer::Input::Back)
                    watch->backKey(now);
                else
                    watch->touched(input == ScriptPlayer::Input::Down, now);
            });
    }
    return 0;
}

bool Host::monkeyCommand(ScriptCommand& next) {
    const std::string line = monkey_->next(ScriptPlayer::sceneOnScreen());
    InputScript one;
    std::string error;
    if (!InputScript::parse(line, "monkey", one, error) || one.commands().size() != 1) {
        // The monkey writes only lines it knows; one that does not read is its own bug.
        std::fprintf(stderr, "the monkey wrote a line that does not read: %s (%s)\n", line.c_str(), error.c_str());
        return false;
    }
    next = one.commands().front();
    next.line = ++monkeyLines_;
    return true;
}

bool Host::relaunchGame() {
    // A new start of the application brings a fresh Android side with it.
    installAndroidSide();
    std::string kind, detail;
    if (relaunch_->run(kind, detail)) return true;
    if (watch_)
        watch_->fault(eng::Clock::now(), kind, detail);
    else
        std::fprintf(stderr, "failure: %s: launch: %s\n", kind.c_str(), detail.c_str());
    return false;
}

bool Host::watched() {
    if (!watch_) return true;
    watch_->frame(eng::Clock::now(), renderer_ ? static_cast<std::int64_t>(renderer_->pictureBytes()) : 0);
    if (!watch_->failed()) return true;
    const std::string who = options_.monkey          ? "seed " + std::to_string(*options_.monkey)
                            : options_.script.empty() ? std::string("launch")
                                                      : "script " + options_.script;
    std::fprintf(stderr, "failure: %s: %s: %s\n", watch_->kind().c_str(), who.c_str(), watch_->detail().c_str());
    return false;
}

void Host::installAndroidSide() {
    android_ = std::make_unique<AndroidSide>(
        AndroidSide::Setup{options_.banner, options_.interstitial, options_.headless});
    AndroidSide* side = android_.get();
    NDKHelper::SetNativeSide([side](const std::string& text) { side->onMessage(text); });
    // A `native` line is what the Java side would hand to the JNI entry point.
    hooks_.native = [this](const std::string& text) {
        if (recorder_) recorder_->recordNative(text, eng::Clock::frame());
        NDKHelper::ReceiveText(text);
    };
    hooks_.tick = [side] { side->tick(); };
    hooks_.overlay = [side](SDL_Renderer* r, int w, int h) { side->draw(r, w, h); };
    hooks_.pointer = [side](int x, int y, int w, int h) { return side->press(x, y, w, h); };
    // Away, a script's touches wait as the window's do, and reach the game once it runs.
    hooks_.input = [this](const InputEvent& e) {
        if (lifecycle_.away())
            input_.queue(e);
        else
            input_.deliver(e);
    };
}

void Host::setUpPlatform() {
    lifecycle_.setHooks({
        .sound = [this](bool paused) { if (mixer_) mixer_->pauseDevice(paused); },
        .lowMemory = [this] { if (renderer_) renderer_->dropUnshown(); },
        .deviceReset = [this] { if (renderer_) renderer_->remakeTextures(); },
        .resized =
            [this](int w, int h) {
                // The window's event speaks of its size; the picture is laid out in its pixels.
                if (windowRenderer_) SDL_GetRendererOutputSize(windowRenderer_, &w, &h);
                if (auto* view = eng::Director::instance().getOpenGLView())
                    view->setFrameSize({static_cast<float>(w), static_cast<float>(h)});
            },
        .cameBack =
            [this] {
                if (pacer_) pacer_->restart(SDL_GetPerformanceCounter());
                owedSteps_ = 0;
            },
    });
    platform_ = std::make_unique<PlatformEvents>(input_, lifecycle_, [this] { return wallSeconds(); });
    // A script's phone events go the way the window's do; `foreground` says how long it was away.
    hooks_.platform = [this](const SDL_Event& e, double away) {
        scriptAway_ += away;
        platform_->handle(e);
        // Random play's record must hold them to play the run again.
        recordPlatform(e);
    };
}

void Host::recordPlatform(const SDL_Event& e) {
    if (!recorder_) return;
    const std::uint64_t frame = eng::Clock::frame();
    char line[64] = "";
    switch (e.type) {
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            // The phone says both; the script needs it once.
            if (recordedAway_) return;
            recordedAway_ = true;
            awayFrom_ = wallSeconds();
            std::snprintf(line, sizeof line, "background");
            break;
        case SDL_APP_WILLENTERFOREGROUND:
        case SDL_APP_DIDENTERFOREGROUND:
            if (!recordedAway_) return;
            recordedAway_ = false;
            std::snprintf(line, sizeof line, "foreground %.3f", std::max(0.0, wallSeconds() - awayFrom_));
            break;
        case SDL_APP_LOWMEMORY:
            std::snprintf(line, sizeof line, "low-memory");
            break;
        case SDL_RENDER_DEVICE_RESET:
        case SDL_RENDER_TARGETS_RESET:
            std::snprintf(line, sizeof line, "device-reset");
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                std::snprintf(line, sizeof line, "display %d %d", std::max(1, e.window.data1),
                              std::max(1, e.window.data2));
            break;
        default:
            break;  // fingers and the back key came through the input
    }
    if (*line) recorder_->recordPlatform(line, frame);
}

double Host::wallSeconds() const {
    if (window_) return static_cast<double>(SDL_GetTicks64()) / 1000;
    return eng::Clock::now() + scriptAway_;
}

std::string Host::recordingHeader() const {
    if (options_.monkey) {
        // A random run is played again watched, as long as it was, for its fault to show.
        std::string again = "braidora --headless --watch --relaunch --seed " + std::to_string(options_.seed);
        if (!options_.scene.empty()) again += " --scene " + options_.scene;
        char secs[32];
        std::snprintf(secs, sizeof secs, "%g", options_.seconds.value_or(0));
        again += std::string(" --seconds ") + secs;
        return "# monkey seed " + std::to_string(*options_.monkey) + "\n# replay: " + again + " --script FILE\n";
    }
    std::string replay = "#   braidora --headless --script FILE --trace trace.jsonl --seed " + std::to_string(options_.seed) +
                         " --window " + std::to_string(options_.width) + "x" + std::to_string(options_.height);
    if (!options_.scene.empty()) replay += " --scene " + options_.scene;
    if (options_.banner) replay += " --banner " + std::to_string(*options_.banner);
    // In the window the stand-in interstitial stays until its X is pressed, and the
    // recording holds that press: played back, it must wait for it too, not close by
    // itself (a day of game time is longer than any session).
    char interstitial[48];
    std::snprintf(interstitial, sizeof interstitial, " --interstitial %g",
                  options_.headless || options_.interstitial < 0 ? options_.interstitial : 86400.0);
    replay += interstitial;
    return "# Recorded by braidora --record: every touch, move and back key, one event a frame,\n"
           "# waits in game time. It plays back to the same trace with the same launch:\n" +
           replay + "\n";
}

void Host::saveRecording(bool last) {
    if (!recorder_ || (!last && !recorder_->changed())) return;
    std::string why;
    // Random play's record is kept for a run that crashes, which the rename alone
    // survives; only its last save waits for the disk, as a session's every one does.
    const auto sync = options_.monkey && !last ? AtomicFile::Sync::None : AtomicFile::Sync::Disk;
    if (!recorder_->save(options_.record, eng::Clock::frame(), why, sync))
        std::fprintf(stderr, "recording %s could not be written: %s\n", options_.record.c_str(), why.c_str());
}

void Host::forgetReadTrace() {
    if (!player_ && !traceEvents_) return;
    std::size_t needed = eng::Trace::instance().recorded();
    if (player_) needed = std::min(needed, player_->oldestNeeded());
    if (traceEvents_) needed = std::min(needed, traceEvents_->nextNeeded());
    eng::Trace::instance().forgetBefore(needed);
}

int Host::loop() {
    auto& director = eng::Director::instance();
    std::int64_t limit = -1;
    if (options_.seconds)
        limit = std::llround(*options_.seconds / eng::Clock::kFrame);
    else if (options_.headless && !player_)
        limit = std::llround(kDefaultHeadlessSeconds / eng::Clock::kFrame);

    // A session's recording is saved every second; random play's, whose seed plays the
    // run again anyway, every five, as each save costs the file system a flush.
    const std::int64_t saveEvery = options_.monkey ? 150 : 30;

    if (window_) pacer_ = std::make_unique<FramePacer>(SDL_GetPerformanceFrequency(), SDL_GetPerformanceCounter());

    // `frame` counts the game's frames: a frame the inspector holds back is not one.
    for (std::int64_t frame = 0; limit < 0 || frame < limit;) {
        if (director.quitRequested()) {
            if (!relaunch_) break;
            const bool relaunched = relaunchGame();
            if (!watched() || !relaunched) {
                played();
                return 4;
            }
        }
        if (window_ && !pumpWindow()) break;
        // Paused by the inspector, the game takes no frame: no input, no script, no step.
        if (!gameRuns()) {
            present();
            continue;
        }
        // Away, touches and keys wait for the game to run again.
        if (!lifecycle_.away()) input_.deliverNext();
        if (player_) {
            auto status = player_->feed();
            if (noFrame_) return 1;  // a shot found no frame to draw on: said already
            if (status == ScriptPlayer::Status::Failed) {
                std::fprintf(stderr, "%s\n", player_->error().c_str());
                return 3;
            }
            // Watched with a length, a script that has ended leaves the game to run on:
            // a fault may show only after the last touch.
            if (status == ScriptPlayer::Status::Finished && !(watch_ && options_.seconds)) break;
            // A script that ends away would wait for ever for a game that takes no step.
            if (status == ScriptPlayer::Status::Finished && lifecycle_.away()) break;
        }
        if (hooks_.tick) hooks_.tick();
        // Headless, game time waits for the network: a reply comes the frame after its
        // request, however fast the server, so a run plays the same every time.
        if (!window_ && director.isAnimating() && director.holdForTransfers(kLongestNetworkHold))
            std::fprintf(stderr, "a transfer still runs after %g s; the game goes on without it\n",
                         kLongestNetworkHold);
        // The frame that ends here began with the last step: what it, the input, the
        // script and the Android side have started since (all at this frame's time) is
        // its sound. Launch's sounds are frame 0's.
        if (audioOut_) audioOut_->mixThrough(eng::Clock::frame());
        if (director.isAnimating()) director.step();
        trace_.flush();
        if (traceEvents_) traceEvents_->update();
        forgetReadTrace();
        if (frame % saveEvery == saveEvery - 1) saveRecording(false);
        if (!watched()) {
            played();
            return 4;
        }
        if (tally_) tally_->frame(eng::Clock::now(), stderr);

        if (window_) {
            // After a stall the steps owed are taken one after another, drawn once.
            if (owedSteps_ > 0)
                --owedSteps_;
            else
                present();
        } else if (capture_->hasPending()) {
            if (!drawing()) return 1;
            renderer_->drawFrame();
            capture_->deliver(renderer_->target());
        }
        // --seconds is game time: a script's lines played while away take none.
        if (!lifecycle_.away() || !player_) ++frame;
    }
    played();
    return 0;
}

void Host::openWindow() {
    const Uint32 flags = SDL_WINDOW_RESIZABLE;
    auto tryPath = [&](RenderPath path) {
        if (path == RenderPath::gles) {
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
            SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
            SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        }
        window_ = SDL_CreateWindow("Braidora", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.width,
                                   options_.height, flags | (path == RenderPath::gles ? SDL_WINDOW_OPENGL : 0));
        if (window_)
            windowRenderer_ = SDL_CreateRenderer(
                window_, -1, path == RenderPath::gles ? SDL_RENDERER_ACCELERATED : SDL_RENDERER_SOFTWARE);
        if (!windowRenderer_ && window_) {
            SDL_DestroyWindow(window_);
            window_ = nullptr;
        }
        return windowRenderer_ != nullptr;
    };
    if (options_.renderer) {
        tryPath(*options_.renderer);
        return;
    }
    if (!tryPath(RenderPath::gles)) {
        eng::log("drawing with software: no OpenGL ES 2 renderer in the window (%s)", SDL_GetError());
        tryPath(RenderPath::software);
    }
}

void Host::played() {
    // Random play reports its length, which is what a batch of runs adds up.
    if (!options_.monkey) return;
    std::fprintf(stderr, "played: %.3f s\n", eng::Clock::now());
    if (tally_) tally_->write(eng::Clock::now(), stderr);
}

bool Host::gameRuns() {
#ifdef BRAIDORA_INSPECTOR
    if (inspector_) return inspector_->gate().takeFrame();
#endif
    return true;
}

void Host::present() {
    renderer_->drawFrame();
    if (capture_->hasPending()) capture_->deliver(windowRenderer_);
    renderer_->drawOverlay();
#ifdef BRAIDORA_INSPECTOR
    if (inspector_) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(windowRenderer_, &w, &h);
        inspector_->draw(windowRenderer_, w, h, eng::Director::instance().getDrawnScene(), pointer_);
    }
#endif
    SDL_RenderPresent(windowRenderer_);
    // Away (minimised) the window waits for its events rather than spin.
    if (lifecycle_.away()) {
        SDL_WaitEventTimeout(nullptr, 100);
        return;
    }
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    for (;;) {
        const Uint64 now = SDL_GetPerformanceCounter();
        if (const int due = pacer_->stepsDue(now); due > 0) {
            owedSteps_ = due - 1;
            return;
        }
        SDL_Delay(static_cast<Uint32>(pacer_->untilNext(now) * 1000 / frequency));
    }
}

void Host::makeRenderer(SDL_Renderer* target) {
    renderer_ = std::make_unique<Renderer>(target);
    renderer_->useAtlases(eng::FileUtils::instance().defaultRoot());
    renderer_->setOverlay([this](SDL_Renderer* r, int w, int h) {
        if (hooks_.overlay) hooks_.overlay(r, w, h);
    });
}

Renderer* Host::drawing() {
    if (renderer_ || noFrame_) return renderer_.get();
    // Nothing here may need a display: GL ES draws into EGL surfaces in memory.
    std::string why;
    const RenderPath path = options_.renderer.value_or(headlessDefaultPath());
    offscreen_ = std::make_unique<OffscreenCanvas>();
    if (!offscreen_->create(options_.width, options_.height, path, why)) {
        offscreen_.reset();
        if (options_.renderer) {
            std::fprintf(stderr, "cannot draw with %s: %s\n", renderPathName(path), why.c_str());
            noFrame_ = true;
            return nullptr;
        }
        eng::log("drawing with software: %s", why.c_str());
        offscreen_ = std::make_unique<OffscreenCanvas>();
        if (!offscreen_->create(options_.width, options_.height, RenderPath::software, why)) {
            std::fprintf(stderr, "cannot make an offscreen frame: %s\n", why.c_str());
            offscreen_.reset();
            noFrame_ = true;
            return nullptr;
        }
    }
    makeRenderer(offscreen_->renderer());
    return renderer_.get();
}

bool Host::shoot(const std::string& file, std::string& why) {
    std::error_code ec;
    if (auto parent = fs::path(file).parent_path(); !parent.empty()) fs::create_directories(parent, ec);
    if (!drawing()) {
        why = "there is no frame to draw on";
        return false;
    }
    renderer_->drawFrame();
    renderer_->drawOverlay();
    // A shot is a test's picture, read once the run is over: the rename keeps it whole
    // if the run dies, and waiting for the disk as well would make it cost more than
    // the frame it shows.
    return FrameWriter::write(renderer_->target(), file, why, AtomicFile::Sync::None);
}

eng::Vec2 Host::designPoint(int x, int y) const {
    int w = 1, h = 1;
    SDL_GetWindowSize(window_, &w, &h);
    eng::Size design = eng::Director::instance().getVisibleSize();
    return {(x + 0.5f) * design.width / std::max(w, 1), design.height - (y + 0.5f) * design.height / std::max(h, 1)};
}

bool Host::pumpWindow() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // Fingers on a touch screen, the back key and the app's life go the phone's way.
        if (platform_->handle(e)) {
            recordPlatform(e);
            continue;
        }
        // SDL's mouse made of a finger: the finger itself has been taken above.
        if ((e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) && e.button.which == SDL_TOUCH_MOUSEID)
            continue;
        if (e.type == SDL_MOUSEMOTION && e.motion.which == SDL_TOUCH_MOUSEID) continue;
        switch (e.type) {
            case SDL_QUIT:
                return false;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && !touching_) {
                    touching_ = true;
                    lastTouch_ = designPoint(e.button.x, e.button.y);
                    pressTaken_ = false;
                    if (hooks_.pointer) {
                        int w = 1, h = 1;
                        SDL_GetWindowSize(window_, &w, &h);
                        // Taken by a view over the game: its move and lift are not the game's either.
                        pressTaken_ = hooks_.pointer(e.button.x, e.button.y, w, h);
                    }
                    input_.queue({InputEvent::Kind::Down, lastTouch_, pressTaken_});
                }
                break;
            case SDL_MOUSEMOTION:
                pointer_ = designPoint(e.motion.x, e.motion.y);
                if (touching_ && !pressTaken_) {
                    lastTouch_ = designPoint(e.motion.x, e.motion.y);
                    input_.queue({InputEvent::Kind::Move, lastTouch_, false});
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && touching_) {
                    touching_ = false;
                    lastTouch_ = designPoint(e.button.x, e.button.y);
                    input_.queue({InputEvent::Kind::Up, lastTouch_, pressTaken_});
                }
                break;
#ifdef BRAIDORA_INSPECTOR
            case SDL_KEYDOWN:
                if (inspector_ && e.key.repeat == 0) inspector_->key(e.key.keysym.sym);
                break;
#endif
            case SDL_KEYUP:
                // Escape is the desktop's back key (a phone's comes above).
                if (e.key.keysym.sym == SDLK_ESCAPE)
                    input_.queue({InputEvent::Kind::Back, {}, false});
                else if (e.key.keysym.sym == SDLK_BACKSPACE)
                    input_.queue({InputEvent::Kind::Backspace, {}, false});
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_LEAVE:
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        // The finger cannot be followed any more: the game must not wait for its lift.
                        if (touching_) {
                            touching_ = false;
                            input_.queue({InputEvent::Kind::Cancel, lastTouch_, pressTaken_});
                        }
                        break;
                    // Minimised is the desktop's background.
                    case SDL_WINDOWEVENT_MINIMIZED:
                        if (!minimised_) {
                            minimised_ = true;
                            platform_->goAway();
                            SDL_Event away{};
                            away.type = SDL_APP_WILLENTERBACKGROUND;
                            recordPlatform(away);
                        }
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                        if (minimised_) {
                            minimised_ = false;
                            platform_->comeBack();
                            SDL_Event back{};
                            back.type = SDL_APP_DIDENTERFOREGROUND;
                            recordPlatform(back);
                        }
                        break;
                }
                break;
        }
    }
    return true;
}

void Host::shutdown() {
    saveRecording(true);
    recorder_.reset();
    input_.setWatcher(nullptr);
    // The engine's singletons outlive the host; nothing of SDL may stay in them.
    if (capture_) {
        eng::ScreenCapture::instance().setBackend(nullptr);
        capture_ = nullptr;
    }
    if (audioOut_) {
        audioOut_->mixThrough(eng::Clock::frame());  // the last frame, however the run ended
        audioOut_->close();
    }
    eng::Audio::instance().setBackend(nullptr);
    audioOut_.reset();
    mixer_ = nullptr;
    player_.reset();
    monkey_.reset();
    // The bridge outlives the host: it must not call into a stand-in that is gone.
    NDKHelper::SetNativeSide(nullptr);
    hooks_ = HostHooks{};
    android_.reset();
#ifdef BRAIDORA_INSPECTOR
    inspector_.reset();
#endif
    renderer_.reset();
    offscreen_.reset();
    if (windowRenderer_) SDL_DestroyRenderer(windowRenderer_);
    if (window_) SDL_DestroyWindow(window_);
    windowRenderer_ = nullptr;
    window_ = nullptr;
    traceEvents_.reset();
    trace_.close();
    eng::Trace::instance().setFoundSink(nullptr);
    if (!options_.lookups.empty()) {
        std::string text, why;
        for (const std::string& l : lookups_) text += l + "\n";
        if (!AtomicFile::write(options_.lookups, text, why))
            std::fprintf(stderr, "lookups file %s cannot be written: %s\n", options_.lookups.c_str(), why.c_str());
        lookups_.clear();
        options_.lookups.clear();  // shutdown runs again from the destructor: written once
    }
    eng::SettingsStore::instance().close();
    eng::FileUtils::instance().setReader(nullptr);
    SdlLog::uninstall();
    if (sdl_) SDL_Quit();
    sdl_ = false;
}
