#pragma once
// Where a stand-in for the Android half of the app plugs into the host. Every hook
// is optional; the host and the script player check before calling.
#include <functional>
#include <string>

#include "hosts/sdl/InputEvent.h"

struct SDL_Renderer;
union SDL_Event;

struct HostHooks {
    /// A `native TEXT` script line: a message arriving from the Android side.
    std::function<void(const std::string& text)> native;
    /// Once a frame, before the game's frame runs (replies that are due arrive here).
    std::function<void()> tick;
    /// Draws the Android views that sit above the game's surface (banner,
    /// interstitial) onto a frame of w x h pixels. Screen captures do not see them,
    /// as on a phone; screenshots and the window do.
    std::function<void(SDL_Renderer* target, int w, int h)> overlay;
    /// A press at pixel (x, y) of a w x h frame, before the game sees it: true when a
    /// view above the game's surface takes it, and with it the whole touch.
    std::function<bool(int x, int y, int w, int h)> pointer;
    /// The host's way into the game for a script's touches and keys, the one the
    /// window's mouse takes too (unset: straight to the event dispatcher).
    std::function<void(const InputEvent& e)> input;
    /// A phone's event from a script (background, foreground, low memory, a render-device
    /// reset, a new display size), handled as the window's are; `awaySeconds` of wall
    /// time pass before it (a foreground's time away).
    std::function<void(const SDL_Event& e, double awaySeconds)> platform;
};
