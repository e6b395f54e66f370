/*
 * Hands a capture to the backend and routes its result through the Director's queue, so the trace
 * entry and the callback come in a later step.
 */
#include "engine/platform/ScreenCapture.h"

#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/Director.h"

namespace eng {

ScreenCapture& ScreenCapture::instance() {
    static ScreenCapture* c = new ScreenCapture;
    return *c;
}

void ScreenCapture::captureScreen(Callback done, const std::string& fileName) {
    std::string full = FileUtils::instance().writablePath() + fileName;
    // Holds copies, since the backend may call it after captureScreen has returned.
    auto finish = [done, fileName, full](bool ok) {
        // Always delivered at the start of a frame, never inside the caller's stack.
        Director::instance().queue([done, fileName, full, ok] {
            Trace::instance().record("capture", {{"file", fileName}, {"ok", ok}});
            if (done) done(ok, full);
        });
    };
    // Without a backend the callback still comes, with false, by the same queue.
    if (!backend_) {
        log("screen capture is not available here");
        finish(false);
        return;
    }
    backend_->capture(full, finish);
}

}  // namespace eng
