#pragma once
// One finger on the screen, in design points.
#include "engine/base/Geometry.h"

namespace eng {

struct Touch {
    int id = 0;
    Vec2 location;
    Vec2 previous;
    Vec2 start;
    Vec2 getLocation() const { return location; }
    Vec2 getPreviousLocation() const { return previous; }
    Vec2 getStartLocation() const { return start; }
};

enum class KeyCode { Back, Backspace, Other };

struct Acceleration {
    double x = 0, y = 0, z = 0;
};

}  // namespace eng
