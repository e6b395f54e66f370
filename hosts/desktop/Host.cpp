#include "hosts/desktop/Host.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/audio/Audio.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/events/EventDispatcher.h"
#include "engine/io/FileUtils.h"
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
#include "hosts/desktop/AndroidSide.h"
#include "hosts/desktop/FrameWriter.h"
#include "hosts/desktop/HostCapture.h"
#include "hosts/desktop/MixerAudio.h"
#include "hosts/desktop/OffscreenCanvas.h"
#include "hosts/desktop/Renderer.h"
#include "hosts/desktop/ScriptPlayer.h"

namespace fs = std::filesystem;

namespace {

// Headless with nothing to play and no limit, a run still has to end.
constexpr double kDefaultHeadlessSeconds = 10;

std::string gameDataNextToProgram() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return "assets";
    return (exe.parent_path() / ".." / "assets").lexically_normal().string();
}

std::string userDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/braidora";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/braidora";
    return "braidora-data";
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

void Host::writableFolder() {
    std::string dir = options_.writable.empty() ? userDataFolder() : options_.writable;
    std::error_code ec;
    // The game hands paths below this folder to lookups that take a relative path as
    // one inside the game data; made absolute, a capture is found where it was written.
    if (fs::path absolute = fs::absolute(dir, ec); !ec) dir = absolute.lexically_normal().string();
    fs::create_directories(dir, ec);
    if (ec) eng::log("writable folder %s cannot be made (%s); nothing is kept after this run", dir.c_str(),
                     ec.message().c_str());
    auto& files = eng::FileUtils::instance();
    files.setWritablePath(dir);
    eng::SettingsStore::instance().open(files.writablePath() + "settings.db");
}

