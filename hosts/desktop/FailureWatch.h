#pragma once
// Watches a run for the faults random play looks for, from the event trace as it
// is written and the touches the game receives, and names the first one found:
//   missing        the game asked for a node, animation or file that is not there
//   bad-json       a trace line that does not read back as one JSON object
//   never-entered  a scene change asked for that has not entered after kEnterLimit
//   stuck          presses and the back key on one screen for kStuckLimit of game
//                  time, and none answered: no event (sound, timeline, setting,
//                  message, scene change) within kAnswerWindow of a touch or key;
//                  what a screen does on its own, idle sounds and animations,
//                  answers nobody. A modal dialog answers only its own buttons and
//                  the back key, so presses alone elsewhere do not make it stuck.
//   memory         resident memory that keeps rising: the mean of each quarter of the
//                  samples well above the one before (one rise, a screen loading
//                  what it keeps, is not growth), less the decoded pictures held,
//                  which their budget bounds and which fill it as screens are seen;
//                  not judged under AddressSanitizer, whose allocator keeps freed
//                  memory back
//   relaunch       after a quit, the game did not start again as a player's launch
//                  does (the host says so, see Relaunch.h)
//   lost-settings  the settings store lost or changed a key across a relaunch
// A crash (or a sanitizer's report) ends the process; whoever started it sees that.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace eng {
struct TraceEvent;
}

class FailureWatch {
public:
    /// A fade takes half a second; this is ten of them.
    static constexpr double kEnterLimit = 5;
    static constexpr double kStuckLimit = 60;
    static constexpr double kAnswerWindow = 0.2;
    /// Presses and back keys a stuck screen must have had in that time.
    static constexpr int kStuckPresses = 10, kStuckBackKeys = 1;
    /// Memory: sampled this often, after the first screens have loaded what they keep.
    static constexpr double kSampleEvery = 5, kWarmUp = 30;
    /// The rise from one quarter's mean to the next's that counts as growth.
    static constexpr std::int64_t kGrowthBytes = 8ll << 20;

    /// Every event with the line written for it.
    void see(const eng::TraceEvent& e, const std::string& line);
    /// A touch (down, move or up) reached the game at game time `now`.
    void touched(bool down, double now);
    /// The back key reached the game at game time `now`.
    void backKey(double now);
    /// Once a frame, after the frame has stepped; `now` in game seconds, `pictureBytes`
    /// the decoded pictures held now.
    void frame(double now, std::int64_t pictureBytes = 0);
    /// Resident memory in bytes as the system counts it (0 where it cannot say).
    static std::int64_t residentBytes();
    /// A memory sample taken by hand (tests; the watch takes its own in `frame`): the
    /// resident bytes, of which `pictureBytes` are decoded pictures.
    void sample(double now, std::int64_t bytes, std::int64_t pictureBytes = 0);

    /// A fault the host found itself (a relaunch's), at game time `now`.
    void fault(double now, std::string kind, std::string detail);

    bool failed() const { return !kind_.empty(); }
    const std::string& kind() const { return kind_; }
    const std::string& detail() const { return detail_; }

    /// The kinds above, in that order.
    static const std::vector<std::string>& kinds();

private:
    void fail(std::string kind, std::string detail);

    std::string kind_, detail_;
    double now_ = 0;
    // The oldest scene change not entered yet.
    bool pending_ = false;
    double pendingSince_ = 0;
    std::string pendingName_;
    // The last answer of the game, and the presses since.
    double answeredAt_ = 0;
    int presses_ = 0, backKeys_ = 0;
    bool touchedYet_ = false;
    double lastTouch_ = 0;
    std::string screen_;
    double nextSample_ = kWarmUp;
    // Few enough for any run: past this, each pair of samples is folded into one.
    static constexpr std::size_t kMaxSamples = 256;
    std::vector<std::int64_t> samples_;
};
