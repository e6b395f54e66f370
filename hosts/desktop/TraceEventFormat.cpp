/*
 * Turns trace events into JSON objects, one string at a time, for a caller that joins them into an
 * array. Each event first closes the spans that have run out by its time, then opens a span, ends
 * others or becomes an instant mark. An open span waits in its track and is written only when it
 * ends, so objects come out in order of ending, not of starting. The four tracks hold all the
 * state between calls: events must arrive in time order, and finish comes last to write what is
 * still open.
 */
#include "hosts/desktop/TraceEventFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Instant events go to a track per kind, numbered after the span tracks' lanes.
struct InstantTrack {
    const char* type;
    const char* track;
    // Rows may share a tid, as "send" and "receive" do; those below 10 are the span tracks' own
    // ids.
    int tid;
};
constexpr InstantTrack kInstants[] = {
    {"entered", "scenes", 1},          {"setting", "settings", 90},        {"send", "bridge", 91},
    {"receive", "bridge", 91},         {"log", "logs", 92},                {"missing", "missing", 93},
    {"url", "urls and captures", 94},  {"capture", "urls and captures", 94}, {"quit", "scenes", 1},
    {"volume", "music", 2},            {"timeline-pause", "timelines", 4}, {"effects-stop", "sound effects", 3},
};
// Types without a row in the table land here, so a new kind of event still shows up.
constexpr int kOtherTid = 95;
// Lanes beyond the first of a span track: tid * 100 + lane.
constexpr int kLaneStride = 100;

// The clamp keeps the product at 1e18 or less, which fits a long long, and puts negative times at
// 0; 1.5 seconds gives 1500000.
long long microsOf(double t) { return std::llround(std::clamp(t, 0.0, 1e12) * 1e6); }

std::string micros(double t) { return std::to_string(microsOf(t)); }

// The time goes in first, so each field can simply be preceded by a comma.
std::string args(const eng::TraceEvent& e) {
    std::string out = "{\"t\":" + std::to_string(e.t);
    for (auto& [k, v] : e.fields) out += "," + eng::jsonQuote(k) + ":" + eng::toJson(v);
    return out + "}";
}

// Returns two array entries, name and sort position, in one string with the comma between them
// already in place, so the caller must treat it as a single object.
std::string threadName(int tid, const std::string& name, int sort) {
    const std::string head = "{\"ph\":\"M\",\"ts\":0,\"cat\":\"__metadata\",\"pid\":1,\"tid\":" + std::to_string(tid);
    return head + ",\"name\":\"thread_name\",\"args\":{\"name\":" + eng::jsonQuote(name) + "}},\n" + head +
           ",\"name\":\"thread_sort_index\",\"args\":{\"sort_index\":" + std::to_string(sort) + "}}";
}

}  // namespace

TraceEventFormat::TraceEventFormat(Lengths lengths) : lengths_(std::move(lengths)) {}

std::vector<std::string> TraceEventFormat::header() const {
    std::vector<std::string> out;
    out.push_back(
        "{\"ph\":\"M\",\"ts\":0,\"cat\":\"__metadata\",\"pid\":1,\"name\":\"process_name\",\"args\":{\"name\":\"Braidora\"}}");
    for (const Track* t : {&scenes_, &music_, &effects_, &timelines_}) out.push_back(threadName(t->tid, t->name, t->tid));
    std::vector<int> named;
    for (const InstantTrack& i : kInstants) {
        // Span tracks were named from their Track above, and a tid shared by several rows is named
        // once, by its first row.
        if (i.tid < 10 || std::find(named.begin(), named.end(), i.tid) != named.end()) continue;
        named.push_back(i.tid);
        out.push_back(threadName(i.tid, i.track, i.tid));
    }
    out.push_back(threadName(kOtherTid, "other", kOtherTid));
    return out;
}

void TraceEventFormat::instant(const eng::TraceEvent& e, int tid, const std::string& name,
                               std::vector<std::string>& out) const {
    out.push_back("{\"ph\":\"i\",\"s\":\"t\",\"pid\":1,\"tid\":" + std::to_string(tid) + ",\"ts\":" + micros(e.t) +
                  ",\"name\":" + eng::jsonQuote(name) + ",\"cat\":" + eng::jsonQuote(e.type) + ",\"args\":" + args(e) + "}");
}

std::string TraceEventFormat::complete(const Track& track, const Span& s, double end) const {
    // The first lane keeps the track's plain tid; lane 2 of the effects, tid 3, becomes 302.
    const int tid = s.lane == 0 ? track.tid : track.tid * kLaneStride + s.lane;
    return "{\"ph\":\"X\",\"pid\":1,\"tid\":" + std::to_string(tid) + ",\"ts\":" + micros(s.start) +
           ",\"dur\":" + std::to_string(microsOf(end) - microsOf(s.start)) + ",\"name\":" + eng::jsonQuote(s.name) + ",\"cat\":" +
           eng::jsonQuote(s.cat) + ",\"args\":" + s.args + "}";
}

