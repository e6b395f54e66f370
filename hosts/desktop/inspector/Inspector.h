#pragma once
// The window's inspector: F1 draws every node's box and name over the game and
// the node under the pointer highlighted with its path, picture, position, opacity
// and z-order; F2 pauses and resumes the game clock, F3 steps it one frame while
// paused. It exists only in the windowed host, never headless, never in the game.
#include <SDL.h>

#include <string>

#include "engine/base/Geometry.h"
#include "hosts/desktop/inspector/FrameGate.h"

namespace eng {
class Node;
}

class Inspector {
public:
    /// F1, F2 and F3; true when the key was the inspector's.
    bool key(SDL_Keycode key);
    bool shown() const { return shown_; }
    FrameGate& gate() { return gate_; }

    /// Draws over a frame of w x h pixels showing `scene`; `pointer` in design points.
    void draw(SDL_Renderer* target, int w, int h, const eng::Node* scene, eng::Vec2 pointer) const;
    /// The node the inspector highlights at `pointer`: the topmost picture there, or nullptr.
    static const eng::Node* nodeAt(const eng::Node* scene, eng::Vec2 pointer);

private:
    void drawOverlay(SDL_Renderer* target, int w, int h, const eng::Node* scene, eng::Vec2 pointer) const;

    bool shown_ = false;
    FrameGate gate_;
};
