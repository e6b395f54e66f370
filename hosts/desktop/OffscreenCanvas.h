#pragma once
// A frame with no display: headless runs and tests draw here. On the software path it
// is a surface in memory under SDL's software renderer; on the GL ES path a hidden
// window of SDL's offscreen video driver with an OpenGL ES 2 renderer on EGL (Mesa's
// llvmpipe where there is no GPU), so headless frames are drawn as a phone draws them.
#include <string>

#include <SDL.h>

#include "hosts/sdl/RenderPath.h"

class OffscreenCanvas {
public:
    OffscreenCanvas() = default;
    ~OffscreenCanvas();
    OffscreenCanvas(const OffscreenCanvas&) = delete;
    OffscreenCanvas& operator=(const OffscreenCanvas&) = delete;

    /// A w x h RGBA frame on the software path; false (with SDL's reason in
    /// SDL_GetError) when it cannot be made.
    bool create(int w, int h);
    /// A w x h frame on `path`; false with `why` saying what is missing (for GL ES, the
    /// packages that give a context) when it cannot be made.
    bool create(int w, int h, RenderPath path, std::string& why);
    SDL_Renderer* renderer() const { return renderer_; }
    RenderPath path() const { return path_; }

    /// The packages that give a headless GL ES context on Debian, named in every
    /// message about a missing one.
    static const char* glesPackages();

private:
    bool createGles(int w, int h, std::string& why);

    SDL_Surface* surface_ = nullptr;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    RenderPath path_ = RenderPath::software;
};
