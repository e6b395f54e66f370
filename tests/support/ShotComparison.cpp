/*
 * Decides whether screenshots match by unpacking the files into integer RGB arrays and counting
 * the pixels that differ. The check against a reference shrinks the shot, blurs both sides and
 * compares channel by channel; the check of two shots works at full size and lets a pixel match a
 * near neighbour instead. Both mark the differing pixels in a mask, paint it over the dimmed shot
 * and hand the count to one shared verdict, which saves that picture only when too many differ. No
 * state is kept between calls, and a file that cannot be read comes back as a reason in the
 * result.
 */
#include "support/ShotComparison.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Channels are ints so sums and differences cannot wrap as bytes would. `rgb` has to hold w * h *
// 3 values, and at() checks no bounds, so callers clamp or test coordinates first.
struct Picture {
    int w = 0, h = 0;
    std::vector<int> rgb;  // 3 a pixel, rows top first
    // With w 10, the green of (3, 2) is at (2 * 10 + 3) * 3 + 1 = 70.
    int at(int x, int y, int c) const { return rgb[(static_cast<std::size_t>(y) * w + x) * 3 + c]; }
};

// On failure `out` is untouched and `why` names the file.
bool load(const std::string& file, Picture& out, std::string& why) {
    SDL_Surface* raw = IMG_Load(file.c_str());
    if (!raw) {
        why = file + " cannot be read as a picture (" + IMG_GetError() + ")";
        return false;
    }
    // RGBA32 means the bytes lie as R, G, B, A on any machine, so row[x * 4 + c] below is colour c
    // whatever the file held. Alpha is dropped.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) {
        why = file + ": " + SDL_GetError();
        return false;
    }
    out.w = s->w;
    out.h = s->h;
    out.rgb.resize(static_cast<std::size_t>(s->w) * s->h * 3);
    for (int y = 0; y < s->h; ++y) {
        // Rows are stepped by pitch, which may be larger than w * 4.
        const auto* row = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x)
            for (int c = 0; c < 3; ++c) out.rgb[(static_cast<std::size_t>(y) * s->w + x) * 3 + c] = row[x * 4 + c];
    }
    SDL_FreeSurface(s);
    return true;
}

bool save(const Picture& p, const std::string& file, std::string& why) {
    // Opaque pictures: no alpha channel, a quarter less to keep in the repository.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, p.w, p.h, 24, SDL_PIXELFORMAT_RGB24);
    if (!s) {
        why = SDL_GetError();
        return false;
    }
    for (int y = 0; y < p.h; ++y) {
        // Rows of 3-byte pixels may be padded, so here too the pitch decides where a row starts.
        auto* row = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < p.w; ++x)
            for (int c = 0; c < 3; ++c) row[x * 3 + c] = static_cast<std::uint8_t>(p.at(x, y, c));
    }
    const bool ok = IMG_SavePNG(s, file.c_str()) == 0;
    if (!ok) why = file + " cannot be written (" + IMG_GetError() + ")";
    SDL_FreeSurface(s);
    return ok;
}

// Each block of n x n pixels averaged into one.
Picture reduce(const Picture& p, int n) {
    if (n <= 1) return p;
    Picture out;
    // Columns and rows that do not fill a block are dropped: 1026 wide by 4 gives 256, and the
    // last two columns count for nothing.
    out.w = p.w / n;
    out.h = p.h / n;
    out.rgb.assign(static_cast<std::size_t>(out.w) * out.h * 3, 0);
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x)
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int dy = 0; dy < n; ++dy)
                    for (int dx = 0; dx < n; ++dx) sum += p.at(x * n + dx, y * n + dy, c);
                out.rgb[(static_cast<std::size_t>(y) * out.w + x) * 3 + c] = sum / (n * n);
            }
    return out;
}

// A box blur of radius r, the edges held.
Picture blur(const Picture& p, int r) {
    if (r <= 0) return p;
    // A copy only for its size; sums read from `p`, so pixels already blurred do not feed into
    // later ones.
    Picture out = p;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x)
            for (int c = 0; c < 3; ++c) {
                int sum = 0, count = 0;
                for (int dy = -r; dy <= r; ++dy)
                    for (int dx = -r; dx <= r; ++dx) {
                        // Past an edge the edge pixel is counted again, so with r 1 each pixel,
                        // corners too, is the mean of 9 samples.
                        const int sx = std::clamp(x + dx, 0, p.w - 1), sy = std::clamp(y + dy, 0, p.h - 1);
                        sum += p.at(sx, sy, c);
                        ++count;
                    }
                out.rgb[(static_cast<std::size_t>(y) * p.w + x) * 3 + c] = sum / count;
            }
    return out;
}

// The shot dimmed to grey, with the pixels `red` says in red: where two pictures differ.
template <class Red>
Picture differencePicture(const Picture& shot, const Red& red) {
    Picture diff = shot;
    for (int y = 0; y < shot.h; ++y)
        for (int x = 0; x < shot.w; ++x) {
            const bool differs = red(x, y);
            // The sum over 9 is a third of the mean brightness: white becomes 765 / 9 = 85, dark
            // enough for the red to stand out.
            const int grey = (shot.at(x, y, 0) + shot.at(x, y, 1) + shot.at(x, y, 2)) / 9;
            const std::size_t i = (static_cast<std::size_t>(y) * shot.w + x) * 3;
            diff.rgb[i] = differs ? 255 : grey;
            diff.rgb[i + 1] = differs ? 0 : grey;
            diff.rgb[i + 2] = differs ? 0 : grey;
        }
    return diff;
}

