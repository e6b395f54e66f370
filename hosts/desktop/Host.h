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
#include "hosts/sdl/GameInput.h"
#include "hosts/desktop/HostHooks.h"
#include "hosts/sdl/FramePacer.h"
#include "hosts/sdl/Lifecycle.h"
#include "hosts/sdl/PlatformEvents.h"
#include "hosts/desktop/HostOptions.h"
#include "hosts/desktop/InputScript.h"
#include "hosts/desktop/TraceFile.h"

union SDL_Event;
struct SDL_Window;
struct SDL_Renderer;
class AndroidSide;
class AudioOut;
class FailureWatch;
class HostCapture;
class InputRecorder;
class Inspector;
class MixerAudio;
class Monkey;
class OffscreenCanvas;
class PlayTally;
class Relaunch;
class Renderer;
class ScriptPlayer;
class TraceEventsFile;

class Host {
public:
    explicit Host(HostOptions options);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    /// Where the Android side's stand-in plugs in; launch installs it.
    HostHooks& hooks() { return hooks_; }

    /// Launches and plays; the exit status (0 done, 1 no screen could be opened,
    /// 2 bad option or script line, 3 a script command could not be carried out,
    /// 4 the watch found a fault).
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
    /// The renderer with its overlay, drawing on `target`.
    void makeRenderer(SDL_Renderer* target);
    /// The renderer, headless made with its frame on the first call; nullptr (said on
    /// stderr, and the run ends with status 1) when no frame can be made.
    Renderer* drawing();
    /// False while the inspector holds the game clock (and no step was asked for).
    bool gameRuns();
    /// Draws the window's frame (and the inspector over it) and waits for the next step.
    void present();
    /// The phone's events and the window's minimising reach the game here, on both paths.
    void setUpPlatform();
    /// Seconds of wall time: the machine's in the window; headless, game time and the
    /// time a script said the app was away, so a run plays the same every time.
    double wallSeconds() const;
    /// A phone's event of the window's, written into the recording as its script line.
    void recordPlatform(const SDL_Event& e);
    /// Makes the writable folder and opens the settings store in it; false (with a
    /// message) when the store cannot be opened there.
    bool writableFolder();
    /// Messages of the game go to the stand-in, its replies and drawing come back through the hooks.
    void installAndroidSide();
    /// Random play, the watch and the record of the input, as the options ask.
    int setUpPlay();
    /// The monkey's next line, read as a script line; false at its end.
    bool monkeyCommand(ScriptCommand& next);
    /// After a quit: the game launched again; false when that failed (the failure
    /// handed to the watch, or said here without one).
    bool relaunchGame();
    /// After a frame: false (and the failure said) once the watch has found a fault.
    bool watched();
    void played();
    /// The window and its renderer on the path asked for (GL ES first when none is).
    void openWindow();
    /// The script a recording opens with: how to play it back to the same trace.
    std::string recordingHeader() const;
    /// Writes the recording so far (every second of play, and at the end), so a crash loses little.
    void saveRecording(bool last);
    /// Lets the trace forget what every reader in memory is done with.
    void forgetReadTrace();

    HostOptions options_;
    HostHooks hooks_;
    std::optional<InputScript> script_;
    TraceFile trace_;
    std::unique_ptr<TraceEventsFile> traceEvents_;
    std::unique_ptr<AudioOut> audioOut_;  // headless --audio-out
    std::set<std::string> lookups_;  // "KIND NAME", for --lookups
    bool sdl_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* windowRenderer_ = nullptr;
    std::unique_ptr<OffscreenCanvas> offscreen_;
    std::unique_ptr<Renderer> renderer_;
    bool noFrame_ = false;  // headless, no frame could be made for the first drawing
    std::unique_ptr<ScriptPlayer> player_;
    std::unique_ptr<AndroidSide> android_;
    std::unique_ptr<Monkey> monkey_;
    std::unique_ptr<FailureWatch> watch_;
    std::unique_ptr<PlayTally> tally_;
    std::unique_ptr<Relaunch> relaunch_;
    int monkeyLines_ = 0;
    HostCapture* capture_ = nullptr;  // owned by the engine's screen capture
    GameInput input_;
    std::unique_ptr<InputRecorder> recorder_;
    bool touching_ = false;
    bool pressTaken_ = false;  // the mouse press now held went to a view over the game
    eng::Vec2 pointer_;        // where the mouse is, pressed or not (the inspector's)
#ifdef BRAIDORA_INSPECTOR
    std::unique_ptr<Inspector> inspector_;  // window only
#endif
    bool minimised_ = false;
    Lifecycle lifecycle_;
    std::unique_ptr<PlatformEvents> platform_;
    std::unique_ptr<FramePacer> pacer_;  // window only
    int owedSteps_ = 0;                  // steps due after a stall, taken without drawing between
    double scriptAway_ = 0;              // headless: wall seconds a script spent away
    bool recordedAway_ = false;          // the recording holds a background not yet back
    double awayFrom_ = 0;
    MixerAudio* mixer_ = nullptr;        // owned by the engine's audio
    eng::Vec2 lastTouch_;
};