// With effects at 0 to 2 and 1 to 3 seconds, the second finds lane 0 busy and opens lane 1. A
// third starting at 2 gets lane 0 back, since a lane is free from the very moment its span ends.
void TraceEventFormat::begin(Track& track, Span span, std::vector<std::string>& out) {
    // The first lane free at the span's start; a new one when all are busy.
    std::size_t lane = 0;
    while (lane < track.lanes.size() && (track.lanes[lane] < 0 || track.lanes[lane] > span.start)) ++lane;
    if (lane == track.lanes.size()) {
        track.lanes.push_back(0);
        // Further lanes sort under the kind's first and carry its name.
        if (lane > 0) {
            // The header can't know how many lanes a run will need, so a further lane is named
            // when it first opens: effects lane 1 is tid 301, "sound effects 2".
            const int tid = track.tid * kLaneStride + static_cast<int>(lane);
            out.push_back(threadName(tid, std::string(track.name) + " " + std::to_string(lane + 1), tid));
        }
    }
    track.lanes[lane] = span.end;
    span.lane = static_cast<int>(lane);
    track.open.push_back(std::move(span));
}

void TraceEventFormat::close(Track& track, double t, const std::function<bool(const Span&)>& stop,
                             std::vector<std::string>& out) {
    auto& open = track.open;
    for (auto it = open.begin(); it != open.end();) {
        // Running out wins over being stopped: a span that ended at 3 is written with 3 even if
        // `stop` also picks it at 5. Open-ended spans have a negative end and leave only through
        // `stop`.
        const bool over = it->end >= 0 && it->end <= t;
        const bool stopped = stop && stop(*it);
        if (!over && !stopped) {
            ++it;
            continue;
        }
        const double end = over ? it->end : t;
        out.push_back(complete(track, *it, end));
        // Frees the lane from the real end, which for a stopped span is earlier than the one
        // begin() reserved, or replaces the open-ended mark.
        track.lanes[static_cast<std::size_t>(it->lane)] = end;
        it = open.erase(it);
    }
}

void TraceEventFormat::add(const eng::TraceEvent& e, std::vector<std::string>& out) {
    const double t = e.t;
    // An empty `stop` closes by time alone. Every event does this for all tracks, whatever its own
    // type.
    for (Track* track : {&scenes_, &music_, &effects_, &timelines_}) close(*track, t, nullptr, out);
    auto all = [](const Span&) { return true; };

    // A scene lasts until the next one, so its end is left open. Of the timelines, the change ends
    // just the open-ended ones; those with a known length run on to their own end.
    if (e.type == "scene") {
        close(scenes_, t, all, out);
        begin(scenes_, {e.text("name"), "scene", args(e), "", t, -1, 0}, out);
        // A screen's timelines end with it.
        close(timelines_, t, [](const Span& s) { return s.end < 0; }, out);
        return;
    }
    // Either event ends the piece that is playing, so this track holds one open span at most.
    if (e.type == "music" || e.type == "music-stop") {
        close(music_, t, all, out);
        if (e.type == "music") begin(music_, {e.text("path"), "music", args(e), "", t, -1, 0}, out);
        else instant(e, music_.tid, "music-stop", out);
        return;
    }
    if (e.type == "effect") {
        const std::string path = e.text("path");
        const bool loop = e.text("loop") == "true";
        // The length callbacks are optional, and calling an empty std::function would throw.
        std::optional<double> length = lengths_.sound ? lengths_.sound(path) : std::nullopt;
        // With neither a length nor a loop there is no end to draw towards, so the effect is a
        // mark and not a span.
        if (!length && !loop) {
            instant(e, effects_.tid, path, out);
            return;
        }
        begin(effects_, {path, "effect", args(e), "", t, loop ? -1 : t + *length, 0}, out);
        return;
    }
    // No return here: the event goes on to the table below and leaves its own mark as well. A
    // "timeline-pause" does the same.
    if (e.type == "effects-stop") close(effects_, t, all, out);
    if (e.type == "timeline" || e.type == "timeline-pause") {
        const std::string file = e.text("file");
        // The same file's timeline playing anew or pausing ends what it played.
        close(timelines_, t, [&](const Span& s) { return s.key == file; }, out);
        if (e.type == "timeline") {
            const std::string anim = e.text("anim");
            const bool loop = e.text("loop") == "true";
            std::optional<double> length = lengths_.timeline ? lengths_.timeline(file, anim) : std::nullopt;
            if (!length && !loop) {
                instant(e, timelines_.tid, anim, out);
                return;
            }
            // The file is stored as the key, which lets a later event for the same file end this
            // span.
            begin(timelines_, {anim, "timeline", args(e), file, t, loop ? -1 : t + *length, 0}, out);
            return;
        }
    }
    for (const InstantTrack& i : kInstants)
        if (e.type == i.type) {
            std::string name = e.type;
            if (e.type == "entered") name = "entered " + e.text("name");
            else if (e.type == "setting") name = e.text("key");
            else if (e.type == "send" || e.type == "receive") name = e.type + " " + e.text("name");
            else if (e.type == "log") name = e.text("text");
            else if (e.type == "missing") name = e.text("kind") + " " + e.text("name");
            instant(e, i.tid, name, out);
            return;
        }
    instant(e, kOtherTid, e.type, out);
}

// Spans planned to run past `t` are cut there: an effect due to end at 12 is written as ending at
// 10 when the run finishes at 10.
void TraceEventFormat::finish(double t, std::vector<std::string>& out) {
    auto all = [](const Span&) { return true; };
    for (Track* track : {&scenes_, &music_, &effects_, &timelines_}) {
        close(*track, t, nullptr, out);
        close(*track, t, all, out);
    }
}
