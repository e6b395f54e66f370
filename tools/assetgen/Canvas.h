#pragma once
// An RGBA picture being painted, straight alpha, origin top-left. It starts fully
// transparent so anything outside the shapes stays see-through in the game.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/assetgen/Color.h"
#include "tools/assetgen/ShapePart.h"

namespace assetgen {

class Canvas {
public:
    Canvas(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    /// Bytes R, G, B, A per pixel, rows top to bottom without padding.
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    /// 0 outside the canvas.
    std::uint8_t alphaAt(int x, int y) const;

    /// Paints a part with a gradient lit from the top of the part and a darker
    /// outline band of outlineWidth pixels just inside its edge.
    void drawPart(const ShapePart& part, float outlineWidth);
    /// Paints an opaque block, clipped to the canvas (label pixels).
    void fillBlock(int x, int y, int w, int h, const Color& color);

    /// Writes a PNG through SDL_image; on failure returns false and says why.
    bool savePng(const std::string& path, std::string& error) const;

private:
    struct PartPainter {
        static constexpr int kTile = 16;  // a power of two: blocks halve down to pixels
        Canvas& canvas;
        const ShapePart& part;
        float outlineWidth;
        Rect bounds = part.bounds();
        Color outline = part.color.darker(0.5f);
        int x1 = 0, y1 = 0;  // exclusive limits, inside the canvas

        void block(int x, int y, int size);
        Color fillAt(int y) const;
    };

    void blend(int x, int y, const Color& color, float alpha);

    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace assetgen
