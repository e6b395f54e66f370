#include "hosts/desktop/ScriptPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"

namespace {

using Kind = ScriptCommand::Kind;

std::int64_t framesFor(double seconds) { return std::llround(seconds / eng::Clock::kFrame); }

std::string describe(eng::Vec2 p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.1f, %.1f)", p.x, p.y);
    return buf;
}

// The pixel at `share` of `size` pixels, held inside the frame (a script point may lie off it).
int pixelOf(float share, int size) {
    const float p = share * static_cast<float>(size);
    if (!(p > 0)) return 0;
    return p >= static_cast<float>(size - 1) ? size - 1 : static_cast<int>(p);
}

}  // namespace

ScriptPlayer::ScriptPlayer(InputScript script, const HostHooks& hooks, Shooter shoot)
    : script_(std::move(script)), hooks_(hooks), shoot_(std::move(shoot)) {}

ScriptPlayer::Status ScriptPlayer::feed() {
    if (failed_) return Status::Failed;
    for (;;) {
        if (!plan_.empty()) {
            Step s = std::move(plan_.front());
            plan_.pop_front();
            perform(s);
            return Status::Running;
        }
        if (waitFor_) {
            const ScriptCommand& c = *waitFor_;
            if (eng::Trace::instance().find(c.text, c.fields, waitFrom_) != eng::Trace::npos) {
                waitFor_ = nullptr;
                continue;
            }
            if (waited_ >= waitLimit_) {
                std::string what = c.text;
                for (auto& [k, v] : c.fields) what += " " + k + "=" + v;
                char secs[32];
                std::snprintf(secs, sizeof secs, "%g", c.seconds);
                fail(c, "no event '" + what + "' within " + secs + " s");
                return Status::Failed;
            }
            ++waited_;
            return Status::Running;
        }
        if (next_ >= script_.commands().size()) return Status::Finished;
        if (!start(script_.commands()[next_++])) return Status::Failed;
    }
}

void ScriptPlayer::idle(std::int64_t frames) {
    for (std::int64_t i = 0; i < frames; ++i) plan_.push_back({});
}

bool ScriptPlayer::start(const ScriptCommand& c) {
    eng::Vec2 from, to;
    switch (c.kind) {
        case Kind::Wait:
            idle(framesFor(c.seconds));
            return true;
        case Kind::Down:
            plan_.push_back({Step::Down, c.point, {}});
            return true;
        case Kind::Move:
            plan_.push_back({Step::Move, c.point, {}});
            return true;
        case Kind::Up:
            plan_.push_back({Step::Up, c.point, {}});
            return true;
        case Kind::Tap:
            from = c.point;
            if (!c.node.empty() && !locate(c, c.node, true, from)) return false;
            plan_.push_back({Step::Down, from, {}});
            plan_.push_back({Step::Up, from, {}});
            return true;
        case Kind::Hold: {
            if (!locate(c, c.node, true, from)) return false;
            plan_.push_back({Step::Down, from, {}});
            // The finger stays down for the whole time; the lift takes the last frame.
            idle(std::max<std::int64_t>(framesFor(c.seconds), 1) - 1);
            plan_.push_back({Step::Up, from, {}});
            return true;
        }
        case Kind::Drag:
        case Kind::Rub: {
            if (!locate(c, c.node, true, from) || !locate(c, c.target, false, to)) return false;
            plan_.push_back({Step::Down, from, {}});
            const int approach = c.kind == Kind::Drag ? c.count : 4;
            for (int i = 1; i <= approach; ++i) {
                const float k = static_cast<float>(i) / approach;
                eng::Vec2 p = i == approach ? to : from + (to - from) * k;
                plan_.push_back({Step::Move, p, {}});
            }
            eng::Vec2 last = to;
            if (c.kind == Kind::Rub) {
                for (int i = 0; i < c.count; ++i) {
                    last = i % 2 == 0 ? to + eng::Vec2(2, 2) : to;
                    plan_.push_back({Step::Move, last, {}});
                }
            }
            plan_.push_back({Step::Up, last, {}});
            return true;
        }
        case Kind::KeyBack:
            plan_.push_back({Step::KeyBack, {}, {}});
            return true;
        case Kind::Native:
            if (!hooks_.native) return fail(c, "no native side");
            plan_.push_back({Step::Native, {}, c.text});
            return true;
        case Kind::WaitFor:
            waitFor_ = &c;
            waitFrom_ = eng::Trace::instance().events().size();
            waited_ = 0;
            waitLimit_ = framesFor(c.seconds);
            return true;
        case Kind::Shot: {
            std::string why = "there is no screen to shoot";
            if (!shoot_ || !shoot_(c.text, why)) return fail(c, "cannot save shot " + c.text + ": " + why);
            return true;
        }
    }
    return fail(c, "unknown command");
}

