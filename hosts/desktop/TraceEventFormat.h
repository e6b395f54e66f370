#pragma once
// The event trace in the Trace Event Format (a JSON array of objects with "ph",
// "ts", "name", "cat", "pid", "tid" and "args"), so a run opens in a trace viewer:
// each kind of event on a track of its own, scenes and music as spans from one to
// the next, sound effects and timeline animations as spans where their length is
// known, everything else as instant events with the trace's fields as arguments.
// Spans that overlap (two effects at once) take further lanes of their kind's track.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Trace.h"

class TraceEventFormat {
public:
    struct Lengths {
        /// Seconds a sound effect plays once, or nothing when it is not known.
        std::function<std::optional<double>(const std::string& path)> sound;
        /// Seconds a timeline animation plays once, or nothing.
        std::function<std::optional<double>(const std::string& file, const std::string& anim)> timeline;
    };

    explicit TraceEventFormat(Lengths lengths = {});

    /// The viewer's names for the process and the tracks; they open the array.
    std::vector<std::string> header() const;
    /// The objects `e` gives, now or (spans) once their end is known, appended to `out`.
    void add(const eng::TraceEvent& e, std::vector<std::string>& out);
    /// Ends every span still open at game time `t`.
    void finish(double t, std::vector<std::string>& out);

private:
    struct Span {
        std::string name, cat, args, key;  // key: what ends it early (a timeline's file)
        double start = 0, end = 0;  // end < 0: until something ends it
        int lane = 0;
    };
    struct Track {
        const char* name;
        int tid;
        std::vector<double> lanes;  // busy until (a negative: open-ended)
        std::vector<Span> open;
    };

    void instant(const eng::TraceEvent& e, int tid, const std::string& name, std::vector<std::string>& out) const;
    void begin(Track& track, Span span, std::vector<std::string>& out);
    /// Writes the spans of `track` that have ended by `t`, and those `stop` ends at `t`.
    void close(Track& track, double t, const std::function<bool(const Span&)>& stop, std::vector<std::string>& out);
    std::string complete(const Track& track, const Span& s, double end) const;

    Lengths lengths_;
    Track scenes_{"scenes", 1, {}, {}}, music_{"music", 2, {}, {}}, effects_{"sound effects", 3, {}, {}},
        timelines_{"timelines", 4, {}, {}};
};