int Host::launch() {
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
    if (!options_.script.empty()) {
        InputScript s;
        std::string error;
        if (!InputScript::load(options_.script, s, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
        script_ = std::move(s);
    }
    if (!options_.trace.empty()) {
        std::string why;
        if (!trace_.open(options_.trace, why)) {
            std::fprintf(stderr, "trace file %s cannot be written: %s\n", options_.trace.c_str(), why.c_str());
            return 2;
        }
    }
    // In memory the trace is only read by the script's waitfor, and only from where it
    // may still look (the loop lets the rest go); the file gets every event as it comes.
    if (!script_) eng::Trace::instance().setKeep(false);

    if (!options_.lookups.empty()) {
        // One entry per distinct name: bounded by the game data, however long the run.
        eng::Trace::instance().setFoundSink(
            [this](const char* kind, const std::string& name) { lookups_.insert(std::string(kind) + " " + name); });
    }

    writableFolder();
    eng::FileUtils::instance().setDefaultRoot(options_.assets.empty() ? gameDataNextToProgram() : options_.assets);
    // Fixed by default in both modes, so a run in the window repeats a headless one.
    srand48(options_.seed);
    eng::GLView::setDefaultFrameSize({static_cast<float>(options_.width), static_cast<float>(options_.height)});

    SDL_Renderer* target = nullptr;
    if (options_.headless) {
        // No video subsystem at all: nothing here may need a display.
        offscreen_ = std::make_unique<OffscreenCanvas>();
        if (!offscreen_->create(options_.width, options_.height)) {
            std::fprintf(stderr, "cannot make an offscreen frame: %s\n", SDL_GetError());
            return 1;
        }
        target = offscreen_->renderer();
    } else {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            std::fprintf(stderr, "cannot open a window (%s); try --headless\n", SDL_GetError());
            return 1;
        }
        sdl_ = true;
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        window_ = SDL_CreateWindow("Braidora", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.width,
                                   options_.height, SDL_WINDOW_RESIZABLE);
        if (window_) windowRenderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (window_ && !windowRenderer_) windowRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!windowRenderer_) {
            std::fprintf(stderr, "cannot open a window (%s); try --headless\n", SDL_GetError());
            return 1;
        }
        target = windowRenderer_;
        eng::Audio::instance().setBackend(MixerAudio::open());
    }
    renderer_ = std::make_unique<Renderer>(target);
    renderer_->setOverlay([this](SDL_Renderer* r, int w, int h) {
        if (hooks_.overlay) hooks_.overlay(r, w, h);
    });

    installAndroidSide();
    // Web replies and downloads are polled by the engine's frame loop; only where
    // they come from is the host's to say.
    if (!options_.promoServer.empty()) PromoLinks::pointAt(options_.promoServer);

    auto capture = std::make_unique<HostCapture>();
    capture_ = capture.get();
    eng::ScreenCapture::instance().setBackend(std::move(capture));
    eng::Application::setUrlOpener([](const std::string& url) { eng::log("url %s is not opened here", url.c_str()); });

    if (script_)
        player_ = std::make_unique<ScriptPlayer>(*script_, hooks_, [this](const std::string& file, std::string& why) {
            return shoot(file, why);
        });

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

void Host::installAndroidSide() {
    android_ = std::make_unique<AndroidSide>(
        AndroidSide::Setup{options_.banner, options_.interstitial, options_.headless});
    AndroidSide* side = android_.get();
    NDKHelper::SetNativeSide([side](const std::string& text) { side->onMessage(text); });
    // A `native` line is what the Java side would hand to the JNI entry point.
    hooks_.native = [](const std::string& text) { NDKHelper::ReceiveText(text); };
    hooks_.tick = [side] { side->tick(); };
    hooks_.overlay = [side](SDL_Renderer* r, int w, int h) { side->draw(r, w, h); };
    hooks_.pointer = [side](int x, int y, int w, int h) { return side->press(x, y, w, h); };
}

int Host::loop() {
    auto& director = eng::Director::instance();
    std::int64_t limit = -1;
    if (options_.seconds)
        limit = std::llround(*options_.seconds / eng::Clock::kFrame);
    else if (options_.headless && !player_)
        limit = std::llround(kDefaultHeadlessSeconds / eng::Clock::kFrame);

    const Uint64 frequency = SDL_GetPerformanceFrequency();
    const Uint64 period = frequency / 30;
    Uint64 due = SDL_GetPerformanceCounter() + period;

    for (std::int64_t frame = 0; limit < 0 || frame < limit; ++frame) {
        if (director.quitRequested()) break;
        if (window_ && !pumpWindow()) break;
        if (player_) {
            auto status = player_->feed();
            if (status == ScriptPlayer::Status::Failed) {
                std::fprintf(stderr, "%s\n", player_->error().c_str());
                return 3;
            }
            if (status == ScriptPlayer::Status::Finished) break;
            eng::Trace::instance().forgetBefore(player_->oldestNeeded());
        }
        if (hooks_.tick) hooks_.tick();
        if (director.isAnimating()) director.step();
        trace_.flush();

        if (window_) {
            renderer_->drawFrame();
            if (capture_->hasPending()) capture_->deliver(windowRenderer_);
            renderer_->drawOverlay();
            SDL_RenderPresent(windowRenderer_);
            Uint64 now = SDL_GetPerformanceCounter();
            if (now < due) SDL_Delay(static_cast<Uint32>((due - now) * 1000 / frequency));
            due += period;
            // After a long stall (a debugger, a suspended laptop) do not race to catch up.
            if (now > due + 5 * period) due = now + period;
        } else if (capture_->hasPending()) {
            renderer_->drawFrame();
            capture_->deliver(offscreen_->renderer());
        }
    }
    return 0;
}

bool Host::shoot(const std::string& file, std::string& why) {
    std::error_code ec;
    if (auto parent = fs::path(file).parent_path(); !parent.empty()) fs::create_directories(parent, ec);
    renderer_->drawFrame();
    renderer_->drawOverlay();
    return FrameWriter::write(renderer_->target(), file, why);
}

eng::Vec2 Host::designPoint(int x, int y) const {
    int w = 1, h = 1;
    SDL_GetWindowSize(window_, &w, &h);
    eng::Size design = eng::Director::instance().getVisibleSize();
    return {(x + 0.5f) * design.width / std::max(w, 1), design.height - (y + 0.5f) * design.height / std::max(h, 1)};
}

bool Host::pumpWindow() {
    auto& events = eng::EventDispatcher::instance();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                return false;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && !touching_) {
                    if (hooks_.pointer) {
                        int w = 1, h = 1;
                        SDL_GetWindowSize(window_, &w, &h);
                        // Taken by a view over the game: its move and lift are not the game's either.
                        if (hooks_.pointer(e.button.x, e.button.y, w, h)) break;
                    }
                    touching_ = true;
                    lastTouch_ = designPoint(e.button.x, e.button.y);
                    events.touchBegan(0, lastTouch_);
                }
                break;
            case SDL_MOUSEMOTION:
                if (touching_) {
                    lastTouch_ = designPoint(e.motion.x, e.motion.y);
                    events.touchMoved(0, lastTouch_);
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && touching_) {
                    touching_ = false;
                    lastTouch_ = designPoint(e.button.x, e.button.y);
                    events.touchEnded(0, lastTouch_);
                }
                break;
            case SDL_KEYUP:
                if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)
                    events.keyReleased(eng::KeyCode::Back);
                else if (e.key.keysym.sym == SDLK_BACKSPACE)
                    events.keyReleased(eng::KeyCode::Backspace);
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_LEAVE:
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        // The finger cannot be followed any more: the game must not wait for its lift.
                        if (touching_) {
                            touching_ = false;
                            events.touchCancelled(0, lastTouch_);
                        }
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED: {
                        int w = 0, h = 0;
                        SDL_GetRendererOutputSize(windowRenderer_, &w, &h);
                        if (auto* view = eng::Director::instance().getOpenGLView())
                            view->setFrameSize({static_cast<float>(w), static_cast<float>(h)});
                        break;
                    }
                    case SDL_WINDOWEVENT_MINIMIZED:
                        if (!minimised_) {
                            minimised_ = true;
                            eng::Application::instance()->applicationDidEnterBackground();
                        }
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                        if (minimised_) {
                            minimised_ = false;
                            eng::Application::instance()->applicationWillEnterForeground();
                        }
                        break;
                }
                break;
        }
    }
    return true;
}

