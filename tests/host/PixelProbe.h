#pragma once
// Reads pixels of a drawn frame or a saved PNG, and writes the small real PNG
// pictures the drawing tests show.
#include <SDL.h>
#include <SDL_image.h>

#include <string>

class PixelProbe {
public:
    /// Takes ownership of `surface` (any format; nullptr gives an empty probe).
    explicit PixelProbe(SDL_Surface* surface) {
        if (surface) {
            s_ = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(surface);
        }
    }
    static PixelProbe load(const std::string& png) { return PixelProbe(IMG_Load(png.c_str())); }
    ~PixelProbe() {
        if (s_) SDL_FreeSurface(s_);
    }
    PixelProbe(PixelProbe&& o) noexcept : s_(o.s_) { o.s_ = nullptr; }
    PixelProbe(const PixelProbe&) = delete;
    PixelProbe& operator=(const PixelProbe&) = delete;

    bool valid() const { return s_ != nullptr; }
    int width() const { return s_ ? s_->w : 0; }
    int height() const { return s_ ? s_->h : 0; }
    /// The pixel as "r,g,b" (alpha left out: frames are opaque).
    std::string at(int x, int y) const {
        if (!s_ || x < 0 || y < 0 || x >= s_->w || y >= s_->h) return "outside";
        const auto* p = static_cast<const Uint8*>(s_->pixels) + y * s_->pitch + x * 4;
        return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
    }
    /// How many pixels are not black.
    int lit() const {
        int n = 0;
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x) n += at(x, y) != "0,0,0";
        return n;
    }

    /// Writes a w x h PNG: the top `split` rows in `top`, the rest in `bottom`.
    static bool writePng(const std::string& path, int w, int h, SDL_Color top, SDL_Color bottom, int split) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (!s) return false;
        for (int y = 0; y < h; ++y) {
            auto* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
            SDL_Color c = y < split ? top : bottom;
            for (int x = 0; x < w; ++x) {
                row[x * 4] = c.r;
                row[x * 4 + 1] = c.g;
                row[x * 4 + 2] = c.b;
                row[x * 4 + 3] = c.a;
            }
        }
        bool ok = IMG_SavePNG(s, path.c_str()) == 0;
        SDL_FreeSurface(s);
        return ok;
    }

private:
    SDL_Surface* s_ = nullptr;
};
