/*
 * Turns the text of a node path into a list of elements, then walks that list down a node tree.
 * parse() reads from left to right and judges each element by its first character: '[' opens a
 * picture, '#' a child's place, and anything else is a name. find() begins at the given root and
 * searches for each element from the node the previous one reached, so the order of the elements
 * decides the result.
 */
#include "hosts/desktop/NodePath.h"

#include <cctype>

#include "engine/nodes/Node.h"
#include "engine/nodes/Sprite.h"

namespace {

// More children than any screen holds: a longer number is a typo, not a place.
constexpr std::size_t kMaxIndexDigits = 6;

// Tests a child, then everything below it, before the next sibling, so the first match in
// drawing-tree order wins. `node` itself is not tested.
const eng::Node* findPicture(const eng::Node* node, const std::string& picture) {
    for (auto& c : node->getChildren()) {
        if (auto* s = dynamic_cast<const eng::Sprite*>(c.get()); s && s->getTextureName() == picture) return s;
        if (const eng::Node* n = findPicture(c.get(), picture)) return n;
    }
    return nullptr;
}

}  // namespace

bool NodePath::parse(const std::string& text, NodePath& out, std::string& why) {
    // Starting afresh drops the elements of an earlier parse; after a failure `out` keeps those
    // read before the bad one.
    out = NodePath{};
    out.text_ = text;
    std::size_t at = 0;
    for (;;) {
        Element e;
        std::size_t end = 0;
        if (at < text.size() && text[at] == '[') {
            // A picture's own '/' belong to it: the element ends at "]" followed by '/' or the end.
            std::size_t close = at;
            // For "[a]b.png]/C" the ']' at 2 is followed by 'b' and passed over; the one at 8
            // stands before '/', so the picture is "a]b.png".
            do close = text.find(']', close + 1);
            while (close != std::string::npos && close + 1 < text.size() && text[close + 1] != '/');
            if (close == std::string::npos) {
                why = "'[' without its ']'";
                return false;
            }
            e.kind = Element::Kind::Picture;
            e.text = text.substr(at + 1, close - at - 1);
            if (e.text.empty()) {
                why = "'[]' names no picture";
                return false;
            }
            end = close + 1;
        } else {
            end = text.find('/', at);
            if (end == std::string::npos) end = text.size();
            e.text = text.substr(at, end - at);
            if (e.text.empty()) {
                why = "an empty name";
                return false;
            }
            if (e.text[0] == '#') {
                const std::string digits = e.text.substr(1);
                bool ok = !digits.empty() && digits.size() <= kMaxIndexDigits;
                for (char ch : digits) ok = ok && std::isdigit(static_cast<unsigned char>(ch));
                if (!ok) {
                    why = "'" + e.text + "' is not #N with N a child's place from 0";
                    return false;
                }
                e.kind = Element::Kind::Child;
                // At most six digits get here, so stoul can neither throw nor overflow.
                e.index = std::stoul(digits);
            }
        }
        out.elements_.push_back(std::move(e));
        if (end == text.size()) return true;
        at = end + 1;  // past the '/'
        if (at == text.size()) {
            why = "an empty name";
            return false;
        }
    }
}

const eng::Node* NodePath::find(const eng::Node* root) const {
    const eng::Node* node = root;
    for (const Element& e : elements_) {
        // Covers a null root as well as an element that found nothing; with no elements at all,
        // the root itself is returned.
        if (!node) return nullptr;
        switch (e.kind) {
            case Element::Kind::Name:
                node = node->findDescendant(e.text);
                break;
            case Element::Kind::Child: {
                const auto& kids = node->getChildren();
                node = e.index < kids.size() ? kids[e.index].get() : nullptr;
                break;
            }
            case Element::Kind::Picture:
                node = findPicture(node, e.text);
                break;
        }
    }
    return node;
}
