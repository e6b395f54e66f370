#pragma once
// One analytic outline (circle, ellipse, rounded box, capsule, polygon) given as a
// signed distance in pixels: negative inside. Distances, rather than coverage masks,
// give antialiased edges and an even outline band for free.
#include <vector>

#include "tools/assetgen/Rect.h"
#include "tools/assetgen/Vec2.h"

namespace assetgen {

/// The smallest box holding every point (a zero box at the origin for none).
Rect boundsOf(const std::vector<Vec2>& points);

class Primitive {
public:
    static Primitive circle(Vec2 center, float radius);
    static Primitive ellipse(Vec2 center, float radiusX, float radiusY);
    /// A box with corners rounded by cornerRadius (0 for sharp corners).
    static Primitive box(const Rect& rect, float cornerRadius);
    /// A stroke of the given radius from a to b with round ends (limbs, fingers).
    static Primitive capsule(Vec2 a, Vec2 b, float radius);
    /// A simple closed polygon, either winding.
    static Primitive polygon(std::vector<Vec2> points);

    float distance(Vec2 p) const;
    Rect bounds() const { return bounds_; }

private:
    enum class Kind { Circle, Ellipse, Box, Capsule, Polygon };

    Kind kind_ = Kind::Circle;
    Vec2 a_, b_;      // centre / half size / segment ends, by kind
    float radius_ = 0;
    struct Edge {
        Vec2 start;
        Vec2 toEnd;
        float endY;            // exact, so the inside test never flips on rounding
        float inverseLength2;  // 0 for a degenerate edge
    };
    std::vector<Edge> edges_;  // polygon edges, kept ready since every pixel walks them
    Rect bounds_;
};

}  // namespace assetgen
