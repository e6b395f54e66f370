#include "hosts/desktop/OffscreenCanvas.h"

OffscreenCanvas::~OffscreenCanvas() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

bool OffscreenCanvas::create(int w, int h) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface_) return false;
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    return renderer_ != nullptr;
}
