#include "hosts/desktop/OffscreenCanvas.h"

#include <cstring>

OffscreenCanvas::~OffscreenCanvas() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (surface_) SDL_FreeSurface(surface_);
    // NOTE: the offscreen video (and the GL ES driver under it) stays up once started,
    // for the life of the process: loading the driver again costs more than a canvas,
    // and a driver unloaded at the end takes with it what would tell a leak check that
    // its own memory is still its own.
}

const char* OffscreenCanvas::glesPackages() {
    return "libegl1 libegl-mesa0 libgl1-mesa-dri libgles2 (scripts/setup.sh installs them)";
}

bool OffscreenCanvas::create(int w, int h) {
    std::string why;
    return create(w, h, RenderPath::software, why);
}

bool OffscreenCanvas::create(int w, int h, RenderPath path, std::string& why) {
    path_ = path;
    if (path == RenderPath::gles) return createGles(w, h, why);
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) why = SDL_GetError();
    return renderer_ != nullptr;
}

bool OffscreenCanvas::createGles(int w, int h, std::string& why) {
    // The offscreen driver needs no display: its windows are EGL surfaces in memory.
    static bool started = false;
    if (!started) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            why = std::string("no offscreen video (") + SDL_GetError() + ")";
            return false;
        }
        started = true;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
    // Asking for a driver by name turns SDL's batching off unless it is asked for too.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    window_ = SDL_CreateWindow("Braidora", 0, 0, w, h, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    SDL_RendererInfo info{};
    if (renderer_ && (SDL_GetRendererInfo(renderer_, &info) != 0 || std::strcmp(info.name, "opengles2") != 0)) {
        why = std::string("SDL gave the ") + info.name + " renderer, not opengles2";
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
        return false;
    }
    if (!renderer_) {
        why = std::string("no OpenGL ES 2 context (") + SDL_GetError() + "); it needs " + glesPackages();
        return false;
    }
    // Nobody reads the offscreen window's own events: let none pile up.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    return true;
}
