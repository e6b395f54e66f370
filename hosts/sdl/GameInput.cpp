#include "hosts/sdl/GameInput.h"

#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"

void GameInput::queue(const InputEvent& e) {
    // A move merges into the same finger's move still waiting when only other fingers'
    // touches came after it (a key keeps the order): fingers moving together at the
    // glass's rate, many times the game's, leave one move each, and the queue never grows.
    if (e.kind == InputEvent::Kind::Move) {
        for (auto it = queue_.rbegin(); it != queue_.rend(); ++it) {
            if (!it->isTouch()) break;
            if (it->finger != e.finger) continue;
            if (it->kind == InputEvent::Kind::Move) {
                *it = e;
                return;
            }
            break;
        }
    }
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
