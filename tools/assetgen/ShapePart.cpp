/*
 * Combines the primitives of one part into a single signed distance and a bounding box, relying on
 * distances being negative inside.
 */
#include "tools/assetgen/ShapePart.h"

#include <algorithm>

namespace assetgen {

float ShapePart::distance(Vec2 p) const {
    float d = 1e9f;
    for (const Primitive& s : solids) d = std::min(d, s.distance(p));
    // Inside a hole the negated distance is positive and wins: d = -3 with a hole distance of -2
    // gives 2, outside.
    for (const Primitive& h : holes) d = std::max(d, -h.distance(p));
    return d;
}

Rect ShapePart::bounds() const {
    // Holes only cut away, so the solids alone fix the box.
    if (solids.empty()) return {};
    Rect b = solids[0].bounds();
    float x0 = b.x, y0 = b.y, x1 = b.right(), y1 = b.bottom();
    for (const Primitive& s : solids) {
        const Rect r = s.bounds();
        x0 = std::min(x0, r.x);
        y0 = std::min(y0, r.y);
        x1 = std::max(x1, r.right());
        y1 = std::max(y1, r.bottom());
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace assetgen
