#include "hosts/desktop/FailureWatch.h"

#include <jansson.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "engine/base/Trace.h"

namespace {

// A sanitizer's allocator holds freed memory back on purpose (its quarantine), so
// resident memory under it rises without the game keeping anything.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAllocatorHoldsMemory = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAllocatorHoldsMemory = true;
#else
constexpr bool kAllocatorHoldsMemory = false;
#endif
#else
constexpr bool kAllocatorHoldsMemory = false;
#endif

std::string seconds(double t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f s", t);
    return buf;
}

}  // namespace

const std::vector<std::string>& FailureWatch::kinds() {
    static const std::vector<std::string> all = {"crash",  "missing",  "bad-json",     "never-entered",
                                                 "stuck",  "memory",   "relaunch",     "lost-settings"};
    return all;
}

void FailureWatch::fail(std::string kind, std::string detail) {
    if (failed()) return;  // the first fault is the one to shrink
    kind_ = std::move(kind);
    detail_ = "at " + seconds(now_) + ": " + std::move(detail);
}

void FailureWatch::fault(double now, std::string kind, std::string detail) {
    now_ = std::max(now_, now);
    fail(std::move(kind), std::move(detail));
}

void FailureWatch::see(const eng::TraceEvent& e, const std::string& line) {
    now_ = std::max(now_, e.t);
    json_error_t error;
    json_t* parsed = json_loadb(line.data(), line.size(), 0, &error);
    const bool object = parsed && json_is_object(parsed);
    json_decref(parsed);
    if (!object) fail("bad-json", "trace line '" + line + "'" + (parsed ? " is not an object" : ": " + std::string(error.text)));

    if (e.type == "missing") fail("missing", e.text("kind") + " " + e.text("name"));
    if (e.type == "scene") {
        if (!pending_) {
            pending_ = true;
            pendingSince_ = e.t;
            pendingName_ = e.text("name");
        }
    } else if (e.type == "entered") {
        pending_ = false;
        screen_ = e.text("name");
    }
    // A log line is the engine talking to itself, not the screen answering the player;
    // a new screen starts afresh.
    const bool answer = e.type != "log" && touchedYet_ && e.t <= lastTouch_ + kAnswerWindow;
    if (answer || e.type == "entered") {
        answeredAt_ = e.t;
        presses_ = backKeys_ = 0;
    }
}

void FailureWatch::backKey(double now) {
    touchedYet_ = true;
    lastTouch_ = now;
    ++backKeys_;
}

void FailureWatch::touched(bool down, double now) {
    touchedYet_ = true;
    lastTouch_ = now;
    if (down) ++presses_;
}

void FailureWatch::frame(double now, std::int64_t pictureBytes) {
    now_ = now;
    if (pending_ && now - pendingSince_ > kEnterLimit)
        fail("never-entered", "the change to " + pendingName_ + " asked at " + seconds(pendingSince_) +
                                  " has not entered");
    if (presses_ >= kStuckPresses && backKeys_ >= kStuckBackKeys && now - answeredAt_ > kStuckLimit)
        fail("stuck", screen_ + " answered none of " + std::to_string(presses_) + " presses and " +
                          std::to_string(backKeys_) + " back keys since " + seconds(answeredAt_));
    if (now >= nextSample_) {
        nextSample_ = now + kSampleEvery;
        if (!kAllocatorHoldsMemory) sample(now, residentBytes(), pictureBytes);
    }
}

void FailureWatch::sample(double now, std::int64_t bytes, std::int64_t pictureBytes) {
    now_ = now;
    if (bytes <= 0) return;
    // Pictures kept across screens fill their budget as the run sees more screens, and
    // stop there: a cache filling up is not memory that keeps growing.
    bytes -= std::min(pictureBytes, bytes);
    samples_.push_back(bytes);
    if (samples_.size() >= kMaxSamples) {
        // Halve the count, each pair kept as its larger one: a peak is never lost.
        for (std::size_t i = 0; i + 1 < samples_.size(); i += 2) samples_[i / 2] = std::max(samples_[i], samples_[i + 1]);
        samples_.resize(samples_.size() / 2);
    }
    // A trend needs a few samples in each quarter.
    const std::size_t n = samples_.size();
    if (n < 16) return;
    std::int64_t means[4];
    for (std::size_t q = 0; q < 4; ++q) {
        std::int64_t sum = 0;
        for (std::size_t i = n * q / 4; i < n * (q + 1) / 4; ++i) sum += samples_[i];
        means[q] = sum / static_cast<std::int64_t>(n * (q + 1) / 4 - n * q / 4);
    }
    // One rise lifts at most two quarters' means (the one it falls in and the next);
    // three rises in a row is memory that keeps growing.
    for (std::size_t q = 1; q < 4; ++q)
        if (means[q] <= means[q - 1] + kGrowthBytes) return;
    fail("memory", "resident memory rising through the run: " + std::to_string(means[0] >> 20) + ", " +
                       std::to_string(means[1] >> 20) + ", " + std::to_string(means[2] >> 20) + " then " +
                       std::to_string(means[3] >> 20) + " MiB on average in its quarters");
}

std::int64_t FailureWatch::residentBytes() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    long long total = 0, resident = 0;
    const bool ok = std::fscanf(f, "%lld %lld", &total, &resident) == 2;
    std::fclose(f);
    return ok ? resident * static_cast<std::int64_t>(sysconf(_SC_PAGESIZE)) : 0;
}
