#include "hosts/sdl/GameInput.h"

#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"

void GameInput::queue(const InputEvent& e) {
    // Only the same finger's moves merge: two fingers moving keep both their paths.
    if (e.kind == InputEvent::Kind::Move && !queue_.empty() && queue_.back().kind == InputEvent::Kind::Move &&
        queue_.back().finger == e.finger)
        queue_.back() = e;
    else
        queue_.push_back(e);
}

void GameInput::deliverNext() {
    if (queue_.empty()) return;
    const InputEvent e = queue_.front();
    queue_.pop_front();
    deliver(e);
}

void GameInput::deliver(const InputEvent& e) {
    // Noted before the game reacts: the node under the finger is the one the player saw.
    if (watcher_) watcher_(e);
    if (e.taken) {
        // Said in the trace for the mouse and a script alike, so a recording replays to the same lines.
        if (e.kind == InputEvent::Kind::Down)
            eng::log("touch at (%.1f, %.1f) went to the Android view over the game, not to the game",
                     static_cast<double>(e.at.x), static_cast<double>(e.at.y));
        return;
    }
    auto& events = eng::EventDispatcher::instance();
    switch (e.kind) {
        case InputEvent::Kind::Down:
            events.touchBegan(e.finger, e.at);
            break;
        case InputEvent::Kind::Move:
            events.touchMoved(e.finger, e.at);
            break;
        case InputEvent::Kind::Up:
            events.touchEnded(e.finger, e.at);
            break;
        case InputEvent::Kind::Cancel:
            events.touchCancelled(e.finger, e.at);
            break;
        case InputEvent::Kind::Back:
            events.keyReleased(eng::KeyCode::Back);
            break;
        case InputEvent::Kind::Backspace:
            events.keyReleased(eng::KeyCode::Backspace);
            break;
    }
}
