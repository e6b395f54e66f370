#include "tools/assetgen/PictureRenderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/text/BitmapFont.h"

namespace assetgen {

using eng::BitmapFont;

namespace {

struct FrameWobble {
    float squash = 1;  // width factor about the picture centre
    float bob = 0;     // pixels, downward
    float hue = 0;     // degrees
};

FrameWobble wobbleFor(const PictureEntry& entry, int frame) {
    FrameWobble w;
    if (entry.frames <= 1) return w;
    // A short cycle reads as flapping or breathing; hue follows the whole run so
    // a looping sequence comes back to its start colour.
    const int cycle = std::min(entry.frames, 12);
    const double phase = 2 * std::numbers::pi * (frame % cycle) / cycle;
    const double run = 2 * std::numbers::pi * frame / entry.frames;
    w.squash = static_cast<float>(0.8 + 0.2 * std::cos(phase));
    w.bob = static_cast<float>(std::sin(phase) * std::max(2.0, entry.height * 0.04));
    w.hue = static_cast<float>(25.0 * std::sin(run));
    return w;
}

float outlineWidthFor(const Rect& area) {
    const float least = std::min(area.w, area.h);
    if (least < 16) return 1;
    return least < 80 ? 2.0f : 3.0f;
}

void drawLabel(Canvas& canvas, const std::string& text, const Rect& fitArea, const Rect& placeArea,
               const Color& fill) {
    const BitmapFont::Layout layout =
        BitmapFont::fit(text, static_cast<int>(fitArea.w), static_cast<int>(fitArea.h));
    if (layout.lines.empty()) return;
    const Color ink = fill.luminance() > 0.2f ? Color(0, 0, 0) : Color(1, 1, 1);
    const Color halo = fill.luminance() > 0.2f ? Color(1, 1, 1) : Color(0, 0, 0);
    const int s = layout.scale;
    // Where a label runs over see-through pixels (a ring's middle, past a girl's
    // dress, a bare canvas) nothing behind it contrasts, so it gets a halo to stay
    // readable on whatever the game puts underneath.
    const int left = static_cast<int>(std::lround(placeArea.centerX() - layout.width / 2.0f));
    const int top = static_cast<int>(std::lround(placeArea.centerY() - layout.height / 2.0f));
    bool needsHalo = false;
    for (int y = std::max(0, top); !needsHalo && y < std::min(canvas.height(), top + layout.height); ++y) {
        for (int x = std::max(0, left); x < std::min(canvas.width(), left + layout.width); ++x) {
            if (canvas.alphaAt(x, y) < 255) {
                needsHalo = true;
                break;
            }
        }
    }
    const int haloWidth = std::max(1, s / 2);
    for (int pass = needsHalo ? 0 : 1; pass < 2; ++pass) {
        BitmapFont::eachDot(
            layout, top,
            [&](int lineWidth) { return static_cast<int>(std::lround(placeArea.centerX() - lineWidth / 2.0f)); },
            [&](int x, int y) {
                if (pass == 0)
                    canvas.fillBlock(x - haloWidth, y - haloWidth, s + 2 * haloWidth, s + 2 * haloWidth, halo);
                else
                    canvas.fillBlock(x, y, s, s, ink);
            });
    }
}

}  // namespace

Canvas PictureRenderer::render(const PictureEntry& entry, int frame) {
    Canvas canvas(entry.width, entry.height);
    const FrameWobble wobble = wobbleFor(entry, frame);
    const float cx = entry.width * 0.5f;
    for (const PictureLayer& layer : entry.layers) {
        Rect area = layer.area;
        area.x = cx + (area.x - cx) * wobble.squash;
        area.w *= wobble.squash;
        area.y += wobble.bob;
        const Color color = layer.color.hueRotated(wobble.hue);
        for (const ShapePart& part : buildShape(layer.shape, area, color)) {
            canvas.drawPart(part, outlineWidthFor(area));
        }
        // The label keeps the size it has in the unsquashed layer, so it does not
        // jump between scales from frame to frame.
        const std::string label = entry.frames > 0 ? withFrameNumber(layer.label, frame) : layer.label;
        drawLabel(canvas, label, layer.area, area, color);
    }
    return canvas;
}

}  // namespace assetgen
