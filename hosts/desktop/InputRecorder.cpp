#include "hosts/desktop/InputRecorder.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/base/Clock.h"
#include "engine/nodes/Node.h"
#include "engine/platform/Director.h"
#include "hosts/sdl/AtomicFile.h"
#include "hosts/desktop/DrawnNodes.h"
#include "hosts/desktop/NodePath.h"

namespace {

// Names a script line can carry as a path element: no blanks or quotes (they split
// or join words), and nothing NodePath would read as a place or a picture.
bool writableName(const std::string& name) {
    if (name.empty() || name[0] == '#' || name[0] == '[') return false;
    for (char ch : name)
        if (ch == '/' || ch == '"' || static_cast<unsigned char>(ch) <= ' ') return false;
    return true;
}

// The shortest path that finds `node` again: its name, then its named ancestors before it.
std::string pathTo(const eng::Node* scene, const eng::Node* node) {
    std::string path = node->getName();
    for (const eng::Node* up = node;;) {
        NodePath way;
        std::string why;
        if (NodePath::parse(path, way, why) && way.find(scene) == node) return path;
        do up = up->getParent();
        while (up && up != scene && !writableName(up->getName()));
        if (!up || up == scene) return {};
        path = up->getName() + "/" + path;
    }
}

// "0.4667": seconds that the player turns back into exactly `frames` frames.
std::string seconds(std::uint64_t frames) {
    const double s = static_cast<double>(frames) * eng::Clock::kFrame;
    char buf[40];
    for (int digits = 4; digits <= 12; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*f", digits, s);
        if (std::llround(std::strtod(buf, nullptr) / eng::Clock::kFrame) == static_cast<long long>(frames)) break;
    }
    std::string out = buf;
    while (out.back() == '0') out.pop_back();
    if (out.back() == '.') out.pop_back();
    return out;
}

// A coordinate as short as it can be written and still read back as the same float.
std::string coordinate(float v) {
    char buf[64];
    for (int digits = 0; digits <= 6; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*f", digits, static_cast<double>(v));
        if (std::strtof(buf, nullptr) == v) return buf;
    }
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

}  // namespace

InputRecorder::InputRecorder(std::string header) : header_(std::move(header)) {}

std::string InputRecorder::point(eng::Vec2 p) { return coordinate(p.x) + " " + coordinate(p.y); }

std::string InputRecorder::pathAt(const eng::Node* scene, eng::Vec2 p) {
    if (!scene) return {};
    const DrawnNodes drawn = DrawnNodes::of(scene);
    const eng::Node* top = drawn.pictureAt(p);
    const eng::Size screen = eng::Director::instance().getVisibleSize();
    for (const eng::Node* n = top; n && n != scene; n = n->getParent()) {
        if (!writableName(n->getName())) continue;
        const DrawnNodes::Entry* entry = drawn.find(n);
        if (!entry || !n->isVisibleInTree()) continue;
        // The player finds the node by its centre, which must be on the screen.
        const eng::Vec2 centre{entry->box.midX(), entry->box.midY()};
        if (!eng::Rect(0, 0, screen.width, screen.height).containsPoint(centre)) continue;
        // Played back, centre + offset must come out as this very point, to the bit.
        const eng::Vec2 offset = p - centre;
        if (!(centre + offset == p)) continue;
        std::string path = pathTo(scene, n);
        if (path.empty()) continue;
        if (offset.x != 0 || offset.y != 0) path += " " + point(offset);
        return path;
    }
    return {};
}

void InputRecorder::wait(std::uint64_t frame, std::string& out) const {
    // The command before took its last frame; this one takes `frame`.
    const std::uint64_t gap = last_ ? (frame > *last_ ? frame - *last_ - 1 : 0) : frame;
    if (gap > 0) out += "wait " + seconds(gap) + "\n";
}

void InputRecorder::line(std::uint64_t frame, const std::string& text) {
    wait(frame, body_);
    body_ += text + "\n";
    last_ = frame;
    changed_ = true;
}

void InputRecorder::record(const InputEvent& e, std::uint64_t frame, const eng::Node* scene) {
    using Kind = InputEvent::Kind;
    // A press still open is written as a plain touch once anything but its lift follows.
    auto openPress = [this] {
        if (!press_) return;
        const Press p = *press_;
        press_.reset();
        line(p.frame, "down " + point(p.at));
    };
    if (e.finger != 0 && e.isTouch()) {
        // A phone's other fingers are written as they came: a tap by path is the first finger's.
        openPress();
        const char* phase = e.kind == Kind::Down ? "down" : e.kind == Kind::Move ? "move" : "up";
        line(frame, std::string("finger ") + phase + " " + std::to_string(e.finger) + " " + point(e.at) +
                        (e.kind == Kind::Cancel ? "  # cancelled: the app went away" : ""));
        return;
    }
    switch (e.kind) {
        case Kind::Down:
            openPress();
            press_ = Press{frame, e.at, e.taken ? std::string() : pathAt(scene, e.at), e.taken};
            changed_ = true;
            break;
        case Kind::Move:
            openPress();
            line(frame, "move " + point(e.at));
            break;
        case Kind::Up:
            if (press_ && frame > press_->frame) {
                const Press p = *press_;
                press_.reset();
                const std::uint64_t held = frame - p.frame;
                if (!p.path.empty()) {
                    // "PATH" or "PATH DX DY": hold takes its seconds between them.
                    const std::size_t blank = p.path.find(' ');
                    const std::string path = p.path.substr(0, blank);
                    const std::string offset = blank == std::string::npos ? "" : p.path.substr(blank);
                    const std::string where = "  # at " + point(p.at);
                    line(p.frame, (held == 1 ? "tap @" + path : "hold @" + path + " " + seconds(held)) + offset + where);
                    last_ = frame;
                    break;
                }
                if (held == 1 && p.at == e.at) {
                    line(p.frame, "tap " + point(p.at));
                    last_ = frame;
                    break;
                }
                press_ = p;
            }
            openPress();
            line(frame, "up " + point(e.at));
            break;
        case Kind::Cancel:
            openPress();
            // Scripts lift; the game saw the touch cancelled, which most screens treat alike.
            line(frame, "up " + point(e.at) + "  # cancelled: the window lost the pointer");
            break;
        case Kind::Back:
            openPress();
            line(frame, "key back");
            break;
        case Kind::Backspace:
            // Not a key of the phone's, so scripts have no word for it; it takes no frame of the script.
            body_ += "# backspace pressed here (not played back)\n";
            changed_ = true;
            break;
    }
}

void InputRecorder::recordPlatform(const std::string& text, std::uint64_t frame) {
    if (press_) {
        const Press p = *press_;
        press_.reset();
        line(p.frame, "down " + point(p.at));
    }
    line(frame, text);
}

void InputRecorder::recordNative(const std::string& text, std::uint64_t frame) {
    if (press_) {
        const Press p = *press_;
        press_.reset();
        line(p.frame, "down " + point(p.at));
    }
    line(frame, "native " + text);
}

std::string InputRecorder::script(std::uint64_t end) const {
    InputRecorder copy = *this;
    if (copy.press_) {
        const Press p = *copy.press_;
        copy.press_.reset();
        copy.line(p.frame, "down " + point(p.at) + "  # still pressed when the session ended");
    }
    std::string out = header_ + copy.body_;
    // The frames after the last event play too, so the replay's trace runs as long.
    if (!copy.last_ || end > *copy.last_ + 1) copy.wait(end, out);
    return out;
}

bool InputRecorder::save(const std::string& file, std::uint64_t end, std::string& why, AtomicFile::Sync sync) const {
    std::error_code ec;
    if (auto parent = std::filesystem::path(file).parent_path(); !parent.empty())
        std::filesystem::create_directories(parent, ec);
    if (!AtomicFile::write(file, script(end), why, sync)) return false;
    changed_ = false;
    return true;
}