// The verdict on `differing` of `pixels`, with the difference picture saved when they differ.
ShotComparison::Result verdict(std::size_t differing, std::size_t pixels, double allowed, const Picture& diff,
                               const std::string& difference, const char* format) {
    ShotComparison::Result r;
    // Without pixels the share is 0, which avoids dividing by zero and counts as the same.
    r.share = pixels > 0 ? static_cast<double>(differing) / static_cast<double>(pixels) : 0;
    // Exactly the allowed share still passes: 50 of 10000 pixels at 0.005.
    r.same = r.share <= allowed;
    if (!r.same) {
        char buf[160];
        std::snprintf(buf, sizeof buf, format, r.share * 100, allowed * 100);
        r.why = buf;
        // Failing to save the picture leaves the verdict as it is and only adds the cause to the
        // reason.
        std::string why;
        if (!difference.empty() && save(diff, difference, why)) r.why += "; the difference: " + difference;
        else if (!difference.empty()) r.why += "; " + why;
    }
    return r;
}

}  // namespace

ShotComparison::Result ShotComparison::compare(const std::string& reference, const std::string& shot,
                                               const std::string& difference, const Options& o) {
    Result r;
    Picture ref, full;
    // `same` starts false, so returning early here reports a failed comparison, with the reason
    // load() gave.
    if (!load(reference, ref, r.why) || !load(shot, full, r.why)) return r;
    const Picture now = reduce(full, o.shrink);
    // Sizes must agree exactly after reducing; on a mismatch no difference picture is made.
    if (now.w != ref.w || now.h != ref.h) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "the shot is %dx%d (%dx%d reduced), the reference %dx%d", full.w, full.h, now.w,
                      now.h, ref.w, ref.h);
        r.why = buf;
        return r;
    }
    const Picture a = blur(ref, o.blur), b = blur(now, o.blur);
    std::vector<bool> differs(static_cast<std::size_t>(now.w) * now.h);
    std::size_t differing = 0;
    for (int y = 0; y < now.h; ++y)
        for (int x = 0; x < now.w; ++x) {
            int most = 0;
            for (int c = 0; c < 3; ++c) most = std::max(most, std::abs(a.at(x, y, c) - b.at(x, y, c)));
            // Strictly more: at tolerance 32 a channel off by 32 passes and one off by 33 differs.
            differs[static_cast<std::size_t>(y) * now.w + x] = most > o.tolerance;
            differing += most > o.tolerance;
        }
    // The difference at the shot's own size, so it lies over the shot pixel for pixel.
    const int n = std::max(o.shrink, 1);
    const Picture diff = differencePicture(full, [&](int x, int y) {
        // Pixels in the dropped remainder borrow the last block's mark: with n 4 and a shot 1026
        // wide, x 1025 gives 256, held to 255.
        const int rx = std::min(x / n, now.w - 1), ry = std::min(y / n, now.h - 1);
        // A shot smaller than one block reduces to no pixels, and then the mask must not be read.
        return now.w > 0 && now.h > 0 && differs[static_cast<std::size_t>(ry) * now.w + rx];
    });
    return verdict(differing, static_cast<std::size_t>(now.w) * now.h, o.share, diff, difference,
                   "%.2f%% of the pixels differ (%.2f%% allowed)");
}

namespace {

// Whether some pixel of `other` within `radius` of (x, y) is within `tolerance` of `p`'s.
bool matched(const Picture& p, const Picture& other, int x, int y, int radius, int tolerance) {
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            const int ox = x + dx, oy = y + dy;
            // Neighbours outside the picture are skipped, not held to the edge as in blur().
            if (ox < 0 || oy < 0 || ox >= other.w || oy >= other.h) continue;
            int most = 0;
            for (int c = 0; c < 3; ++c) most = std::max(most, std::abs(p.at(x, y, c) - other.at(ox, oy, c)));
            if (most <= tolerance) return true;
        }
    return false;
}

}  // namespace

ShotComparison::Result ShotComparison::compareFrames(const std::string& first, const std::string& second,
                                                     const std::string& difference, const FrameOptions& o) {
    Result r;
    Picture a, b;
    if (!load(first, a, r.why) || !load(second, b, r.why)) return r;
    if (a.w != b.w || a.h != b.h) {
        r.why = "the shots are " + std::to_string(a.w) + "x" + std::to_string(a.h) + " and " + std::to_string(b.w) +
                "x" + std::to_string(b.h);
        return r;
    }
    std::vector<bool> differs(static_cast<std::size_t>(a.w) * a.h);
    std::size_t differing = 0;
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x) {
            // Both directions are needed. A lone white dot present only in `b` leaves every black
            // pixel of `a` with a black neighbour in `b`; only the search from `b` into `a` finds
            // the dot unmatched.
            const bool d = !matched(a, b, x, y, o.radius, o.tolerance) || !matched(b, a, x, y, o.radius, o.tolerance);
            differs[static_cast<std::size_t>(y) * a.w + x] = d;
            differing += d;
        }
    const Picture diff = differencePicture(a, [&](int x, int y) { return differs[static_cast<std::size_t>(y) * a.w + x]; });
    return verdict(differing, static_cast<std::size_t>(a.w) * a.h, o.share, diff, difference,
                   "%.3f%% of the pixels differ (%.3f%% allowed)");
}

ShotComparison::Result ShotComparison::compare(const std::string& reference, const std::string& shot,
                                               const std::string& difference) {
    return compare(reference, shot, difference, Options{});
}

// `shrink` has to be the one compare() is later given, or the sizes will not agree.
bool ShotComparison::makeReference(const std::string& shot, const std::string& out, int shrink, std::string& why) {
    Picture full;
    if (!load(shot, full, why)) return false;
    return save(reduce(full, shrink), out, why);
}
