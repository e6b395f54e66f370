/*
 * Draws antialiased shapes into an RGBA pixel buffer and hands it to writePng. drawPart cuts a
 * shape's bounds into tiles, and PartPainter::block splits those until it can skip them, fill them
 * outright or blend single pixels. Colours are stored without being multiplied by alpha, and the
 * drawing code clips to the canvas before it touches the buffer.
 */
#include "tools/assetgen/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "tools/assetgen/PngFile.h"

namespace assetgen {

namespace {

// Clamps first, since a value outside 0 to 1 would wrap in the cast; 0.5 gives 127.5, rounded to
// 128.
std::uint8_t toByte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

// Negative sizes become 0, giving an empty buffer; otherwise the canvas starts fully transparent.
Canvas::Canvas(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0) {}

std::uint8_t Canvas::alphaAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4 + 3];
}

// Does no bounds check, so callers must clip x and y first.
void Canvas::blend(int x, int y, const Color& c, float alpha) {
    std::uint8_t* px = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    if (alpha >= 1.0f) {
        px[0] = toByte(c.r);
        px[1] = toByte(c.g);
        px[2] = toByte(c.b);
        px[3] = 255;
        return;
    }
    const float dstA = px[3] / 255.0f;
    const float outA = alpha + dstA * (1.0f - alpha);
    if (outA <= 0.0f) return;
    // Dividing by outA keeps colours unmultiplied: a colour at alpha 0.5 over an empty pixel gives
    // c * 0.5 / 0.5 = c, stored with alpha 0.5.
    const float keep = dstA * (1.0f - alpha);
    px[0] = toByte((c.r * alpha + px[0] / 255.0f * keep) / outA);
    px[1] = toByte((c.g * alpha + px[1] / 255.0f * keep) / outA);
    px[2] = toByte((c.b * alpha + px[2] / 255.0f * keep) / outA);
    px[3] = toByte(outA);
}

void Canvas::drawPart(const ShapePart& part, float outlineWidth) {
    const Rect b = part.bounds();
    if (b.w <= 0 || b.h <= 0) return;
    PartPainter painter{*this, part, outlineWidth};
    // The extra pixel on each side leaves room for the soft edge, which reaches half a pixel past
    // the outline.
    painter.x1 = std::min(width_, static_cast<int>(std::ceil(b.right())) + 1);
    painter.y1 = std::min(height_, static_cast<int>(std::ceil(b.bottom())) + 1);
    const int x0 = std::max(0, static_cast<int>(std::floor(b.x)) - 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(b.y)) - 1);
    for (int y = y0; y < painter.y1; y += PartPainter::kTile) {
        for (int x = x0; x < painter.x1; x += PartPainter::kTile) painter.block(x, y, PartPainter::kTile);
    }
}

// Distances change no faster than the point moves, so one sample at a block's
// centre tells whether the whole block is outside, or deep enough inside to be
// plain fill; only blocks on the edge are split, down to single pixels.
void Canvas::PartPainter::block(int x, int y, int size) {
    if (x >= x1 || y >= y1) return;
    const int xe = std::min(x1, x + size), ye = std::min(y1, y + size);
    if (size == 1) {
        const float d = part.distance({x + 0.5f, y + 0.5f});
        // Distance is negative inside. Coverage falls from 1 at d = -0.5 to 0 at d = 0.5, and with
        // an outline of 2 the colour turns from fill to outline between d = -2.5 and d = -1.5.
        const float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
        if (coverage <= 0.0f) return;
        const float edge = std::clamp(d + outlineWidth + 0.5f, 0.0f, 1.0f);
        canvas.blend(x, y, fillAt(y).mixedWith(outline, edge), coverage);
        return;
    }
    // Just over half a block's diagonal (0.7071 of its side), so no point of the block lies
    // farther from the centre. For size 8 and outline 2, a centre deeper than about 8.16 means
    // plain fill throughout.
    const float reach = size * 0.7072f;
    const float d = part.distance({x + size * 0.5f, y + size * 0.5f});
    if (d > reach + 0.5f) return;
    if (d < -(reach + outlineWidth + 0.5f)) {
        for (int py = y; py < ye; ++py) {
            const Color fill = fillAt(py);
            const std::uint8_t bytes[4] = {toByte(fill.r), toByte(fill.g), toByte(fill.b), 255};
            std::uint8_t* row = &canvas.pixels_[(static_cast<std::size_t>(py) * canvas.width_ + x) * 4];
            for (int px = x; px < xe; ++px, row += 4) std::memcpy(row, bytes, 4);
        }
        return;
    }
    // Four halves cover the block only if its size is a power of two.
    const int half = size / 2;
    block(x, y, half);
    block(x + half, y, half);
    block(x, y + half, half);
    block(x + half, y + half, half);
}

// Shades from lighter at the top to the plain colour at the bottom: 10 pixels high, the first row
// is lightened by 0.285 and the last by 0.015.
Color Canvas::PartPainter::fillAt(int y) const {
    const float t = std::clamp((y + 0.5f - bounds.y) / bounds.h, 0.0f, 1.0f);
    return part.color.lighter(0.3f * (1.0f - t));
}

// Clips to the canvas, so x = -3 with w = 5 paints columns 0 and 1.
void Canvas::fillBlock(int x, int y, int w, int h, const Color& color) {
    const int xa = std::max(0, x), ya = std::max(0, y);
    const int xb = std::min(width_, x + w), yb = std::min(height_, y + h);
    for (int py = ya; py < yb; ++py) {
        for (int px = xa; px < xb; ++px) blend(px, py, color, 1.0f);
    }
}

bool Canvas::savePng(const std::string& path, std::string& error) const {
    return writePng(path, pixels_.data(), static_cast<std::size_t>(width_) * 4, width_, height_, error);
}

}  // namespace assetgen
