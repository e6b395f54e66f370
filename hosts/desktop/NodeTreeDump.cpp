/*
 * Describes a node tree as JSON, for use as a string or as a file. The recursive helper appends
 * each node, parents before children, to one shared string that json() opens and closes. write()
 * builds the whole text first and hands it to AtomicFile in one piece.
 */
#include "hosts/desktop/NodeTreeDump.h"

#include <cstdio>
#include <filesystem>

#include "engine/base/Value.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "hosts/sdl/AtomicFile.h"

namespace {

std::string number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
    std::string s = buf;
    // 120.00 reads better as 120, 0.50 as 0.5.
    while (s.back() == '0') s.pop_back();
    // The point stops the loop above, so 120.00 becomes "120." and keeps the zero of 120.
    if (s.back() == '.') s.pop_back();
    // A tiny negative such as -0.001 prints as -0.00 and is trimmed to "-0".
    return s == "-0" ? "0" : s;
}

// The box is in world coordinates, while `visible` is the node's own flag: a child of a hidden
// node can still say true.
void node(const eng::Node& n, int depth, std::string& out) {
    const std::string pad(static_cast<std::size_t>(depth) * 2, ' ');
    const eng::Size s = n.getContentSize();
    const eng::Rect box = n.getNodeToWorldTransform().applyRect(eng::Rect(0, 0, s.width, s.height));
    out += pad + "{\"name\":" + eng::jsonQuote(n.getName());
    if (auto* sprite = dynamic_cast<const eng::Sprite*>(&n); sprite && !sprite->getTextureName().empty())
        out += ",\"picture\":" + eng::jsonQuote(sprite->getTextureName());
    out += ",\"box\":[" + number(box.origin.x) + "," + number(box.origin.y) + "," + number(box.size.width) + "," +
           number(box.size.height) + "]";
    out += std::string(",\"visible\":") + (n.isVisible() ? "true" : "false");
    out += ",\"opacity\":" + std::to_string(n.getOpacity());
    const auto& kids = n.getChildren();
    if (kids.empty()) {
        out += ",\"children\":[]}";
        return;
    }
    out += ",\"children\":[\n";
    for (std::size_t i = 0; i < kids.size(); ++i) {
        node(*kids[i], depth + 1, out);
        // JSON allows no comma after the last child.
        out += i + 1 < kids.size() ? ",\n" : "\n";
    }
    out += pad + "]}";
}

}  // namespace

std::string NodeTreeDump::json(const eng::Node& scene) {
    std::string name;
    // The name stays empty when the root is not a Scene.
    if (auto* s = dynamic_cast<const eng::Scene*>(&scene)) name = s->mainLayerName();
    std::string out = "{\"scene\":" + eng::jsonQuote(name) + ",\"tree\":\n";
    node(scene, 1, out);
    out += "\n}\n";
    return out;
}

bool NodeTreeDump::write(const eng::Node& scene, const std::string& file, std::string& why) {
    std::error_code ec;
    // A bare file name has no parent folder to create.
    if (auto parent = std::filesystem::path(file).parent_path(); !parent.empty())
        std::filesystem::create_directories(parent, ec);
    return AtomicFile::write(file, json(scene), why);
}
