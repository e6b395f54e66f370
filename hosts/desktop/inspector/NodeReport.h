#pragma once
// What the inspector says of one node: where it sits in the tree, the path a script
// finds it by, its picture, position, opacity and z-order, a line each.
#include <string>
#include <vector>

namespace eng {
class Node;
}

class NodeReport {
public:
    /// The lines for `node` below `scene`.
    static std::vector<std::string> lines(const eng::Node* scene, const eng::Node* node);
    /// Its place in the tree: names from the scene down, "#N" for a node without one.
    static std::string treePath(const eng::Node* scene, const eng::Node* node);
    /// The name to draw beside a node's box ("" for one without a name).
    static std::string label(const eng::Node* node);
};
