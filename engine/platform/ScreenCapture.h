#pragma once
// Saves the next drawn frame as a PNG in the writable folder. The host does the
// drawing and writing; the completion callback always runs on the game's thread,
// at the start of a later frame, with success or failure.
#include <functional>
#include <memory>
#include <string>

namespace eng {

class CaptureBackend {
public:
    virtual ~CaptureBackend() = default;
    /// Write the next frame to `fullPath`, then call done(ok) (from the game's thread).
    virtual void capture(const std::string& fullPath, std::function<void(bool)> done) = 0;
};

class ScreenCapture {
public:
    using Callback = std::function<void(bool succeeded, const std::string& fullPath)>;

    static ScreenCapture& instance();
    void setBackend(std::unique_ptr<CaptureBackend> b) { backend_ = std::move(b); }

    /// Captures into writable folder + fileName; records "capture" {"file","ok"} when done.
    void captureScreen(Callback done, const std::string& fileName);

private:
    std::unique_ptr<CaptureBackend> backend_;
};

}  // namespace eng
