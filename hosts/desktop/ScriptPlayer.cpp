/*
 * Plays an input script one frame at a time. Calling feed() is what moves it on: each call that
 * returns Running has used up one frame, either by performing one planned step, by counting one
 * idle frame or by waiting for an event. Starting a command goes through its verb, which calls
 * back into the player to queue steps in plan_, to set waitFor_ or to act at once. Steps then
 * leave through perform(), either to the host's hooks or to the engine's event dispatcher. A
 * failure is final: it records one error, empties the plan, and later feeds return Failed.
 */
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
#include "hosts/desktop/NodePath.h"
#include "hosts/desktop/NodeTreeDump.h"
#include "hosts/desktop/ScriptVerb.h"

namespace {

std::string describe(eng::Vec2 p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.1f, %.1f)", p.x, p.y);
    return buf;
}

// The pixel at `share` of `size` pixels, held inside the frame (a script point may lie off it).
int pixelOf(float share, int size) {
    // The test is written negated so that a NaN share lands on 0 together with negative ones. With
    // size 960, a share of 0.5 gives 480, and a share of 1 would give 960, one past the end, so it
    // becomes 959.
    const float p = share * static_cast<float>(size);
    if (!(p > 0)) return 0;
    return p >= static_cast<float>(size - 1) ? size - 1 : static_cast<int>(p);
}

}  // namespace

ScriptPlayer::ScriptPlayer(InputScript script, const HostHooks& hooks, Shooter shoot)
    : script_(std::move(script)), hooks_(hooks), shoot_(std::move(shoot)) {}

std::int64_t ScriptPlayer::framesFor(double seconds) {
    // Times are checked when the script is read (finite, 0 to a day); this keeps a
    // stray value from ever overflowing the count.
    if (!(seconds > 0)) return 0;
    // Rounds to the nearest whole frame, so a time under half a frame becomes 0 and idle() then
    // queues nothing for it.
    return std::llround(std::min(seconds, 1e9) / eng::Clock::kFrame);
}

