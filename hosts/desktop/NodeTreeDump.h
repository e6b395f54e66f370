#pragma once
// The node tree on the screen as JSON, for a script writer looking for a path: each
// node's name, picture, box in design points (x, y of the lower-left corner, w, h),
// its own visibility and opacity, and its children in the order `#N` counts them.
#include <string>

namespace eng {
class Node;
}

class NodeTreeDump {
public:
    /// {"scene": main layer's class, "tree": {"name", "picture"?, "box", "visible", "opacity", "children"}}
    static std::string json(const eng::Node& scene);
    /// json() written whole to `file`; false with the reason.
    static bool write(const eng::Node& scene, const std::string& file, std::string& why);
};
