#pragma once
// What a run of random play went through, counted from its event trace: the screens
// it entered and the game time spent on each, the panels it opened, and how often
// the game was launched again after a quit. Written at the end of the run, one fact
// a line, for a batch of runs to gather into its table:
//   relaunches: N
//   screen: NAME ENTRIES SECONDS
//   panel: NAME TIMES
// and, as the run goes, its resident memory once every game minute:
//   memory: minute M: KIB KiB
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace eng {
struct TraceEvent;
}

class PlayTally {
public:
    struct Screen {
        std::string name;
        int entries = 0;
        double seconds = 0;
    };
    struct Panel {
        const char* name;
        int times = 0;
    };

    PlayTally();

    /// Every event of the run, in order.
    void see(const eng::TraceEvent& e);
    /// Once a frame, `now` in game seconds: reads the memory as each game minute passes.
    void frame(double now, std::FILE* out);
    /// Ends the screen on show at `now` and writes the tally.
    void write(double now, std::FILE* out);

    const std::vector<Screen>& screens() const { return screens_; }
    const std::vector<Panel>& panels() const { return panels_; }
    int relaunches() const { return relaunches_; }

    /// The panels a run can open, by the names the tally writes.
    static std::vector<std::string> panelNames();

private:
    void leaveScreen(double now);

    std::vector<Screen> screens_;  // one per screen class: bounded by the game
    std::vector<Panel> panels_;
    int relaunches_ = 0;
    int onScreen_ = -1;  // index in screens_, or none
    double since_ = 0;
    int minute_ = 0;
};