void Host::shutdown() {
    // The engine's singletons outlive the host; nothing of SDL may stay in them.
    if (capture_) {
        eng::ScreenCapture::instance().setBackend(nullptr);
        capture_ = nullptr;
    }
    eng::Audio::instance().setBackend(nullptr);
    player_.reset();
    // The bridge outlives the host: it must not call into a stand-in that is gone.
    NDKHelper::SetNativeSide(nullptr);
    hooks_ = HostHooks{};
    android_.reset();
    renderer_.reset();
    offscreen_.reset();
    if (windowRenderer_) SDL_DestroyRenderer(windowRenderer_);
    if (window_) SDL_DestroyWindow(window_);
    windowRenderer_ = nullptr;
    window_ = nullptr;
    trace_.close();
    eng::Trace::instance().setFoundSink(nullptr);
    if (!options_.lookups.empty()) {
        if (std::FILE* f = std::fopen(options_.lookups.c_str(), "w")) {
            for (const std::string& l : lookups_) std::fprintf(f, "%s\n", l.c_str());
            std::fclose(f);
        } else {
            std::fprintf(stderr, "lookups file %s cannot be written\n", options_.lookups.c_str());
        }
        lookups_.clear();
        options_.lookups.clear();  // shutdown runs again from the destructor: written once
    }
    eng::SettingsStore::instance().close();
    if (sdl_) SDL_Quit();
    sdl_ = false;
}
