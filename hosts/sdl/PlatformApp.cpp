#include "hosts/sdl/PlatformApp.h"

#include <SDL.h>

#include <algorithm>
#include <utility>

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/SettingsStore.h"
#include "engine/platform/Application.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"
#include "engine/platform/ScreenCapture.h"
#include "game/app/AppDelegate.h"
#include "hosts/sdl/HostCapture.h"
#include "hosts/sdl/MixerAudio.h"
#include "hosts/sdl/Renderer.h"
#include "hosts/sdl/SdlFileReader.h"
#include "hosts/sdl/SdlLog.h"

namespace {

// Every hint launch sets, reset when the app goes.
constexpr const char* kHints[] = {SDL_HINT_ANDROID_TRAP_BACK_BUTTON, SDL_HINT_TOUCH_MOUSE_EVENTS,
                                  SDL_HINT_RENDER_DRIVER, SDL_HINT_RENDER_BATCHING, SDL_HINT_RENDER_SCALE_QUALITY};

}  // namespace

PlatformApp::PlatformApp(Setup setup) : setup_(std::move(setup)) {
    if (!setup_.ticks || setup_.ticksPerSecond == 0) {
        setup_.ticks = [] { return static_cast<std::uint64_t>(SDL_GetPerformanceCounter()); };
        setup_.ticksPerSecond = SDL_GetPerformanceFrequency();
    }
}

PlatformApp::~PlatformApp() {
    // The engine's singletons outlive the app; nothing of SDL may stay in them.
    eng::ScreenCapture::instance().setBackend(nullptr);
    eng::Audio::instance().setBackend(nullptr);
    eng::Application::setUrlOpener(nullptr);
    eng::FileUtils::instance().setReader(nullptr);
    SdlLog::uninstall();
    renderer_.reset();
    if (target_) SDL_DestroyRenderer(target_);
    if (window_) SDL_DestroyWindow(window_);
    if (frame_) SDL_FreeSurface(frame_);
    eng::SettingsStore::instance().close();
    // SDL's hints and GL attributes outlive the window: what comes after starts clean.
    SDL_GL_ResetAttributes();
    for (const char* hint : kHints) SDL_ResetHint(hint);
    // SDL's video stays up until the process ends (SDL_Quit at exit): a GL ES driver
    // unloaded while the process runs on leaves behind what it had allocated.
}

std::uint64_t PlatformApp::now() const { return setup_.ticks(); }

int PlatformApp::launch() {
    // The log through SDL's: on a phone that is the system's log, here standard error.
    SdlLog::install();
    // The back key is the game's (the exit panel), not Android's way out of the app.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // Fingers arrive as fingers only: the mouse SDL would make of them would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (setup_.software) {
        // Only SDL's event queue: the frame is drawn in memory.
        if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
            eng::log("no event queue (%s)", SDL_GetError());
            return 1;
        }
        frame_ = SDL_CreateRGBSurfaceWithFormat(0, std::max(setup_.width, 1), std::max(setup_.height, 1), 32,
                                                SDL_PIXELFORMAT_RGBA32);
        if (frame_) target_ = SDL_CreateSoftwareRenderer(frame_);
    } else {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            eng::log("no display (%s)", SDL_GetError());
            return 1;
        }
        // 8 bits a channel, a 24-bit depth and an 8-bit stencil buffer, OpenGL ES 2.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        const bool whole = setup_.width <= 0 || setup_.height <= 0;
        window_ = SDL_CreateWindow("Braidora", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                   whole ? 960 : setup_.width, whole ? 640 : setup_.height,
                                   SDL_WINDOW_OPENGL | (whole ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
        if (window_) target_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    }
    if (!target_) {
        eng::log("no %s window (%s)", setup_.software ? "software" : "GL ES", SDL_GetError());
        return 1;
    }
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(target_, &w, &h);
    eng::GLView::setDefaultFrameSize({static_cast<float>(w), static_cast<float>(h)});
    renderer_ = std::make_unique<Renderer>(target_);

    auto& files = eng::FileUtils::instance();
    files.setWritablePath(setup_.writable);
    // Read as the APK's assets are read: through SDL's file access, from the build's index.
    files.setReader(std::make_unique<SdlFileReader>());
    files.indexGameData(setup_.gameData);
    renderer_->useAtlases(files.defaultRoot());
    // Where the store cannot be kept the game plays on with its settings in memory
    // (the store says so in the log).
    eng::SettingsStore::instance().open(files.writablePath() + "settings.db");

    if (setup_.sound) {
        std::unique_ptr<MixerAudio> mixer = MixerAudio::open();
        mixer_ = mixer.get();
        eng::Audio::instance().setBackend(std::move(mixer));
    }
    auto capture = std::make_unique<HostCapture>();
    capture_ = capture.get();
    eng::ScreenCapture::instance().setBackend(std::move(capture));
    eng::Application::setUrlOpener([](const std::string& url) {
        if (SDL_OpenURL(url.c_str()) != 0) eng::log("url %s cannot be opened (%s)", url.c_str(), SDL_GetError());
    });

    lifecycle_.setHooks({
        .sound = [this](bool paused) { if (mixer_) mixer_->pauseDevice(paused); },
        .lowMemory = [this] { renderer_->dropUnshown(); },
        .deviceReset = [this] { renderer_->remakeTextures(); redraw_ = true; },
        .resized = [this](int w, int h) { resized(w, h); },
        .cameBack = [this] { pacer_->restart(now()); redraw_ = true; },
    });
    const double perSecond = static_cast<double>(setup_.ticksPerSecond);
    events_ = std::make_unique<PlatformEvents>(input_, lifecycle_,
                                               [this, perSecond] { return static_cast<double>(now()) / perSecond; });
    eng::Director::instance().claimGameThread();
    braidoraNativeEntry();
    eng::Application::instance()->initGLContextAttrs();
    eng::Application::instance()->applicationDidFinishLaunching();
    pacer_ = std::make_unique<FramePacer>(setup_.ticksPerSecond, now());
    return 0;
}

void PlatformApp::resized(int, int) {
    // The event speaks of the window's size; the picture is laid out in its pixels.
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(target_, &w, &h);
    if (auto* view = eng::Director::instance().getOpenGLView())
        view->setFrameSize({static_cast<float>(w), static_cast<float>(h)});
    redraw_ = true;
}

bool PlatformApp::frame() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) quit_ = true;
        events_->handle(e);
    }
    auto& director = eng::Director::instance();
    if (quit_ || director.quitRequested()) return false;
    // Away, the game takes no step and nothing is drawn: there is no surface to draw on.
    if (lifecycle_.away()) return true;
    const int due = pacer_->stepsDue(now());
    for (int i = 0; i < due; ++i) {
        input_.deliverNext();
        if (director.isAnimating()) director.step();
        ++steps_;
    }
    if (due > 0 || redraw_) draw();
    return !director.quitRequested();
}

void PlatformApp::draw() {
    redraw_ = false;
    renderer_->drawFrame();
    if (capture_->hasPending()) capture_->deliver(target_);
    SDL_RenderPresent(target_);
}

int PlatformApp::run() {
    if (int status = launch(); status != 0) return status;
    while (frame()) {
        // Vsync paces the presents; without it (or with nothing to draw) wait for the
        // next step rather than spin.
        if (lifecycle_.away()) {
            SDL_WaitEventTimeout(nullptr, 100);
            continue;
        }
        const std::uint64_t wait = pacer_->untilNext(now());
        if (wait > 0) SDL_Delay(static_cast<Uint32>(wait * 1000 / setup_.ticksPerSecond));
    }
    return 0;
}
