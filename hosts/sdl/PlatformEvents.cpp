/*
 * Turns SDL events into game input and lifecycle calls. Touches and the back key are queued for
 * the frame loop's steps to deliver, while app, memory, device and window events act on the
 * lifecycle at once. Leaving and returning are paired through the lifecycle's away state.
 */
#include "hosts/sdl/PlatformEvents.h"

#include <SDL.h>

#include "engine/platform/Director.h"
#include "hosts/sdl/GameInput.h"
#include "hosts/sdl/Lifecycle.h"

PlatformEvents::PlatformEvents(GameInput& input, Lifecycle& lifecycle, WallClock wall)
    : input_(input), lifecycle_(lifecycle), wall_(std::move(wall)) {}

void PlatformEvents::goAway() {
    if (lifecycle_.away()) return;
    // Ended in the frame the app left, so no drag waits for a lift that never comes.
    std::array<InputEvent, Fingers::kMost> cancelled;
    const int n = fingers_.cancelAll(cancelled);
    // Delivered directly, not queued: the frame loop takes nothing from the queue while the app is
    // away.
    for (int i = 0; i < n; ++i) input_.deliver(cancelled[i]);
    wentAway_ = wall_ ? wall_() : 0;
    lifecycle_.background();
}

void PlatformEvents::comeBack() {
    // Left at 12.0 s and back at 45.5 s hands on 33.5; a second foreground event finds the app no
    // longer away and does nothing.
    if (lifecycle_.away()) lifecycle_.foreground(wall_ ? wall_() - wentAway_ : 0);
}

bool PlatformEvents::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const eng::Size design = eng::Director::instance().getVisibleSize();
            // Fingers come as shares of the display: the stretch needs no pixel count.
            InputEvent touch;
            if (fingers_.translate(e, DisplayStretch({1, 1}, design), touch)) input_.queue(touch);
            // False for a touch SDL made from the mouse, leaving that event to the caller.
            return e.tfinger.touchId != SDL_MOUSE_TOUCHID;
        }
        case SDL_KEYUP:
            // Acts on release alone, so a held key's repeated key-downs queue nothing.
            if (e.key.keysym.sym != SDLK_AC_BACK) return false;
            input_.queue({InputEvent::Kind::Back, {}, false});
            return true;
        // A phone says both; the first one counts.
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            goAway();
            return true;
        case SDL_APP_WILLENTERFOREGROUND:
        case SDL_APP_DIDENTERFOREGROUND:
            comeBack();
            return true;
        case SDL_APP_LOWMEMORY:
            lifecycle_.lowMemory();
            return true;
        case SDL_RENDER_DEVICE_RESET:
        case SDL_RENDER_TARGETS_RESET:
            lifecycle_.deviceReset();
            return true;
        case SDL_WINDOWEVENT:
            // SIZE_CHANGED also follows size changes made through SDL calls, which RESIZED leaves
            // out.
            if (e.window.event != SDL_WINDOWEVENT_SIZE_CHANGED) return false;
            lifecycle_.resized(e.window.data1, e.window.data2);
            return true;
        default:
            return false;
    }
}