// Loops until something costs a frame. The order matters: planned steps go first, then a pending
// waitfor, and only then is the next command started, so a command never begins before the one
// ahead of it is done.
ScriptPlayer::Status ScriptPlayer::feed() {
    if (failed_) return Status::Failed;
    for (;;) {
        if (!plan_.empty()) {
            Step& s = plan_.front();
            if (s.kind == Step::Idle) {
                if (s.frames <= 0) {
                    plan_.pop_front();
                    continue;
                }
                if (--s.frames == 0) plan_.pop_front();
                return Status::Running;
            }
            // Taken out of the queue before it is performed, because the pop destroys the element
            // that s refers to.
            Step step = std::move(s);
            plan_.pop_front();
            perform(step);
            return Status::Running;
        }
        if (waitFor_) {
            const ScriptCommand& c = *waitFor_;
            // The trace is searched before the limit is tested, so a waitfor of 0 seconds still
            // gets one look, and a limit of 3 frames gets four looks with three Running results
            // between them.
            if (auto i = eng::Trace::instance().find(c.text, c.fields, waitFrom_); i != eng::Trace::npos) {
                waitFor_ = nullptr;
                thisFrom_ = i + 1;  // the next waitfor looks past what this one found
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
        if (next_ < script_.commands().size()) {
            // A command that plans no step and waits for nothing costs no frame: the loop goes
            // straight on to the next one in the same call.
            if (!start(script_.commands()[next_++])) return Status::Failed;
            continue;
        }
        if (!source_) return Status::Finished;
        ScriptCommand more;
        // Asked only once the script's own commands are used up. Finished is not remembered, so a
        // later feed asks the source again and goes on if it then has a command.
        if (!source_(more)) return Status::Finished;
        // waitFor_ may point at fed_. Replacing it is sound here because this line is reached only
        // with no waitfor pending.
        fed_ = std::move(more);
        if (!start(fed_)) return Status::Failed;
    }
}

// Shifts the trace marks before the verb runs: lastFrom_ becomes where the previous command began
// and thisFrom_ where this one does. The first command has no predecessor, so events recorded
// before it are not matched.
bool ScriptPlayer::start(const ScriptCommand& c) {
    const std::size_t now = eng::Trace::instance().recorded();
    lastFrom_ = started_ ? thisFrom_ : now;
    thisFrom_ = now;
    started_ = true;
    if (!c.verb) return fail(c, "unknown command");
    return c.verb->play(*this, c);
}

std::size_t ScriptPlayer::oldestNeeded() const {
    if (!started_) return 0;
    // Only a waitfor reads the trace: the one waiting now from where it looks, the
    // next command if it is one from where the command playing now began.
    if (waitFor_) return waitFrom_;
    const auto& commands = script_.commands();
    if (next_ < commands.size() && commands[next_].name() == "waitfor") return thisFrom_;
    return eng::Trace::instance().recorded();
}

void ScriptPlayer::touch(Touch phase, eng::Vec2 at) {
    const Step::Kind kind = phase == Touch::Down ? Step::Down : phase == Touch::Move ? Step::Move : Step::Up;
    plan_.push_back({kind, at, {}, 1});
}

void ScriptPlayer::idle(std::int64_t frames) {
    if (frames > 0) plan_.push_back({Step::Idle, {}, {}, frames});
}

void ScriptPlayer::keyBack() { plan_.push_back({Step::KeyBack, {}, {}, 1}); }

void ScriptPlayer::finger(int id, Touch phase, eng::Vec2 at) {
    const Step::Kind kind = phase == Touch::Down ? Step::Down : phase == Touch::Move ? Step::Move : Step::Up;
    Step s{kind, at, {}, 1};
    s.finger = id;
    plan_.push_back(s);
}

bool ScriptPlayer::platform(const ScriptCommand& c, const SDL_Event& e, double awaySeconds) {
    if (!hooks_.platform) return fail(c, "no platform layer to hand '" + std::string(c.name()) + "' to");
    Step s{Step::Platform, {}, {}, 1};
    s.event = e;
    s.away = awaySeconds;
    plan_.push_back(s);
    return true;
}

bool ScriptPlayer::native(const ScriptCommand& c) {
    if (!hooks_.native) return fail(c, "no native side");
    plan_.push_back({Step::Native, {}, c.text, 1});
    return true;
}

// Looks from the start of the previous command, so an event that command already caused still
// counts. If a tap began at trace index 10, recorded its event at 12, and this waitfor starts at
// 15, the search runs from 10, finds 12 and leaves thisFrom_ at 13. The command is kept by
// pointer, so it must stay in place until the wait ends.
void ScriptPlayer::awaitEvent(const ScriptCommand& c) {
    waitFor_ = &c;
    waitFrom_ = lastFrom_;
    thisFrom_ = lastFrom_;
    waited_ = 0;
    waitLimit_ = framesFor(c.seconds);
}

// Runs at once instead of being queued. The default reason stands when no shooter was given, since
// the call that could replace it is then skipped.
bool ScriptPlayer::shoot(const ScriptCommand& c) {
    std::string why = "there is no screen to shoot";
    if (!shoot_ || !shoot_(c.text, why)) return fail(c, "cannot save shot " + c.text + ": " + why);
    return true;
}

bool ScriptPlayer::dump(const ScriptCommand& c) {
    const eng::Node* scene = sceneOnScreen();
    if (!scene) return fail(c, "there is no scene to dump");
    std::string why;
    if (!NodeTreeDump::write(*scene, c.text, why)) return fail(c, "cannot write dump " + c.text + ": " + why);
    return true;
}

const eng::Node* ScriptPlayer::sceneOnScreen() { return eng::Director::instance().getDrawnScene(); }

// Aims at the centre of the node's box after its world transform, so a scaled or moved node is hit
// where it appears. The point is already written when the screen or visibility check fails, so it
// counts only when the result is true. A hidden node is refused only if it is to be touched.
bool ScriptPlayer::locate(const ScriptCommand& c, const std::string& path, bool touched, eng::Vec2& at) {
    NodePath way;
    std::string why;
    if (!NodePath::parse(path, way, why)) return fail(c, "@" + path + ": " + why);
    const eng::Node* node = way.find(sceneOnScreen());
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

// Returns false in every case, so callers can report and leave in one statement. Clearing the plan
// keeps steps the failing command had already queued from being played.
bool ScriptPlayer::fail(const ScriptCommand& c, const std::string& why) {
    failed_ = true;
    plan_.clear();
    error_ = script_.file() + ":" + std::to_string(c.line) + ": " + why;
    return false;
}

// Asks the pointer hook only on a press; moves and the release reuse that answer, so one gesture
// is not split between the views above and the game. The release clears it after reading.
bool ScriptPlayer::takenAboveTheGame(const Step& s) {
    // Each finger is taken or not as its own press was.
    bool& touchTaken = s.finger == 0 ? touchTaken_ : fingerTaken_[s.finger];
    if (s.kind != Step::Down) {
        const bool taken = touchTaken;
        if (s.kind == Step::Up) touchTaken = false;
        return taken;
    }
    if (!hooks_.pointer) return false;
    // The views above are laid out in the frame's pixels; the script speaks design points.
    const eng::Size design = eng::Director::instance().getVisibleSize();
    const eng::GLView* view = eng::Director::instance().getOpenGLView();
    const eng::Size frame = view ? view->getFrameSize() : design;
    const int w = std::max(1, static_cast<int>(frame.width)), h = std::max(1, static_cast<int>(frame.height));
    const int x = pixelOf(s.at.x / std::max(design.width, 1.0f), w);
    // Design points count y upwards and pixels count it downwards, hence the flip. For a 960 x 640
    // design in a 1920 x 1280 frame, the point (240, 160) becomes pixel (480, 960).
    const int y = pixelOf((design.height - s.at.y) / std::max(design.height, 1.0f), h);
    touchTaken = hooks_.pointer(x, y, w, h);
    // Through the host's way in, that says it, for the window's touches alike.
    if (touchTaken && !hooks_.input)
        eng::log("script touch at %s went to the Android view over the game, not to the game", describe(s.at).c_str());
    return touchTaken;
}

void ScriptPlayer::perform(const Step& s) {
    if (s.kind == Step::Platform) {
        if (hooks_.platform) hooks_.platform(s.event, s.away);
        return;
    }
    const bool touch = s.kind == Step::Down || s.kind == Step::Move || s.kind == Step::Up;
    const bool taken = touch && takenAboveTheGame(s);
    if (hooks_.input && (touch || s.kind == Step::KeyBack)) {
        using Kind = InputEvent::Kind;
        const Kind kind = s.kind == Step::Down ? Kind::Down
                          : s.kind == Step::Move ? Kind::Move
                          : s.kind == Step::Up   ? Kind::Up
                                                 : Kind::Back;
        // With an input hook, taken touches are handed over too, marked as taken, and neither
        // inputSeen_ nor the dispatcher is called from here. Without one, a taken touch is dropped
        // just below.
        hooks_.input(InputEvent{kind, s.at, taken, s.finger});
        return;
    }
    if (taken) return;
    auto& events = eng::EventDispatcher::instance();
    // The watch follows one finger: a phone's others are their own touches.
    if (inputSeen_ && s.kind != Step::Idle && s.kind != Step::Native && s.finger == 0)
        inputSeen_(s.kind == Step::Down   ? Input::Down
                   : s.kind == Step::Move ? Input::Move
                   : s.kind == Step::Up   ? Input::Up
                                          : Input::Back);
    switch (s.kind) {
        case Step::Idle:
            break;
        case Step::Down:
            events.touchBegan(s.finger, s.at);
            break;
        case Step::Move:
            events.touchMoved(s.finger, s.at);
            break;
        case Step::Up:
            events.touchEnded(s.finger, s.at);
            break;
        case Step::KeyBack:
            events.keyReleased(eng::KeyCode::Back);
            break;
        case Step::Native:
            if (hooks_.native) hooks_.native(s.text);
            break;
        case Step::Platform:
            break;
    }
}
