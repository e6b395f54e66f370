#include "hosts/sdl/Fingers.h"

#include <SDL.h>

#include "engine/base/Log.h"

int Fingers::find(std::int64_t sdlId) const {
    for (int i = 0; i < kMost; ++i)
        if (slots_[i].used && slots_[i].sdlId == sdlId) return i;
    return -1;
}

int Fingers::held() const {
    int n = 0;
    for (const Slot& s : slots_) n += s.used ? 1 : 0;
    return n;
}

bool Fingers::translate(const SDL_Event& e, const DisplayStretch& stretch, InputEvent& out) {
    if (e.type != SDL_FINGERDOWN && e.type != SDL_FINGERMOTION && e.type != SDL_FINGERUP) return false;
    // The mouse's presses also come as fingers when SDL is asked to; the host takes
    // the mouse's own events for those.
    if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return false;
    const std::int64_t id = e.tfinger.fingerId;
    const eng::Vec2 at = stretch.at(e.tfinger.x, e.tfinger.y);
    int slot = find(id);
    if (e.type == SDL_FINGERDOWN) {
        if (slot >= 0) {
            // Down twice without an up: the first touch is over for the game.
            slots_[slot].last = at;
            out = {InputEvent::Kind::Move, at, false, slot + 1};
            return true;
        }
        for (int i = 0; i < kMost && slot < 0; ++i)
            if (!slots_[i].used) slot = i;
        if (slot < 0) {
            eng::log("finger %lld is one more than %d held at once; it is not followed", static_cast<long long>(id),
                     kMost);
            return false;
        }
        slots_[slot] = {true, id, at};
        out = {InputEvent::Kind::Down, at, false, slot + 1};
        return true;
    }
    if (slot < 0) {
        // Only the lift says so: a stray move would say it every frame.
        if (e.type == SDL_FINGERUP)
            eng::log("finger %lld lifted without having touched; nothing to end", static_cast<long long>(id));
        return false;
    }
    slots_[slot].last = at;
    if (e.type == SDL_FINGERUP) {
        slots_[slot].used = false;
        out = {InputEvent::Kind::Up, at, false, slot + 1};
    } else {
        out = {InputEvent::Kind::Move, at, false, slot + 1};
    }
    return true;
}

int Fingers::cancelAll(std::array<InputEvent, kMost>& out) {
    int n = 0;
    for (int i = 0; i < kMost; ++i) {
        if (!slots_[i].used) continue;
        slots_[i].used = false;
        out[n++] = {InputEvent::Kind::Cancel, slots_[i].last, false, i + 1};
    }
    return n;
}
