// The trace as a trace viewer reads it: spans where a length is known, instants
// otherwise, each kind on its own track, overlapping spans on further lanes.
#include <gtest/gtest.h>
#include <jansson.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "hosts/desktop/TraceEventFormat.h"

using eng::TraceEvent;

namespace {

// One trace object that is not metadata. dur stays at -1 when the object carries no "dur", so an
// event without a length can be told from a span of length zero.
struct Seen {
    std::string ph, name, cat;
    long long tid = 0, ts = 0, dur = -1;
};

// The objects as one JSON array, read back; metadata kept apart by track.
std::vector<Seen> parse(const std::vector<std::string>& objects, std::map<long long, std::string>* tracks = nullptr) {
    // Each string the format emits is one bare JSON object without a separator, so the brackets
    // and commas are put in here. The joined text is also printed when parsing fails.
    std::string text = "[";
    for (std::size_t i = 0; i < objects.size(); ++i) text += (i ? "," : "") + objects[i];
    text += "]";
    json_error_t err;
    json_t* root = json_loads(text.c_str(), 0, &err);
    // A non-fatal check, because gtest's ASSERT macros need a function that returns void. If the
    // text does not parse, root is null: jansson counts a null array as empty and json_decref
    // ignores null, so the caller gets an empty list.
    EXPECT_TRUE(json_is_array(root)) << err.text << "\n" << text;
    std::vector<Seen> out;
    std::size_t i;
    json_t* e;
    json_array_foreach(root, i, e) {
        Seen s;
        s.ph = json_string_value(json_object_get(e, "ph"));
        s.name = json_string_value(json_object_get(e, "name"));
        EXPECT_TRUE(json_is_string(json_object_get(e, "cat"))) << s.name;
        EXPECT_TRUE(json_is_integer(json_object_get(e, "ts"))) << s.name;
        s.cat = json_string_value(json_object_get(e, "cat"));
        s.tid = json_integer_value(json_object_get(e, "tid"));
        s.ts = json_integer_value(json_object_get(e, "ts"));
        if (json_t* d = json_object_get(e, "dur")) s.dur = json_integer_value(d);
        // Metadata passes the same cat and ts checks as the other events, then is left out of the
        // result. Its thread_name objects are what tie a tid to the track name the tests compare.
        if (s.ph == "M") {
            if (tracks && s.name == "thread_name")
                (*tracks)[s.tid] = json_string_value(json_object_get(json_object_get(e, "args"), "name"));
            continue;
        }
        out.push_back(s);
    }
    // Frees the whole tree, including the strings jansson handed out; by now each has been copied
    // into a Seen or into tracks.
    json_decref(root);
    return out;
}

TraceEvent ev(double t, std::string type, eng::Trace::Fields fields = {}) { return {t, std::move(type), std::move(fields)}; }

}  // namespace

