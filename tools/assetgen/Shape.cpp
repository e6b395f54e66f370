/*
 * Turns a shape name into an enum value, and the enum value into coloured parts built from
 * signed-distance primitives. Geometric shapes become a single part, with the star, heart, drop,
 * triangle and arrow outlines stretched to the area, while the girl, hand and bottle are assembled
 * from several parts on a DesignGrid that limits distortion. Parts are returned back to front, so
 * the order of the push_back calls decides what covers what.
 */
#include "tools/assetgen/Shape.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace assetgen {

namespace {

struct NamedShape {
    std::string_view name;
    Shape shape;
};

// Searched from the top by shapeFromName. shapeNameList repeats these names by hand, so a new
// shape needs an entry in both, plus a case in buildShape.
constexpr NamedShape kShapes[] = {
    {"rect", Shape::Rect},     {"roundrect", Shape::RoundRect}, {"ellipse", Shape::Ellipse},
    {"circle", Shape::Circle}, {"star", Shape::Star},           {"heart", Shape::Heart},
    {"hand", Shape::Hand},     {"arrow", Shape::Arrow},         {"ring", Shape::Ring},
    {"frame", Shape::Frame},   {"drop", Shape::Drop},           {"triangle", Shape::Triangle},
    {"girl", Shape::Girl},     {"bottle", Shape::Bottle},       {"none", Shape::None},
};

const Color kSkin = Color::fromBytes(0xf6, 0xcf, 0xa8);
const Color kHair = Color::fromBytes(0x7a, 0x4a, 0x24);
const Color kInk = Color::fromBytes(0x3a, 0x26, 0x1c);
const Color kShoe = Color::fromBytes(0x5a, 0x33, 0x44);
const Color kMouth = Color::fromBytes(0xc8, 0x4a, 0x5a);

// Outline polygons are designed in any units and stretched to fill the area, so a
// star or heart uses the whole canvas whatever its proportions.
Primitive stretchedPolygon(std::vector<Vec2> points, const Rect& area) {
    const Rect box = boundsOf(points);
    // The floor keeps a flat or empty outline from dividing by zero. With a unit-sized triangle
    // and an area of 200 x 100 at (10, 20), sx is 200 and the tip (0.5, 0) lands on (110, 20).
    const float sx = area.w / std::max(box.w, 1e-6f);
    const float sy = area.h / std::max(box.h, 1e-6f);
    for (Vec2& p : points) p = {area.x + (p.x - box.x) * sx, area.y + (p.y - box.y) * sy};
    return Primitive::polygon(std::move(points));
}

// Figures (girl, hand, bottle) are drawn on a design grid and kept close to their
// designed proportions, since a girl stretched to twice her width stops looking
// like one; the grid may still stretch a little so the figure fills more canvas.
class DesignGrid {
public:
    DesignGrid(const Rect& area, float designW, float designH) {
        float sx = area.w / designW, sy = area.h / designH;
        // The larger scale may exceed the smaller by a quarter at most. For the 60 x 120 girl in a
        // 120 x 120 area, scales of 2 and 1 become 1.25 and 1, so her grid is 75 pixels wide and
        // ox_ centres it with 22.5 on each side.
        const float least = std::min(sx, sy);
        sx = std::min(sx, least * 1.25f);
        sy = std::min(sy, least * 1.25f);
        sx_ = sx;
        sy_ = sy;
        ox_ = area.x + (area.w - designW * sx) * 0.5f;
        oy_ = area.y + (area.h - designH * sy) * 0.5f;
    }
    Vec2 at(float x, float y) const { return {ox_ + x * sx_, oy_ + y * sy_}; }
    // Radii use the smaller scale, so circles and round ends stay round when the axes differ;
    // ellipse and box scale each axis separately.
    float len(float r) const { return r * std::min(sx_, sy_); }
    Rect box(float x, float y, float w, float h) const {
        return {ox_ + x * sx_, oy_ + y * sy_, w * sx_, h * sy_};
    }
    Primitive circle(float x, float y, float r) const { return Primitive::circle(at(x, y), len(r)); }
    Primitive ellipse(float x, float y, float rx, float ry) const {
        return Primitive::ellipse(at(x, y), rx * sx_, ry * sy_);
    }
    Primitive capsule(float x0, float y0, float x1, float y1, float r) const {
        return Primitive::capsule(at(x0, y0), at(x1, y1), len(r));
    }
    Primitive roundBox(float x, float y, float w, float h, float r) const {
        return Primitive::box(box(x, y, w, h), len(r));
    }
    Primitive polygon(std::initializer_list<Vec2> designPoints) const {
        std::vector<Vec2> points;
        for (const Vec2& p : designPoints) points.push_back(at(p.x, p.y));
        return Primitive::polygon(std::move(points));
    }

private:
    float ox_ = 0, oy_ = 0, sx_ = 1, sy_ = 1;
};

std::vector<ShapePart> girl(const Rect& area, const Color& dress) {
    const DesignGrid g(area, 60, 120);
    std::vector<ShapePart> parts;
    // Back hair and bunches go first so the face sits in front of them.
    parts.push_back({{g.circle(30, 23, 16), g.roundBox(15, 22, 30, 20, 8), g.circle(11, 27, 7),
                      g.circle(49, 27, 7)},
                     {},
                     kHair});
    // The legs start under the dress, whose hem is at 90, and end under the shoes, so neither
    // joint shows.
    parts.push_back({{g.capsule(24.5f, 86, 24.5f, 107, 4), g.capsule(35.5f, 86, 35.5f, 107, 4)}, {}, kSkin});
    parts.push_back({{g.ellipse(22.5f, 109.5f, 6.5f, 4), g.ellipse(37.5f, 109.5f, 6.5f, 4)}, {}, kShoe});
    // Arms come before the dress so that its shoulder circles, radius 6, cover the arm tops of
    // radius 4.
    parts.push_back({{g.capsule(20, 50, 9, 75, 4), g.circle(9, 76, 5), g.capsule(40, 50, 51, 75, 4),
                      g.circle(51, 76, 5)},
                     {},
                     kSkin});
    // The neck runs from 34 to 46, but the face reaches down to 38 and the dress begins at 43, so
    // only the middle stays visible.
    parts.push_back({{g.roundBox(26.5f, 34, 7, 12, 2)}, {}, kSkin});
    parts.push_back({{g.polygon({{21, 46}, {39, 46}, {52, 90}, {8, 90}}), g.roundBox(19, 43, 22, 16, 6),
                      g.circle(19, 50, 6), g.circle(41, 50, 6)},
                     {},
                     dress});
    parts.push_back({{g.circle(30, 25, 13)}, {}, kSkin});
    parts.push_back({{g.ellipse(30, 15, 14, 7.5f)}, {}, kHair});
    parts.push_back({{g.polygon({{37, 9}, {46, 4}, {46, 14}}), g.polygon({{37, 9}, {30, 3}, {31, 15}})}, {}, dress});
    parts.push_back({{g.circle(25, 26, 1.8f), g.circle(35, 26, 1.8f)}, {}, kInk});
    parts.push_back({{g.ellipse(30, 31.5f, 3.2f, 1.6f)}, {}, kMouth});
    return parts;
}

std::vector<ShapePart> hand(const Rect& area, const Color& color) {
    const DesignGrid g(area, 80, 100);
    const Color sleeve = color.darker(0.35f);
    std::vector<ShapePart> parts;
    // The folded fingers and the thumb are separate parts so the lines between
    // them show; the palm covers their roots like knuckles.
    parts.push_back({{g.capsule(31, 10, 31, 60, 8.5f)}, {}, color});
    parts.push_back({{g.capsule(47, 42, 47, 62, 7.5f)}, {}, color});
    parts.push_back({{g.capsule(61, 46, 61, 64, 7)}, {}, color});
    parts.push_back({{g.capsule(73, 52, 73, 66, 6)}, {}, color});
    parts.push_back({{g.capsule(22, 74, 7, 56, 7)}, {}, color});
    // The palm starts at 55, above the lower finger ends at 60 to 66, and so hides them; it must
    // come after the fingers.
    parts.push_back({{g.roundBox(17, 55, 62, 36, 13)}, {}, color});
    parts.push_back({{g.roundBox(22, 86, 52, 14, 3)}, {}, sleeve});
    return parts;
}

std::vector<ShapePart> bottle(const Rect& area, const Color& color) {
    const DesignGrid g(area, 50, 100);
    std::vector<ShapePart> parts;
    // Body, neck and shoulders share one part, so their union has a single outline with no lines
    // where they meet.
    parts.push_back({{g.roundBox(3, 30, 44, 68, 11), g.roundBox(16, 10, 18, 30, 4),
                      g.polygon({{8, 36}, {17, 25}, {33, 25}, {42, 36}})},
                     {},
                     color});
    parts.push_back({{g.roundBox(13, 1, 24, 13, 4)}, {}, Color::fromBytes(0xa8, 0x74, 0x48)});
    // The paper label sits at mid-height, where a manifest label is centred.
    parts.push_back({{g.roundBox(7, 38, 36, 24, 3)}, {}, color.lighter(0.7f)});
    return parts;
}

std::vector<Vec2> starPoints() {
    std::vector<Vec2> points;
    for (int i = 0; i < 10; ++i) {
        // Starting at minus a quarter turn puts the first tip at the top, as y grows downward.
        // Even steps are tips at radius 1, odd ones the notches at 0.45, 36 degrees apart.
        const double angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        const double radius = (i % 2 == 0) ? 1.0 : 0.45;
        points.push_back({static_cast<float>(radius * std::cos(angle)),
                          static_cast<float>(radius * std::sin(angle))});
    }
    return points;
}

std::vector<Vec2> heartPoints() {
    std::vector<Vec2> points;
    constexpr int kSteps = 72;
    for (int i = 0; i < kSteps; ++i) {
        const double t = 2 * std::numbers::pi * i / kSteps;
        const double s = std::sin(t);
        // The curve is negated in y to stand upright: t = 0 gives the notch at (0, -5) and t = pi
        // the bottom tip at (0, 17). Stopping before kSteps avoids repeating the first point.
        points.push_back({static_cast<float>(16 * s * s * s),
                          static_cast<float>(-(13 * std::cos(t) - 5 * std::cos(2 * t) -
                                               2 * std::cos(3 * t) - std::cos(4 * t)))});
    }
    return points;
}

std::vector<Vec2> dropPoints() {
    std::vector<Vec2> points;
    constexpr int kSteps = 64;
    for (int i = 0; i < kSteps; ++i) {
        const double t = 2 * std::numbers::pi * i / kSteps;
        // The factor sin(t / 2) narrows the top to a point at (0, -1) and leaves the lower half
        // full: x is 0.71 at t = pi / 2 and 0.75 at 2 pi / 3.
        points.push_back({static_cast<float>(std::sin(t) * std::sin(t / 2)),
                          static_cast<float>(-std::cos(t))});
    }
    return points;
}

Rect inset(const Rect& r, float by) { return {r.x + by, r.y + by, r.w - 2 * by, r.h - 2 * by}; }

}  // namespace

