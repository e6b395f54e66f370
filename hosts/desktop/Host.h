#pragma once
// The desktop stand-in for the Android activity: launches the game as the phone
// would, then runs its frame loop at 30 frames a second of game time, in a window
// paced to real time or headless as fast as the machine allows.
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/base/Geometry.h"
#include "hosts/desktop/HostHooks.h"
#include "hosts/desktop/HostOptions.h"
#include "hosts/desktop/InputScript.h"
#include "hosts/desktop/TraceFile.h"

struct SDL_Window;
struct SDL_Renderer;
class AndroidSide;
class HostCapture;
class OffscreenCanvas;
class Renderer;
class ScriptPlayer;

class Host {
public:
    explicit Host(HostOptions options);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    /// Where the Android side's stand-in plugs in; launch installs it.
    HostHooks& hooks() { return hooks_; }

    /// Launches and plays; the exit status (0 done, 1 no screen could be opened,
    /// 2 bad option or script line, 3 a script command could not be carried out).
    int run();

    // run() in its three phases, for a benchmark that plays to a state and then
    // measures the game as it stands: launch (0 or an exit status), the frame loop
    // (until the script ends or the limit), and shutdown (also on destruction).
    int launch();
    int loop();
    void shutdown();

private:    /// Window events: touches from the mouse, keys, resizes, minimising; false on close.
    bool pumpWindow();
    eng::Vec2 designPoint(int x, int y) const;
    bool shoot(const std::string& file, std::string& why);
    void writableFolder();
    /// Messages of the game go to the stand-in, its replies and drawing come back through the hooks.
    void installAndroidSide();

    HostOptions options_;
    HostHooks hooks_;
    std::optional<InputScript> script_;
    TraceFile trace_;
    std::set<std::string> lookups_;  // "KIND NAME", for --lookups
    bool sdl_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* windowRenderer_ = nullptr;
    std::unique_ptr<OffscreenCanvas> offscreen_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<ScriptPlayer> player_;
    std::unique_ptr<AndroidSide> android_;
    HostCapture* capture_ = nullptr;  // owned by the engine's screen capture
    bool touching_ = false;
    bool minimised_ = false;
    eng::Vec2 lastTouch_;
};