TEST(TraceEventFormatTest, ScenesMusicSoundsAndTimelinesAreSpansAndTheRestInstants) {
    // The two lookups stand in for reading sound and animation files. A nullopt means the length
    // is unknown: unknown.mp3 then becomes an instant, while the looping hum.wav needs no length
    // because effects-stop ends it.
    TraceEventFormat format({
        [](const std::string& path) -> std::optional<double> {
            if (path == "pop.wav") return 0.5;
            return std::nullopt;
        },
        [](const std::string& file, const std::string& anim) -> std::optional<double> {
            if (file == "menu.csb" && anim == "enter") return 1.0;
            return std::nullopt;
        },
    });
    std::map<long long, std::string> tracks;
    // The header's objects come first in the same list that add and finish append to, so one parse
    // sees the track names and the events together.
    std::vector<std::string> out = format.header();
    const TraceEvent events[] = {
        ev(0, "scene", {{"name", "Policy"}}),
        ev(0.1, "setting", {{"key", "touchState"}, {"value", true}}),
        ev(0.4, "scene", {{"name", "Splash"}}),
        ev(0.9, "entered", {{"name", "Splash"}}),
        ev(1, "music", {{"path", "theme.mp3"}}),
        ev(1, "effect", {{"path", "pop.wav"}, {"loop", false}}),
        ev(1.2, "effect", {{"path", "pop.wav"}, {"loop", false}}),  // overlaps the first: a second lane
        ev(1.3, "effect", {{"path", "unknown.mp3"}, {"loop", false}}),
        ev(1.5, "effect", {{"path", "hum.wav"}, {"loop", true}}),
        ev(2, "timeline", {{"file", "menu.csb"}, {"anim", "enter"}, {"loop", false}}),
        ev(2.2, "timeline", {{"file", "girl.csb"}, {"anim", "idle"}, {"loop", true}}),
        ev(2.5, "effects-stop"),
        ev(2.6, "send", {{"name", "showAd"}, {"params", "{}"}}),
        ev(2.7, "log", {{"text", "scale of scene 0.9"}}),
        ev(3, "timeline", {{"file", "girl.csb"}, {"anim", "blink"}, {"loop", true}}),
        ev(3.5, "music-stop"),
    };
    for (const TraceEvent& e : events) format.add(e, out);
    // Closes what is still open at 4 s: Splash, begun at 0.4, gets 3.6 s, and blink, begun at 3,
    // gets 1 s.
    format.finish(4, out);
    const std::vector<Seen> seen = parse(out, &tracks);

    // A name alone is not enough, as pop.wav is played twice; the start in microseconds picks out
    // the one meant.
    auto span = [&](const std::string& name, long long ts) -> const Seen* {
        for (const Seen& s : seen)
            if (s.ph == "X" && s.name == name && s.ts == ts) return &s;
        return nullptr;
    };
    struct Want {
        const char* name;
        double start, length;
        const char* track;
    };
    // A lane is free again at the very moment its span ends. The first pop.wav runs from 1 to 1.5,
    // so hum.wav starting at 1.5 takes the same lane, and enter ends at 3 just as blink begins.
    // The music lasts from 1 until music-stop at 3.5, hence 2.5 s.
    const Want spans[] = {
        {"Policy", 0, 0.4, "scenes"},
        {"Splash", 0.4, 3.6, "scenes"},
        {"theme.mp3", 1, 2.5, "music"},
        {"pop.wav", 1, 0.5, "sound effects"},
        {"pop.wav", 1.2, 0.5, "sound effects 2"},
        {"hum.wav", 1.5, 1.0, "sound effects"},  // until effects-stop, on the lane the first freed
        {"enter", 2, 1, "timelines"},
        {"idle", 2.2, 0.8, "timelines 2"},  // a looping one ends when its file plays anew
        {"blink", 3, 1, "timelines"},
    };
    for (const Want& w : spans) {
        // The cast cuts off the fraction, so the added 0.5 rounds to the nearest microsecond; a
        // product just below a whole number would otherwise come out one too low.
        const Seen* s = span(w.name, static_cast<long long>(w.start * 1e6 + 0.5));
        ASSERT_NE(s, nullptr) << w.name << " at " << w.start;
        EXPECT_EQ(s->dur, static_cast<long long>(w.length * 1e6 + 0.5)) << w.name;
        EXPECT_EQ(tracks[s->tid], w.track) << w.name << " at " << w.start;
    }
    struct Instant {
        const char* name;
        const char* cat;
        const char* track;
    };
    // The category is the type of the recorded event, while the name is built from its fields.
    // music-stop does double duty: it ends the theme.mp3 span and is also drawn as an instant of
    // its own.
    const Instant instants[] = {
        {"touchState", "setting", "settings"},       {"entered Splash", "entered", "scenes"},
        {"unknown.mp3", "effect", "sound effects"}, {"send showAd", "send", "bridge"},
        {"scale of scene 0.9", "log", "logs"},       {"music-stop", "music-stop", "music"},
    };
    for (const Instant& w : instants) {
        bool found = false;
        for (const Seen& s : seen) found |= s.ph == "i" && s.name == w.name && s.cat == w.cat && tracks[s.tid] == w.track;
        EXPECT_TRUE(found) << w.name;
    }
}

TEST(TraceEventFormatTest, SpansOnOneLaneNeverOverlapThoughFrameTimesRoundToMicroseconds) {
    // Game times are whole frames of 1/30 s: a start and a length each rounded on
    // their own ended a microsecond into the next span (15.866667 s for 3.666667 s
    // before 19.533333 s), which a viewer shows as one span inside another.
    TraceEventFormat format;
    std::vector<std::string> out;
    const char* names[] = {"Splash", "MainMenu", "GamePlaySceneSelection", "GamePlaySceneFirst"};
    // Frame 476 is 15866666.67 microseconds and rounds up, frame 586 is 19533333.33 and rounds
    // down. The 110 frames between them round up to 3666667, and 15866667 + 3666667 is 19533334,
    // one past the next start.
    int frame = 476;
    for (int i = 0; i < 40; ++i) {
        format.add(ev(frame / 30.0, "scene", {{"name", names[i % 4]}}), out);
        frame += 110 + i % 3;
    }
    // The last scene has no successor to end it, so without this call the fortieth span would be
    // lacking.
    format.finish(frame / 30.0, out);
    long long lastEnd = 0;
    int spans = 0;
    for (const Seen& s : parse(out)) {
        if (s.ph != "X") continue;
        // Spans may touch but not cross. The comparison relies on scenes being emitted in the
        // order they were played, each one closed by the next.
        EXPECT_GE(s.ts, lastEnd) << s.name << " starts before the span before it ends";
        lastEnd = s.ts + s.dur;
        ++spans;
    }
    // Keeps the loop above from passing merely because it met no spans.
    EXPECT_EQ(spans, 40);
}
