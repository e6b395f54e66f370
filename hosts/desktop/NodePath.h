#pragma once
// A script's way to a node: `@A/B` is node B found depth-first below node A. Nodes
// without names are reached by place or by picture:
//   NAME       the first node of that name, depth-first below the one before
//   #N         the N-th child (from 0, in the order the node holds them) of the one before
//   [PICTURE]  the first node, depth-first below the one before, showing the picture
//              file PICTURE as the game named it; its '/' do not split the path
// The first element is looked for below the scene on the screen.
#include <cstddef>
#include <string>
#include <vector>

namespace eng {
class Node;
}

class NodePath {
public:
    struct Element {
        enum class Kind { Name, Child, Picture } kind = Kind::Name;
        std::string text;     ///< the name or the picture file
        std::size_t index = 0;  ///< #N
    };

    /// Splits "A/#2/[x/y.png]" (without the '@'); false with the reason.
    static bool parse(const std::string& text, NodePath& out, std::string& why);

    /// The node reached from `root`, or nullptr when some element finds nothing.
    const eng::Node* find(const eng::Node* root) const;

    const std::string& text() const { return text_; }
    const std::vector<Element>& elements() const { return elements_; }

private:
    std::string text_;
    std::vector<Element> elements_;
};
