#pragma once
// One touch or key the host hands the game, from the window's mouse or a script.
#include "engine/base/Geometry.h"

struct InputEvent {
    enum class Kind { Down, Move, Up, Cancel, Back, Backspace };
    Kind kind = Kind::Down;
    eng::Vec2 at;  ///< design points (touches only)
    /// A view over the game (the interstitial) took the touch: the game never sees
    /// it, but a recording must, or the view would stay up when it is played back.
    bool taken = false;
    /// The engine's touch id: 0 the mouse's (and a script's one finger), 1 up a phone's.
    int finger = 0;

    bool isTouch() const { return kind == Kind::Down || kind == Kind::Move || kind == Kind::Up || kind == Kind::Cancel; }
};
