#include "hosts/desktop/Monkey.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/nodes/Button.h"
#include "engine/nodes/MenuItemImage.h"
#include "engine/nodes/Node.h"
#include "hosts/desktop/ScriptWriter.h"

namespace {

constexpr float kWidth = 960, kHeight = 640;

// What is drawn last lies on top: a popup or dialog over a busy screen. A share of
// the aims goes to the last few of them, so the monkey also answers dialogs.
constexpr std::uint64_t kOnTop = 8, kOnTopShare = 3;

// How many times more often a node that moves is aimed at.
constexpr std::size_t kMovingWeight = 3;

// Smaller than this a finger cannot aim at it; larger than this share of the
// screen it is a backdrop, which any point hits anyway.
constexpr float kSmallest = 6;
constexpr float kBackdropShare = 0.8f;

// A gesture's kind, by its share of all gestures (out of 100).
enum class Kind { Tap, Drag, Rub, Hold, AnyTap, OffScreen, Back, Burst, Pause, LongPause, TwoFingers, Phone };
struct Share {
    Kind kind;
    int weight;
};
constexpr Share kShares[] = {
    {Kind::Tap, 36},      {Kind::Drag, 14},   {Kind::Rub, 8},   {Kind::Hold, 6},  {Kind::AnyTap, 10},
    {Kind::OffScreen, 4}, {Kind::Back, 2},    {Kind::Burst, 4}, {Kind::Pause, 9}, {Kind::LongPause, 3},
    {Kind::TwoFingers, 2}, {Kind::Phone, 2},
};

// What a phone does to a running game now and then, each line a script's.
constexpr const char* kPhoneEvents[] = {"low-memory", "device-reset", "display 1280 720", "display 2400 1080",
                                        "display 960 640"};
// Wall seconds away: a glance at a message, a call, an evening.
constexpr const char* kAway[] = {"foreground 0.5", "foreground 3", "foreground 1800"};

void collect(const eng::Node* n, std::vector<eng::Vec2>& out) {
    for (const auto& child : n->getChildren()) {
        const eng::Node* c = child.get();
        if (!c->isVisible()) continue;  // nothing below a hidden node shows either
        const eng::Size s = c->getContentSize();
        if (s.width > 0 && s.height > 0 && c->getDisplayedOpacity() > 0) {
            const eng::Rect box = c->getNodeToWorldTransform().applyRect(eng::Rect(0, 0, s.width, s.height));
            const eng::Vec2 mid(std::round(box.midX()), std::round(box.midY()));
            const bool aimable = box.size.width >= kSmallest && box.size.height >= kSmallest;
            const bool backdrop = box.size.width * box.size.height > kBackdropShare * kWidth * kHeight;
            const bool onScreen = mid.x >= 0 && mid.x < kWidth && mid.y >= 0 && mid.y < kHeight;
            if (aimable && !backdrop && onScreen) {
                out.push_back(mid);
                // Buttons and menu items are what a player presses most; a node that moves
                // (a shaking button, a pointing hand, a pulsing tool) is what a step announces.
                if (dynamic_cast<const eng::Button*>(c) || dynamic_cast<const eng::MenuItemImage*>(c))
                    out.push_back(mid);
                if (c->getNumberOfRunningActions() > 0) out.insert(out.end(), kMovingWeight, mid);
            }
        }
        collect(c, out);
    }
}

}  // namespace

Monkey::Monkey(std::uint64_t seed) : state_(seed) {}

std::uint64_t Monkey::below(std::uint64_t n) {
    state_ += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return n ? z % n : 0;
}

std::vector<eng::Vec2> Monkey::targets(const eng::Node* scene) {
    std::vector<eng::Vec2> out;
    if (scene) collect(scene, out);
    return out;
}

std::string Monkey::next(const eng::Node* scene) {
    while (lines_.empty()) gesture(scene);
    std::string line = std::move(lines_.front());
    lines_.pop_front();
    return line;
}

eng::Vec2 Monkey::anyPoint() {
    return {static_cast<float>(below(static_cast<std::uint64_t>(kWidth))),
            static_cast<float>(below(static_cast<std::uint64_t>(kHeight)))};
}

eng::Vec2 Monkey::pick(const std::vector<eng::Vec2>& targets) {
    if (targets.empty()) return anyPoint();
    if (targets.size() > kOnTop && below(kOnTopShare) == 0) return targets[targets.size() - 1 - below(kOnTop)];
    return targets[below(targets.size())];
}

