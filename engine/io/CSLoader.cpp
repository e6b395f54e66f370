/*
 * Turns JSON scene files into nodes and timelines in two stages that meet in one process-wide
 * cache. First load reads a file into plain descriptions, which stay unchanged once cached; then
 * build walks them to make new nodes on each call, loading included files as it meets them.
 * Timelines skip the second stage and are handed the parsed data itself. Unusable values fall back
 * to defaults while parsing, and one Budget passed through the whole build stops cycles and
 * oversized trees.
 */
#include "engine/io/CSLoader.h"

#include <jansson.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/base/NumberCast.h"
#include "engine/io/FileUtils.h"
#include "engine/nodes/Button.h"
#include "engine/nodes/Sprite.h"
#include "engine/particles/ParticleSystem.h"

namespace eng {
namespace {

// What a file says about one node, before any node exists. The initial values are what a missing
// key means, except that parsing moves the anchor default of a plain "Node" to 0, 0.
struct NodeDesc {
    std::string type = "Node", name, picture, particle, include;
    Vec2 pos, anchor{0.5f, 0.5f};
    bool hasAnchor = false, hasSize = false;
    Size size;
    float sx = 1, sy = 1, rotation = 0;
    bool visible = true, enabled = true;
    int opacity = 255, z = 0;
    float globalZ = 0;
    Color3B color;
    std::vector<NodeDesc> children;
};

struct Doc {
    bool ok = false;
    NodeDesc root;
    std::shared_ptr<TimelineData> timeline;
};

// Allocated once and never freed, so the map can still be used while other static objects are
// destroyed at exit.
std::unordered_map<std::string, std::shared_ptr<const Doc>>& cache() {
    static auto* c = new std::unordered_map<std::string, std::shared_ptr<const Doc>>;
    return *c;
}

// Numbers from a file may be anything JSON can write (1e300): held to what a float
// holds before they are narrowed, and whole numbers to their range before they are cast.
float f(json_t* v, float def) {
    if (!json_is_number(v)) return def;
    constexpr double kMax = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(json_number_value(v), -kMax, kMax));
}

int whole(json_t* v, int def, int lo, int hi) {
    if (!json_is_number(v)) return def;
    return clampedInt(json_number_value(v), lo, hi);  // truncated, as the loader always read them
}

// Reads two floats from one number or from an array. With defaults 1, 1, the number 2 gives 2, 2
// and [2, 3] gives 2, 3, while [2] changes nothing and returns false. An array element that is not
// a number keeps its default, yet the result is true.
bool pair(json_t* o, const char* key, float& a, float& b) {
    json_t* v = json_object_get(o, key);
    if (json_is_number(v)) {
        a = b = f(v, a);
        return true;
    }
    if (!json_is_array(v) || json_array_size(v) < 2) return false;
    a = f(json_array_get(v, 0), a);
    b = f(json_array_get(v, 1), b);
    return true;
}

std::string str(json_t* o, const char* key) {
    json_t* v = json_object_get(o, key);
    return json_is_string(v) ? json_string_value(v) : "";
}

// Deep trees come only from broken files; refuse them rather than recurse without end.
constexpr int kMaxDepth = 64;

// Fills d in place, leaving defaults where o has nothing usable. The root is depth 0, so levels
// down to 64 are read; a node below that stays in the tree as a default one without children.
void parseNode(json_t* o, NodeDesc& d, int depth) {
    if (!json_is_object(o) || depth > kMaxDepth) return;
    if (auto t = str(o, "type"); !t.empty()) d.type = t;
    d.name = str(o, "name");
    d.picture = str(o, "picture");
    d.particle = str(o, "file");
    d.include = str(o, "include");
    pair(o, "pos", d.pos.x, d.pos.y);
    // Needs the type read above, and must come before the anchor is read or it would wipe the
    // file's own value.
    if (d.type == "Node") d.anchor = {0, 0};
    d.hasAnchor = pair(o, "anchor", d.anchor.x, d.anchor.y);
    d.hasSize = pair(o, "size", d.size.width, d.size.height);
    pair(o, "scale", d.sx, d.sy);
    d.rotation = f(json_object_get(o, "rotation"), 0);
    if (json_t* v = json_object_get(o, "visible"); json_is_boolean(v)) d.visible = json_is_true(v);
    if (json_t* v = json_object_get(o, "enabled"); json_is_boolean(v)) d.enabled = json_is_true(v);
    d.opacity = whole(json_object_get(o, "opacity"), 255, 0, 255);
    d.z = whole(json_object_get(o, "z"), 0, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    d.globalZ = f(json_object_get(o, "globalZ"), 0);
    if (json_t* c = json_object_get(o, "color"); json_is_array(c) && json_array_size(c) == 3) {
        // Clamped before the cast, since converting an out-of-range float to a byte is undefined:
        // 300 becomes 255, -5 becomes 0.
        auto ch = [&](size_t i) { return static_cast<std::uint8_t>(std::clamp(f(json_array_get(c, i), 255), 0.f, 255.f)); };
        d.color = {ch(0), ch(1), ch(2)};
    }
    json_t* kids = json_object_get(o, "children");
    for (size_t i = 0; json_is_array(kids) && i < json_array_size(kids); ++i) {
        d.children.emplace_back();
        parseNode(json_array_get(kids, i), d.children.back(), depth + 1);
    }
}

// The Position returned for an unknown name is only a filler; callers must look at ok first.
Track::Prop propOf(const std::string& s, bool& ok) {
    static const std::pair<const char*, Track::Prop> table[] = {
        {"position", Track::Position}, {"scale", Track::Scale},     {"rotation", Track::Rotation},
        {"opacity", Track::Opacity},   {"visible", Track::Visible}, {"color", Track::Color},
        {"picture", Track::Picture}};
    for (auto& [name, p] : table)
        if (s == name) {
            ok = true;
            return p;
        }
    ok = false;
    return Track::Position;
}

void parseTimeline(json_t* root, TimelineData& t, const std::string& file) {
    t.fps = f(json_object_get(root, "fps"), 60);
    if (t.fps <= 0) t.fps = 60;
    json_t* anims = json_object_get(root, "animations");
    for (size_t i = 0; json_is_array(anims) && i < json_array_size(anims); ++i) {
        json_t* a = json_array_get(anims, i);
        Animation an;
        an.name = str(a, "name");
        an.from = f(json_object_get(a, "from"), 0);
        an.to = f(json_object_get(a, "to"), an.from);
        json_t* tracks = json_object_get(a, "tracks");
        for (size_t j = 0; json_is_array(tracks) && j < json_array_size(tracks); ++j) {
            json_t* tr = json_array_get(tracks, j);
            Track track;
            track.node = str(tr, "node");
            bool ok = false;
            track.prop = propOf(str(tr, "prop"), ok);
            if (!ok) {
                log("%s: animation %s has a track of unknown property \"%s\"", file.c_str(), an.name.c_str(),
                    str(tr, "prop").c_str());
                continue;
            }
            json_t* keys = json_object_get(tr, "keys");
            for (size_t k = 0; json_is_array(keys) && k < json_array_size(keys); ++k) {
                json_t* key = json_array_get(keys, k);
                if (!json_is_array(key) || json_array_size(key) < 2) continue;
                Keyframe kf;
                kf.frame = f(json_array_get(key, 0), 0);
                // Entries 1 to 3 land in v[0] to v[2] and later ones are ignored: [10, 5, 7] is
                // frame 10 with v[0] = 5 and v[1] = 7. A string goes to text instead.
                for (size_t m = 1; m < json_array_size(key) && m <= 3; ++m) {
                    json_t* v = json_array_get(key, m);
                    if (json_is_string(v))
                        kf.text = json_string_value(v);
                    else if (json_is_boolean(v))
                        kf.v[m - 1] = json_is_true(v) ? 1.f : 0.f;
                    else
                        kf.v[m - 1] = f(v, 0);
                }
                // One number scales both axes: [12, 1.5] becomes 1.5, 1.5.
                if (track.prop == Track::Scale && json_array_size(key) == 2) kf.v[1] = kf.v[0];
                track.keys.push_back(kf);
            }
            // Keys may be listed in any order; a stable sort lets two on the same frame keep the
            // file's order.
            std::stable_sort(track.keys.begin(), track.keys.end(),
                             [](const Keyframe& x, const Keyframe& y) { return x.frame < y.frame; });
            an.tracks.push_back(std::move(track));
        }
        t.animations.push_back(std::move(an));
    }
}

// Failures are cached too, so a missing or broken file is looked for once and then answered from
// memory until clearCache. Its timeline is set even then, which spares callers a null check.
std::shared_ptr<const Doc> load(const std::string& file) {
    if (auto it = cache().find(file); it != cache().end()) return it->second;
    auto doc = std::make_shared<Doc>();
    doc->timeline = std::make_shared<TimelineData>();
    doc->timeline->file = file;
    std::string path = FileUtils::instance().fullPathFor(file);
    if (!path.empty()) {
        std::string text = FileUtils::readFile(path);
        json_error_t err;
        json_t* root = json_loadb(text.data(), text.size(), 0, &err);
        if (!json_is_object(root)) {
            log("scene file %s is broken (line %d: %s); it shows nothing", file.c_str(), err.line, root ? "not an object" : err.text);
        } else {
            parseNode(json_object_get(root, "root"), doc->root, 0);
            parseTimeline(root, *doc->timeline, file);
            doc->ok = true;
        }
        json_decref(root);
    }
    cache()[file] = doc;
    return doc;
}

// A file that includes itself (or one that includes it) is cut where the include
// comes round again. What is left is a fan of includes without a cycle (ten of a file
// that has ten of another ...): the biggest screen has 118 nodes, so a file (with what
// it includes) past this many is broken, and the rest of it is left out. Every node
// costs each frame it is drawn, so the bound is kept near what screens hold.
constexpr int kMaxNodes = 2000;

// Shared by a whole createNode call, included files and all. The flag is set by the first refused
// request, so a tree of exactly 2000 nodes is not reported.
struct Budget {
    int left = kMaxNodes;
    bool exceeded = false;
    std::vector<std::string> including;  // the files on the way from the root to here
    bool take() {
        if (left <= 0) return !(exceeded = true);
        --left;
        return true;
    }
};

NodePtr build(const NodeDesc& d, int depth, Budget& budget);

void addChildren(Node& n, const NodeDesc& d, int depth, Budget& budget) {
    for (auto& c : d.children) {
        if (!budget.take()) return;
        // The z comes from the child's description, so for an include the including node's z
        // counts, not that of the included root.
        n.addChild(build(c, depth + 1, budget), c.z);
    }
}

void fill(Node& n, const NodeDesc& d, int depth, Budget& budget) {
    n.setName(d.name);
    n.setPosition(d.pos);
    n.setScale(d.sx, d.sy);
    n.setRotation(d.rotation);
    n.setVisible(d.visible);
    n.setOpacity(static_cast<std::uint8_t>(std::clamp(d.opacity, 0, 255)));
    n.setColor(d.color);
    n.setGlobalZOrder(d.globalZ);
    addChildren(n, d, depth, budget);
}

// Here depth runs on across included files, whereas parseNode starts from 0 in each, so a chain of
// includes also ends at kMaxDepth. An include refused for depth or as a cycle still gives a node
// of d's own type with d's own children.
NodePtr build(const NodeDesc& d, int depth, Budget& budget) {
    NodePtr n;
    const bool cycle =
        !d.include.empty() && std::find(budget.including.begin(), budget.including.end(), d.include) != budget.including.end();
    if (cycle) {
        log("scene file %s includes itself (through %s); that include is left out", budget.including.front().c_str(),
            d.include.c_str());
        Trace::instance().missing("nodes", d.include);
    }
    if (!d.include.empty() && !cycle && depth < kMaxDepth) {
        // A node made from another file (a character's skeleton placed in a scene).
        auto inc = load(d.include);
        budget.including.push_back(d.include);
        // Takes nothing from the budget: the include and the root of its file become one node,
        // which the caller has already counted.
        n = build(inc->root, depth + 1, budget);
        // Popped before this node's own children are added, so they may include the same file
        // again; repeats side by side are no cycle.
        budget.including.pop_back();
        // From here d is laid over the included root. Name, position, visibility and opacity
        // replace the root's even when d has only defaults, while a scale of 1, 1 counts as not
        // given.
        n->setName(d.name);
        n->setPosition(d.pos);
        if (d.hasAnchor) n->setAnchorPoint(d.anchor);  // one skeleton, placed by its feet or by its middle
        if (d.sx != 1 || d.sy != 1) n->setScale(d.sx, d.sy);
        n->setVisible(d.visible);
        n->setOpacity(static_cast<std::uint8_t>(std::clamp(d.opacity, 0, 255)));
        addChildren(*n, d, depth, budget);
        return n;
    }
    if (d.type == "Sprite") {
        auto s = Sprite::create(d.picture);
        n = s;
    } else if (d.type == "Button") {
        auto b = Button::create(d.picture);
        b->setEnabled(d.enabled);
        n = b;
    } else if (d.type == "Particle") {
        n = ParticleSystem::create(d.particle);
    } else {
        n = Node::create();
    }
    n->setAnchorPoint(d.anchor);
    if (d.hasSize) n->setContentSize(d.size);
    fill(*n, d, depth, budget);
    return n;
}

}  // namespace

NodePtr CSLoader::createNode(const std::string& file) {
    auto doc = load(file);
    if (!doc->ok) return Node::create();
    Budget budget;
    // Listed from the start, so a file that includes itself is caught at the first include.
    budget.including.push_back(file);
    budget.take();  // the root
    NodePtr root = build(doc->root, 0, budget);
    if (budget.exceeded) {
        log("scene file %s holds more than %d nodes (with what it includes); the rest is left out", file.c_str(),
            kMaxNodes);
        Trace::instance().missing("nodes", file);
    }
    return root;
}

TimelinePtr CSLoader::createTimeline(const std::string& file) {
    return std::make_shared<Timeline>(load(file)->timeline);
}

// A file that load could not read has an entry as well, and gives its empty timeline rather than
// nullptr.
std::shared_ptr<const TimelineData> CSLoader::parsedTimeline(const std::string& file) {
    auto it = cache().find(file);
    return it == cache().end() ? nullptr : it->second->timeline;
}

// Drops only the cache's own references; timeline data that someone still holds stays valid.
void CSLoader::clearCache() { cache().clear(); }

}  // namespace eng
