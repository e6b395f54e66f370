#pragma once
// Screen captures for the engine: each request waits for the next drawn frame, which
// the host hands over through `deliver` (headless, the host draws one just for it).
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/ScreenCapture.h"

struct SDL_Renderer;

class HostCapture : public eng::CaptureBackend {
public:
    void capture(const std::string& fullPath, std::function<void(bool)> done) override;

    bool hasPending() const { return !pending_.empty(); }
    /// Writes every waiting capture from the frame just drawn on `target` and reports
    /// each one's success. A file that cannot be written fails alone.
    void deliver(SDL_Renderer* target);

private:
    std::vector<std::pair<std::string, std::function<void(bool)>>> pending_;
};
