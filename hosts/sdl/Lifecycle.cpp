/*
 * Turns each platform change into one trace event, then calls the application's delegate or
 * whichever hook is set; an absent application or unset hook is skipped.
 */
#include "hosts/sdl/Lifecycle.h"

#include <cstdint>
#include <string>

#include "engine/base/Trace.h"
#include "engine/platform/Application.h"

void Lifecycle::background() {
    if (away_) return;
    away_ = true;
    eng::Trace::instance().record("lifecycle", {{"event", std::string("background")}});
    if (auto* app = eng::Application::instance()) app->applicationDidEnterBackground();
    // The device pauses after the delegate is told and resumes before it on the way back, so it is
    // not held paused here while either delegate call runs.
    if (hooks_.sound) hooks_.sound(true);
}

void Lifecycle::foreground(double awaySeconds) {
    // Without a background() before it this does nothing, so a return reported twice is traced and
    // acted on once.
    if (!away_) return;
    away_ = false;
    eng::Trace::instance().record("lifecycle", {{"event", std::string("foreground")}, {"away", awaySeconds}});
    if (hooks_.sound) hooks_.sound(false);
    if (auto* app = eng::Application::instance()) app->applicationWillEnterForeground();
    if (hooks_.cameBack) hooks_.cameBack();
}

void Lifecycle::lowMemory() {
    eng::Trace::instance().record("lifecycle", {{"event", std::string("low-memory")}});
    if (hooks_.lowMemory) hooks_.lowMemory();
}

void Lifecycle::deviceReset() {
    eng::Trace::instance().record("lifecycle", {{"event", std::string("device-reset")}});
    if (hooks_.deviceReset) hooks_.deviceReset();
}

void Lifecycle::resized(int w, int h) {
    eng::Trace::instance().record("lifecycle",
                                  {{"event", std::string("display")}, {"w", std::int64_t{w}}, {"h", std::int64_t{h}}});
    if (hooks_.resized) hooks_.resized(w, h);
}