void Monkey::stroke(eng::Vec2 from, eng::Vec2 to, int moves) {
    lines_.push_back(ScriptWriter::down(from));
    for (int i = 1; i <= moves; ++i) {
        const float k = static_cast<float>(i) / static_cast<float>(moves);
        const eng::Vec2 p = from + (to - from) * k;
        lines_.push_back(ScriptWriter::move({std::round(p.x), std::round(p.y)}));
    }
}

void Monkey::pause(std::int64_t frames) {
    if (frames > 0) lines_.push_back(ScriptWriter::wait(frames));
}

void Monkey::gesture(const eng::Node* scene) {
    int roll = static_cast<int>(below(100));
    Kind kind = Kind::Pause;
    for (const Share& s : kShares) {
        if (roll < s.weight) {
            kind = s.kind;
            break;
        }
        roll -= s.weight;
    }
    const std::vector<eng::Vec2> aims = targets(scene);
    switch (kind) {
        case Kind::Tap:
            lines_.push_back(ScriptWriter::tap(pick(aims)));
            break;
        case Kind::AnyTap:
            lines_.push_back(ScriptWriter::tap(anyPoint()));
            break;
        case Kind::Burst:
            // Two presses in two frames: the second lands while the first still plays.
            lines_.push_back(ScriptWriter::tap(pick(aims)));
            lines_.push_back(ScriptWriter::tap(pick(aims)));
            break;
        case Kind::Drag: {
            const eng::Vec2 to = below(4) == 0 ? anyPoint() : pick(aims);
            stroke(pick(aims), to, 3 + static_cast<int>(below(10)));
            lines_.push_back(ScriptWriter::up(to));
            break;
        }
        case Kind::Rub: {
            // A tool carried to a target and rubbed there, as the chapters want it.
            const eng::Vec2 to = pick(aims);
            stroke(pick(aims), to, 4);
            const int rubs = 10 + static_cast<int>(below(50));
            const float reach = 3 + static_cast<float>(below(20));
            eng::Vec2 last = to;
            for (int i = 0; i < rubs; ++i) {
                last = i % 2 == 0 ? to + eng::Vec2(reach, reach * 0.5f) : to - eng::Vec2(reach * 0.5f, reach);
                last = {std::round(last.x), std::round(last.y)};
                lines_.push_back(ScriptWriter::move(last));
            }
            lines_.push_back(ScriptWriter::up(last));
            break;
        }
        case Kind::Hold: {
            const eng::Vec2 at = pick(aims);
            lines_.push_back(ScriptWriter::down(at));
            pause(5 + static_cast<std::int64_t>(below(70)));
            lines_.push_back(ScriptWriter::up(at));
            break;
        }
        case Kind::OffScreen: {
            // A finger that slides off the edge and lifts there.
            const eng::Vec2 from = pick(aims);
            const float x = below(2) ? kWidth + 40 : -40, y = static_cast<float>(below(800)) - 80;
            stroke(from, {x, y}, 4 + static_cast<int>(below(6)));
            lines_.push_back(ScriptWriter::up({x, y}));
            break;
        }
        case Kind::Back:
            lines_.push_back(ScriptWriter::keyBack());
            break;
        case Kind::Pause:
            pause(3 + static_cast<std::int64_t>(below(120)));
            break;
        case Kind::LongPause:
            pause(150 + static_cast<std::int64_t>(below(300)));
            break;
        case Kind::TwoFingers: {
            // A drag by a phone's finger with another one tapping somewhere meanwhile.
            const eng::Vec2 from = pick(aims), to = pick(aims), other = pick(aims);
            const int moves = 3 + static_cast<int>(below(8));
            lines_.push_back(ScriptWriter::finger("down", 1, from));
            for (int i = 1; i <= moves; ++i) {
                const float k = static_cast<float>(i) / static_cast<float>(moves);
                const eng::Vec2 p = from + (to - from) * k;
                lines_.push_back(ScriptWriter::finger("move", 1, {std::round(p.x), std::round(p.y)}));
                if (i == moves / 2) {
                    lines_.push_back(ScriptWriter::finger("down", 2, other));
                    lines_.push_back(ScriptWriter::finger("up", 2, other));
                }
            }
            lines_.push_back(ScriptWriter::finger("up", 1, to));
            break;
        }
        case Kind::Phone:
            if (below(2)) {
                lines_.push_back(kPhoneEvents[below(std::size(kPhoneEvents))]);
                break;
            }
            // Away and back, now and then with a finger that lands while away.
            lines_.push_back("background");
            if (below(3) == 0) lines_.push_back(ScriptWriter::tap(pick(aims)));
            lines_.push_back(kAway[below(std::size(kAway))]);
            break;
    }
    // Most gestures follow one another at once, others after a breath.
    if (below(2)) pause(1 + static_cast<std::int64_t>(below(15)));
}