// The match is exact and case-sensitive. "none" yields Shape::None, a valid answer that differs
// from the nullopt given for an unknown name.
std::optional<Shape> shapeFromName(std::string_view name) {
    for (const NamedShape& s : kShapes) {
        if (s.name == name) return s.shape;
    }
    return std::nullopt;
}

const char* shapeNameList() {
    return "rect, roundrect, ellipse, circle, star, heart, hand, arrow, ring, frame, drop, "
           "triangle, girl, bottle, none";
}

std::vector<ShapePart> buildShape(Shape shape, const Rect& a, const Color& color) {
    const float least = std::min(a.w, a.h);
    const Vec2 center = {a.centerX(), a.centerY()};
    switch (shape) {
        case Shape::Rect:
            return {{{Primitive::box(a, 0)}, {}, color}};
        case Shape::RoundRect:
            return {{{Primitive::box(a, least * 0.18f)}, {}, color}};
        case Shape::Ellipse:
            return {{{Primitive::ellipse(center, a.w / 2, a.h / 2)}, {}, color}};
        case Shape::Circle:
            return {{{Primitive::circle(center, least / 2)}, {}, color}};
        case Shape::Star:
            return {{{stretchedPolygon(starPoints(), a)}, {}, color}};
        case Shape::Heart:
            return {{{stretchedPolygon(heartPoints(), a)}, {}, color}};
        case Shape::Drop:
            return {{{stretchedPolygon(dropPoints(), a)}, {}, color}};
        case Shape::Triangle:
            return {{{stretchedPolygon({{0.5f, 0}, {1, 1}, {0, 1}}, a)}, {}, color}};
        case Shape::Arrow:
            // An upward arrow in unit coordinates: the head fills the upper half, and the shaft
            // below it is 0.38 wide.
            return {{{stretchedPolygon({{0.5f, 0}, {1, 0.5f}, {0.69f, 0.5f}, {0.69f, 1}, {0.31f, 1},
                                        {0.31f, 0.5f}, {0, 0.5f}},
                                       a)},
                     {},
                     color}};
        case Shape::Ring: {
            // The band is 14 percent of the shorter side but at least 2 pixels: 100 gives 14,
            // while 10 would give 1.4 and is raised to 2. Taking t off both radii forms the hole.
            const float t = std::max(2.0f, least * 0.14f);
            return {{{Primitive::ellipse(center, a.w / 2, a.h / 2)},
                     {Primitive::ellipse(center, a.w / 2 - t, a.h / 2 - t)},
                     color}};
        }
        case Shape::Frame: {
            const float t = std::max(2.0f, least * 0.1f);
            return {{{Primitive::box(a, 0)}, {Primitive::box(inset(a, t), 0)}, color}};
        }
        case Shape::Hand:
            return hand(a, color);
        case Shape::Girl:
            return girl(a, color);
        case Shape::Bottle:
            return bottle(a, color);
        case Shape::None:
            return {};
    }
    // Reached only by a value outside the enumerators, which also gives no parts.
    return {};
}

}  // namespace assetgen
