/*
 * Builds circles, ellipses, boxes, capsules and polygons, and tells how far a point lies from
 * their edge: negative inside, positive outside. Each factory stores a kind, a bounding rectangle
 * and the fields its kind needs, and distance() switches on the kind to read them back. The fields
 * change meaning with the kind: b_ holds an ellipse's radii, a box's half size or a capsule's
 * second end. A factory and its case in distance() therefore have to change together.
 */
#include "tools/assetgen/Primitive.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
float length(Vec2 v) { return std::sqrt(dot(v, v)); }
Vec2 minus(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }

// True distance to an ellipse rim (a few Newton-like steps toward the nearest rim
// point). The cheap gradient estimate is far off inside long ellipses, and the
// canvas relies on distances never changing faster than the point moves.
float ellipseDistance(float x, float y, float a, float b) {
    // The ellipse is symmetric, so the point is folded into the first quadrant. (tx, ty) is a unit
    // vector, starting at 45 degrees, and the rim point it stands for is (a*tx, b*ty).
    const double px = std::fabs(x), py = std::fabs(y);
    double tx = 0.70710678, ty = 0.70710678;
    for (int i = 0; i < 4; ++i) {
        // (ex, ey) is the centre of the circle that best fits the rim at the current guess. r is
        // that circle's radius, and the next guess lies on it in the direction of the point.
        const double ex = (a * a - b * b) * tx * tx * tx / a;
        const double ey = (b * b - a * a) * ty * ty * ty / b;
        const double rx = a * tx - ex, ry = b * ty - ey;
        const double qx = px - ex, qy = py - ey;
        const double r = std::sqrt(rx * rx + ry * ry), q = std::sqrt(qx * qx + qy * qy);
        // The point sits on that centre, so there is no direction to follow and q cannot be
        // divided by.
        if (q < 1e-12) break;
        tx = std::clamp((qx * r / q + ex) / a, 0.0, 1.0);
        ty = std::clamp((qy * r / q + ey) / b, 0.0, 1.0);
        const double t = std::sqrt(tx * tx + ty * ty);
        tx /= t;
        ty /= t;
    }
    const double dx = px - a * tx, dy = py - b * ty;
    const double d = std::sqrt(dx * dx + dy * dy);
    // d carries no sign, so the side is decided separately by the ellipse equation.
    const bool inside = (px * px) / (double(a) * a) + (py * py) / (double(b) * b) < 1.0;
    return static_cast<float>(inside ? -d : d);
}

}  // namespace

Primitive Primitive::circle(Vec2 center, float radius) {
    Primitive p;
    p.kind_ = Kind::Circle;
    p.a_ = center;
    p.radius_ = radius;
    p.bounds_ = {center.x - radius, center.y - radius, 2 * radius, 2 * radius};
    return p;
}

Primitive Primitive::ellipse(Vec2 center, float radiusX, float radiusY) {
    Primitive p;
    p.kind_ = Kind::Ellipse;
    p.a_ = center;
    // Kept above zero because ellipseDistance divides by both radii.
    p.b_ = {std::max(radiusX, 0.01f), std::max(radiusY, 0.01f)};
    p.bounds_ = {center.x - radiusX, center.y - radiusY, 2 * radiusX, 2 * radiusY};
    return p;
}

Primitive Primitive::box(const Rect& rect, float cornerRadius) {
    Primitive p;
    p.kind_ = Kind::Box;
    p.a_ = {rect.centerX(), rect.centerY()};
    p.b_ = {rect.w * 0.5f, rect.h * 0.5f};
    // A box inset past nothing has negative half sizes; keep the radius sane then.
    p.radius_ = std::min(std::max(cornerRadius, 0.0f), std::max(0.0f, std::min(p.b_.x, p.b_.y)));
    p.bounds_ = rect;
    return p;
}

