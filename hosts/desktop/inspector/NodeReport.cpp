/*
 * Describes one node of a scene as lines of text. Two walks climb from the node through its
 * parents and stop at the scene, which is itself left out: one notes each step, the other tries
 * longer and longer endings of the path until one resolves back to the same node.
 */
#include "hosts/desktop/inspector/NodeReport.h"

#include <cstdio>

#include "engine/nodes/Node.h"
#include "engine/nodes/Sprite.h"
#include "hosts/desktop/NodePath.h"

namespace {

// Both values travel as doubles, so fmt may use only floating conversions; text past 95 characters
// is cut.
std::string format(const char* fmt, double a, double b) {
    char buf[96];
    std::snprintf(buf, sizeof buf, fmt, a, b);
    return buf;
}

// The shortest path of names that finds the node again, for a script's @PATH.
std::string scriptPath(const eng::Node* scene, const eng::Node* node) {
    std::string path;
    for (const eng::Node* n = node; n && n != scene; n = n->getParent()) {
        if (n->getName().empty()) continue;
        path = path.empty() ? n->getName() : n->getName() + "/" + path;
        NodePath way;
        std::string why;
        // Another node may bear the same name, so the path must lead back to this very one: if
        // "ok" finds a different node, a parent called "menu" makes the next try "menu/ok".
        if (NodePath::parse(path, way, why) && way.find(scene) == node) return "@" + path;
    }
    // Also the answer for the scene itself, as the loop then never runs.
    return "(none: tap it by its point)";
}

}  // namespace

std::string NodeReport::treePath(const eng::Node* scene, const eng::Node* node) {
    std::string path;
    for (const eng::Node* n = node; n && n != scene; n = n->getParent()) {
        std::string element = n->getName();
        if (element.empty() && n->getParent()) {
            const auto& kids = n->getParent()->getChildren();
            // The index counts named siblings too: an unnamed third child of "menu" reads
            // "menu/#2".
            for (std::size_t i = 0; i < kids.size(); ++i)
                if (kids[i].get() == n) element = "#" + std::to_string(i);
        }
        path = path.empty() ? element : element + "/" + path;
    }
    return path;
}

std::string NodeReport::label(const eng::Node* node) { return node ? node->getName() : std::string(); }

std::vector<std::string> NodeReport::lines(const eng::Node* scene, const eng::Node* node) {
    if (!node) return {};
    std::vector<std::string> out;
    out.push_back("node    " + treePath(scene, node));
    out.push_back("script  " + scriptPath(scene, node));
    if (auto* s = dynamic_cast<const eng::Sprite*>(node))
        out.push_back("picture " + (s->getTextureName().empty() ? std::string("(none)") : s->getTextureName()));
    const eng::Vec2 p = node->getPosition();
    const eng::Size size = node->getContentSize();
    // This takes in the parents' transforms, which the position line does not.
    const eng::Rect box = node->getNodeToWorldTransform().applyRect(eng::Rect(0, 0, size.width, size.height));
    out.push_back(format("position %.1f, %.1f in its parent", p.x, p.y));
    out.push_back(format("screen  %.1f, %.1f", box.origin.x, box.origin.y) +
                  format(" size %.1f x %.1f", box.size.width, box.size.height));
    out.push_back("opacity " + std::to_string(node->getOpacity()) + " (shown " +
                  std::to_string(node->getDisplayedOpacity()) + ")" + (node->isVisibleInTree() ? "" : " hidden"));
    out.push_back(format("z-order local %.0f, global %g", node->getLocalZOrder(), node->getGlobalZOrder()));
    return out;
}
