#pragma once
// A phone's fingers as the engine's touches: each SDL finger gets an engine touch id
// of its own for as long as it stays on the glass, so the one-by-one listeners see
// several fingers apart. Id 0 is the mouse's (and a script's single finger); fingers
// take 1 upwards, the lowest free one first. The table is fixed: nothing grows however
// many fingers come and go.
#include <array>
#include <cstdint>

#include "hosts/sdl/DisplayStretch.h"
#include "hosts/sdl/InputEvent.h"

union SDL_Event;

class Fingers {
public:
    /// More fingers than any hand puts down at once; one beyond is not followed.
    static constexpr int kMost = 10;

    /// The engine's touch for a finger event (SDL_FINGERDOWN, MOTION, UP): true with
    /// `out` filled, false for anything else, for the mouse's own stand-in fingers, and
    /// for a finger that was never seen going down (one log line; nothing else happens).
    bool translate(const SDL_Event& e, const DisplayStretch& stretch, InputEvent& out);
    /// Every finger now held, cancelled (the app went away and cannot follow them): at
    /// most kMost events, written to `out`; returns how many.
    int cancelAll(std::array<InputEvent, kMost>& out);
    int held() const;

private:
    struct Slot {
        bool used = false;
        std::int64_t sdlId = 0;
        eng::Vec2 last;
    };
    int find(std::int64_t sdlId) const;
    std::array<Slot, kMost> slots_{};
};