Primitive Primitive::capsule(Vec2 a, Vec2 b, float radius) {
    Primitive p;
    p.kind_ = Kind::Capsule;
    p.a_ = a;
    p.b_ = b;
    p.radius_ = radius;
    const float x0 = std::min(a.x, b.x) - radius, y0 = std::min(a.y, b.y) - radius;
    p.bounds_ = {x0, y0, std::max(a.x, b.x) + radius - x0, std::max(a.y, b.y) + radius - y0};
    return p;
}

Rect boundsOf(const std::vector<Vec2>& points) {
    if (points.empty()) return {};
    float x0 = points[0].x, y0 = points[0].y, x1 = x0, y1 = y0;
    for (const Vec2& v : points) {
        x0 = std::min(x0, v.x);
        y0 = std::min(y0, v.y);
        x1 = std::max(x1, v.x);
        y1 = std::max(y1, v.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Primitive Primitive::polygon(std::vector<Vec2> points) {
    Primitive p;
    p.kind_ = Kind::Polygon;
    // distance() reads edges_[0] unconditionally, so even an empty polygon needs one point.
    if (points.empty()) points.push_back({0, 0});
    // j trails i and starts at the last point, which closes the outline: a triangle gets the edges
    // 0 to 2, 1 to 0 and 2 to 1.
    for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i, ++i) {
        const Vec2 e = minus(points[j], points[i]);
        const float len2 = dot(e, e);
        // Two equal neighbouring points get 0 here, so distance() measures to the point itself
        // instead of dividing by zero.
        p.edges_.push_back({points[i], e, points[j].y, len2 > 0 ? 1.0f / len2 : 0.0f});
    }
    p.bounds_ = boundsOf(points);
    return p;
}

float Primitive::distance(Vec2 p) const {
    switch (kind_) {
        case Kind::Circle:
            return length(minus(p, a_)) - radius_;
        case Kind::Ellipse:
            if (b_.x == b_.y) return length(minus(p, a_)) - b_.x;
            return ellipseDistance(p.x - a_.x, p.y - a_.y, b_.x, b_.y);
        case Kind::Box: {
            // Measured from the box shrunk by the corner radius. With half size 10 by 5, radius 2
            // and a point 11 and 7 from the centre, qx is 3, qy is 4 and the distance is 5 - 2 =
            // 3. At the centre it is -3 - 2 = -5.
            const float qx = std::fabs(p.x - a_.x) - b_.x + radius_;
            const float qy = std::fabs(p.y - a_.y) - b_.y + radius_;
            const float outside = length({std::max(qx, 0.0f), std::max(qy, 0.0f)});
            return outside + std::min(std::max(qx, qy), 0.0f) - radius_;
        }
        case Kind::Capsule: {
            const Vec2 pa = minus(p, a_), ba = minus(b_, a_);
            const float len2 = dot(ba, ba);
            // h is how far along the segment the nearest point lies; clamping it gives the round
            // ends, and equal ends give a circle.
            const float h = len2 > 0 ? std::clamp(dot(pa, ba) / len2, 0.0f, 1.0f) : 0.0f;
            return length({pa.x - ba.x * h, pa.y - ba.y * h}) - radius_;
        }
        case Kind::Polygon: {
            // best stays squared, so one root at the end is enough.
            float best = dot(minus(p, edges_[0].start), minus(p, edges_[0].start));
            float sign = 1.0f;
            for (const Edge& edge : edges_) {
                const Vec2 e = edge.toEnd;
                const Vec2 w = minus(p, edge.start);
                const float h = std::clamp(dot(w, e) * edge.inverseLength2, 0.0f, 1.0f);
                const Vec2 b = {w.x - e.x * h, w.y - e.y * h};
                best = std::min(best, dot(b, b));
                // Each edge crossing the height of p on one side of it flips the sign, so an odd
                // number of crossings means inside. Using >= for one end and < for the other keeps
                // a corner shared by two edges from counting twice.
                const bool c1 = p.y >= edge.start.y;
                const bool c2 = p.y < edge.endY;
                const bool c3 = e.x * w.y > e.y * w.x;
                if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
            }
            return sign * std::sqrt(best);
        }
    }
    return 1e9f;
}

}  // namespace assetgen
