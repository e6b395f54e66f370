#pragma once
// The events a phone sends, read from SDL's queue on the game's thread and turned
// into the game's: fingers into touches by id, the back key (SDL's AC_BACK), the app
// going to the background and coming back, low memory, a lost GL ES context and a
// new display size. The desktop host hands every event here first and keeps the
// mouse, its own keys and the inspector; the phone's loop has nothing else.
//
// While the app is away nothing reaches the game: touches and keys that still come
// wait in the input queue and arrive, in order, once the game runs again. Fingers
// held when it goes away are cancelled then, as the phone can no longer follow them.
#include <functional>

#include "hosts/sdl/Fingers.h"

union SDL_Event;
class GameInput;
class Lifecycle;

class PlatformEvents {
public:
    /// Seconds of wall time, for the time away (a test hands in its own clock).
    using WallClock = std::function<double()>;

    PlatformEvents(GameInput& input, Lifecycle& lifecycle, WallClock wall);

    /// True when `e` was a phone's event and has been handled.
    bool handle(const SDL_Event& e);
    /// The app goes to the background (a phone's event, or the desktop's window minimised).
    void goAway();
    /// The app comes back; the time away is read off the wall clock.
    void comeBack();
    Fingers& fingers() { return fingers_; }

private:
    GameInput& input_;
    Lifecycle& lifecycle_;
    WallClock wall_;
    Fingers fingers_;
    double wentAway_ = 0;
};
