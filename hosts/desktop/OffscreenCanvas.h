#pragma once
// A frame in memory with SDL's software renderer on it: headless runs and tests draw
// here, so nothing needs a display or a GPU.
#include <SDL.h>

class OffscreenCanvas {
public:
    OffscreenCanvas() = default;
    ~OffscreenCanvas();
    OffscreenCanvas(const OffscreenCanvas&) = delete;
    OffscreenCanvas& operator=(const OffscreenCanvas&) = delete;

    /// A w x h RGBA frame; false (with SDL's reason in SDL_GetError) when it cannot be made.
    bool create(int w, int h);
    SDL_Renderer* renderer() const { return renderer_; }

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};
