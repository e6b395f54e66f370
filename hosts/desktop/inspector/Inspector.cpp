/*
 * Draws the debugging overlay on top of a finished frame and turns its keys into state. key()
 * flips the overlay or drives the frame gate, and draw() reads both: boxes, names and the report
 * for the picture under the pointer while the overlay is shown, and a note while the gate is
 * paused. The two are independent, so a paused game can be viewed without boxes. Scene geometry is
 * in design points and goes through pixels() before it is drawn.
 */
#include "hosts/desktop/inspector/Inspector.h"

#include <algorithm>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/platform/Director.h"
#include "hosts/desktop/DrawnNodes.h"
#include "hosts/desktop/inspector/NodeReport.h"
#include "engine/text/BitmapFont.h"

using eng::BitmapFont;

namespace {

constexpr SDL_Color kBoxColours[] = {{80, 200, 255, 160}, {120, 255, 120, 160}, {255, 170, 60, 160},
                                     {230, 120, 255, 160}};
constexpr SDL_Color kHighlight{255, 235, 0, 255};

int textWidth(const std::string& text, int scale) {
    return static_cast<int>(text.size()) * BitmapFont::kAdvance * scale;
}

void text(SDL_Renderer* r, const std::string& s, int x, int y, int scale, SDL_Color ink) {
    SDL_SetRenderDrawColor(r, ink.r, ink.g, ink.b, ink.a);
    BitmapFont::eachDot(s, x, y, scale, [&](int dx, int dy) {
        const SDL_Rect dot{dx, dy, scale, scale};
        SDL_RenderFillRect(r, &dot);
    });
}

// A design-point box as window pixels (origin top left).
SDL_Rect pixels(const eng::Rect& box, int w, int h) {
    const eng::Size design = eng::Director::instance().getVisibleSize();
    // The floor of 1 avoids a division by zero while the design size is still empty.
    const float sx = static_cast<float>(w) / std::max(design.width, 1.0f);
    const float sy = static_cast<float>(h) / std::max(design.height, 1.0f);
    // Clamped before the cast, because converting a float too large for an int is undefined.
    const float x0 = std::clamp(box.origin.x * sx, -1e5f, 1e5f), x1 = std::clamp(box.maxX() * sx, -1e5f, 1e5f);
    const float y0 = std::clamp(box.origin.y * sy, -1e5f, 1e5f), y1 = std::clamp(box.maxY() * sy, -1e5f, 1e5f);
    // Design points count upwards and window pixels downwards, so the box's top edge gives y. With
    // a 480 x 320 design in a 960 x 640 window, a 30 x 40 box at (10, 20) becomes 60 x 80 at (20,
    // 520). Empty boxes still get one pixel.
    return {static_cast<int>(x0), static_cast<int>(static_cast<float>(h) - y1), std::max(1, static_cast<int>(x1 - x0)),
            std::max(1, static_cast<int>(y1 - y0))};
}

void panel(SDL_Renderer* r, const std::vector<std::string>& lines, int x, int y, int w, int h) {
    const int scale = 2, lineH = (BitmapFont::kGlyphHeight + 3) * scale;
    int width = 0;
    for (const auto& l : lines) width = std::max(width, textWidth(l, scale));
    SDL_Rect back{x, y, width + 16, static_cast<int>(lines.size()) * lineH + 12};
    // Kept inside the frame, away from the pointer's corner when it can be.
    back.x = std::clamp(back.x, 0, std::max(0, w - back.w));
    // A panel larger than the frame starts at 0, so its first lines stay visible.
    back.y = std::clamp(back.y, 0, std::max(0, h - back.h));
    SDL_SetRenderDrawColor(r, 20, 16, 40, 220);
    SDL_RenderFillRect(r, &back);
    for (std::size_t i = 0; i < lines.size(); ++i)
        text(r, lines[i], back.x + 8, back.y + 6 + static_cast<int>(i) * lineH, scale, {255, 255, 255, 255});
}

}  // namespace

bool Inspector::key(SDL_Keycode key) {
    switch (key) {
        case SDLK_F1:
            shown_ = !shown_;
            return true;
        case SDLK_F2:
            gate_.togglePause();
            return true;
        // The key counts as the inspector's even when the game isn't paused and the step does
        // nothing.
        case SDLK_F3:
            gate_.step();
            return true;
        default:
            return false;
    }
}

const eng::Node* Inspector::nodeAt(const eng::Node* scene, eng::Vec2 pointer) {
    return DrawnNodes::of(scene).pictureAt(pointer);
}

void Inspector::draw(SDL_Renderer* r, int w, int h, const eng::Node* scene, eng::Vec2 pointer) const {
    if (shown_ && scene) drawOverlay(r, w, h, scene, pointer);
    // Last, so no box or panel hides it.
    if (gate_.paused()) {
        const std::string note = "PAUSED  frame " + std::to_string(eng::Clock::frame()) + "  F2 resume  F3 step";
        // Asking for the position (w, h) makes panel() push the note back into the bottom right
        // corner.
        panel(r, {note}, w, h, w, h);
    }
}

void Inspector::drawOverlay(SDL_Renderer* r, int w, int h, const eng::Node* scene, eng::Vec2 pointer) const {
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    const DrawnNodes drawn = DrawnNodes::of(scene);
    for (const DrawnNodes::Entry& e : drawn.entries()) {
        if (e.box.size.width <= 0 || e.box.size.height <= 0) continue;
        const SDL_Rect box = pixels(e.box, w, h);
        // Colours repeat with depth, so a node and its direct child differ; depth 5 takes the
        // second colour again.
        const SDL_Color c = kBoxColours[static_cast<std::size_t>(e.depth) % std::size(kBoxColours)];
        SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
        SDL_RenderDrawRect(r, &box);
        const std::string name = NodeReport::label(e.node);
        if (!name.empty()) text(r, name, box.x + 2, box.y + 2, 1, c);
    }
    const eng::Node* under = drawn.pictureAt(pointer);
    if (!under) return;
    if (const DrawnNodes::Entry* e = drawn.find(under)) {
        SDL_Rect box = pixels(e->box, w, h);
        SDL_SetRenderDrawColor(r, kHighlight.r, kHighlight.g, kHighlight.b, kHighlight.a);
        // Three outlines, each a pixel further out, make a thick border without covering the
        // picture: 10 x 10, 12 x 12, 14 x 14.
        for (int i = 0; i < 3; ++i) {
            SDL_RenderDrawRect(r, &box);
            box = {box.x - 1, box.y - 1, box.w + 2, box.h + 2};
        }
    }
    // The panel sits in the half of the frame away from the pointer.
    const SDL_Rect at = pixels(eng::Rect(pointer.x, pointer.y, 0, 0), w, h);
    // For a pointer in the upper half, h - 1 is beyond where the panel fits, and panel() moves it
    // up until it rests on the bottom edge.
    panel(r, NodeReport::lines(scene, under), at.x < w / 2 ? w / 2 : 0, at.y < h / 2 ? h - 1 : 24, w, h);
}
