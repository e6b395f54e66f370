#pragma once
// The game on the SDL platform layer alone, as it runs on a phone: one window with a
// GL ES context over the whole display, the game launched as the engine's Android
// glue would, and a frame loop that reads the phone's events (PlatformEvents), steps
// the game 30 times a second of wall time (FramePacer), draws and presents. What
// differs between a phone and this machine comes in through Setup; the phone's entry
// (hosts/android) fills it from the app's storage, a test from its own folders.
// Everything runs on the thread that calls it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "hosts/sdl/FramePacer.h"
#include "hosts/sdl/GameInput.h"
#include "hosts/sdl/Lifecycle.h"
#include "hosts/sdl/PlatformEvents.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
class HostCapture;
class MixerAudio;
class Renderer;

class PlatformApp {
public:
    struct Setup {
        std::string gameData;  ///< the game data's root ("" on a phone: the APK's assets)
        std::string writable;  ///< the app's own folder for settings and captures
        int width = 0, height = 0;  ///< the window in pixels; 0: the whole display
        bool sound = true;          ///< open the sound device (a test may leave it shut)
        /// Draw with SDL's software renderer into a frame in memory instead of a GL ES
        /// window (a test under the sanitizers, which run no display driver).
        bool software = false;
        /// Ticks of wall time and ticks a second (unset: SDL's performance counter); a
        /// test hands in a clock it moves itself.
        std::function<std::uint64_t()> ticks;
        std::uint64_t ticksPerSecond = 0;
    };

    explicit PlatformApp(Setup setup);
    ~PlatformApp();
    PlatformApp(const PlatformApp&) = delete;
    PlatformApp& operator=(const PlatformApp&) = delete;

    /// Opens the window and launches the game; 0, or 1 when no window could be made.
    int launch();
    /// One pass of the loop: the events waiting, the steps due, and a frame drawn and
    /// presented when the game moved (or must be drawn again). False once the app quits.
    bool frame();
    /// launch, then frame after frame until the app quits; the exit status.
    int run();

    Renderer& renderer() { return *renderer_; }
    SDL_Renderer* target() const { return target_; }
    /// The window (nullptr when drawing in memory).
    SDL_Window* window() const { return window_; }
    Lifecycle& lifecycle() { return lifecycle_; }
    const FramePacer& pacer() const { return *pacer_; }
    /// Game steps taken since launch.
    std::uint64_t steps() const { return steps_; }

private:
    std::uint64_t now() const;
    void draw();
    void resized(int w, int h);

    Setup setup_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* target_ = nullptr;
    SDL_Surface* frame_ = nullptr;  // the software path's frame in memory
    std::unique_ptr<Renderer> renderer_;
    MixerAudio* mixer_ = nullptr;     // owned by the engine's audio
    HostCapture* capture_ = nullptr;  // owned by the engine's screen capture
    GameInput input_;
    Lifecycle lifecycle_;
    std::unique_ptr<PlatformEvents> events_;
    std::unique_ptr<FramePacer> pacer_;
    std::uint64_t steps_ = 0;
    bool redraw_ = true;  // drawn again at the next pass even if no step is due
    bool quit_ = false;
};