bool ScriptPlayer::locate(const ScriptCommand& c, const std::string& path, bool touched, eng::Vec2& at) {
    const eng::Node* node = eng::Director::instance().getRunningScene();
    std::size_t begin = 0;
    while (node && begin <= path.size()) {
        std::size_t end = path.find('/', begin);
        if (end == std::string::npos) end = path.size();
        node = node->findDescendant(path.substr(begin, end - begin));
        begin = end + 1;
    }
    if (!node) return fail(c, "no node @" + path + " on the screen");
    const eng::Size s = node->getContentSize();
    const eng::Rect box = node->getNodeToWorldTransform().applyRect(eng::Rect(0, 0, s.width, s.height));
    at = {box.midX(), box.midY()};
    const eng::Size screen = eng::Director::instance().getVisibleSize();
    if (!eng::Rect(0, 0, screen.width, screen.height).containsPoint(at))
        return fail(c, "node @" + path + " is off the screen at " + describe(at));
    if (touched && !node->isVisibleInTree()) return fail(c, "node @" + path + " is hidden");
    return true;
}

bool ScriptPlayer::fail(const ScriptCommand& c, const std::string& why) {
    failed_ = true;
    plan_.clear();
    error_ = script_.file() + ":" + std::to_string(c.line) + ": " + why;
    return false;
}

bool ScriptPlayer::takenAboveTheGame(const Step& s) {
    if (s.kind != Step::Down) {
        const bool taken = touchTaken_;
        if (s.kind == Step::Up) touchTaken_ = false;
        return taken;
    }
    if (!hooks_.pointer) return false;
    // The views above are laid out in the frame's pixels; the script speaks design points.
    const eng::Size design = eng::Director::instance().getVisibleSize();
    const eng::GLView* view = eng::Director::instance().getOpenGLView();
    const eng::Size frame = view ? view->getFrameSize() : design;
    const int w = std::max(1, static_cast<int>(frame.width)), h = std::max(1, static_cast<int>(frame.height));
    const int x = pixelOf(s.at.x / std::max(design.width, 1.0f), w);
    const int y = pixelOf((design.height - s.at.y) / std::max(design.height, 1.0f), h);
    touchTaken_ = hooks_.pointer(x, y, w, h);
    if (touchTaken_)
        eng::log("script touch at %s went to the Android view over the game, not to the game", describe(s.at).c_str());
    return touchTaken_;
}

void ScriptPlayer::perform(const Step& s) {
    if ((s.kind == Step::Down || s.kind == Step::Move || s.kind == Step::Up) && takenAboveTheGame(s)) return;
    auto& events = eng::EventDispatcher::instance();
    switch (s.kind) {
        case Step::Idle:
            break;
        case Step::Down:
            events.touchBegan(0, s.at);
            break;
        case Step::Move:
            events.touchMoved(0, s.at);
            break;
        case Step::Up:
            events.touchEnded(0, s.at);
            break;
        case Step::KeyBack:
            events.keyReleased(eng::KeyCode::Back);
            break;
        case Step::Native:
            if (hooks_.native) hooks_.native(s.text);
            break;
    }
}
