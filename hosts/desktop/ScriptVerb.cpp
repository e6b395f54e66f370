/*
 * Turns the words of a script line into a ScriptCommand, and a ScriptCommand into steps of a
 * ScriptPlayer. The two halves meet in the command's fields: an entry's parse function checks the
 * words and stores what it read, and the play function of the same entry takes it back out, so a
 * field such as point or count means different things in different commands. Parsing answers with
 * an empty string or the reason for refusal, and a refused line may leave the command half filled.
 * A node path is checked for its form when parsed, but the node itself is looked up when the
 * command is played.
 */
#include "hosts/desktop/ScriptVerb.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include <SDL.h>

#include "engine/base/Trace.h"
#include "hosts/desktop/NodePath.h"
#include "hosts/desktop/ScriptPlayer.h"
#include "hosts/sdl/Fingers.h"

namespace {

using Args = std::vector<std::string>;
using Touch = ScriptPlayer::Touch;

// A day of game time: far beyond any playthrough, and small enough that its frame
// count is an ordinary number.
constexpr double kMaxSeconds = 86400;

// The whole string has to be the number: "1.5s" is refused because strtod stops at the s. errno is
// cleared first since strtod sets it on a range error but never resets it, and isfinite turns away
// "inf" and "nan", which strtod accepts. `out` may be written even when the answer is false.
bool number(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtod(s.c_str(), &end);
    return *end == '\0' && errno == 0 && std::isfinite(out);
}

// A time in seconds: "" or why `s` is not one.
std::string seconds(const std::string& s, double& out, const std::string& form) {
    // `form` is the caller's own message, given for anything that is not a number and for a
    // negative one. The number is read first, so `out` holds a value by the time it is compared.
    // Exactly 86400 still passes.
    if (!number(s, out) || out < 0) return form;
    if (out > kMaxSeconds) return "'" + s + "' seconds is more than a day of game time";
    return {};
}

// A decimal whole number from 0 to 100000, both ends included. "3.5" fails because strtol stops at
// the point. `out` is written only on success, so a default already in it survives a refusal.
bool count(const std::string& s, int& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(s.c_str(), &end, 10);
    if (*end != '\0' || errno != 0 || v < 0 || v > 100000) return false;
    out = static_cast<int>(v);
    return true;
}

// "@A/B" → "A/B"; false for anything that is not a path of elements NodePath reads.
bool nodePath(const std::string& s, std::string& out) {
    // The shortest form accepted is '@' and one character. `out` receives the text of the parsed
    // path rather than the word as typed, and stays as it was on failure.
    if (s.size() < 2 || s[0] != '@') return false;
    NodePath path;
    std::string why;
    if (!NodePath::parse(s.substr(1), path, why)) return false;
    out = path.text();
    return true;
}

std::string parseWait(const Args& args, const std::string&, ScriptCommand& c) {
    const std::string form = "'wait' needs one number of seconds (0 or more)";
    if (args.size() != 1) return form;
    return seconds(args[0], c.seconds, form);
}

// Far off the 960 x 640 design screen, and still a number a float holds exactly
// enough that what is recorded reads back.
constexpr double kMaxCoordinate = 100000;

// The range test relies on number having succeeded first, and takes in both -100000 and 100000.
bool coordinate(const std::string& s, double& out) { return number(s, out) && std::fabs(out) <= kMaxCoordinate; }

// The limit is spelled out by hand here, so it has to change together with kMaxCoordinate.
const std::string kCoordinateRange = " (design points, each within 100000 of 0)";

// `name` serves only the message, which lets down, move and up share this. Both numbers must pass
// before the command's point is set.
std::string parsePoint(const Args& args, const std::string& name, ScriptCommand& c) {
    double x = 0, y = 0;
    if (args.size() != 2 || !coordinate(args[0], x) || !coordinate(args[1], y))
        return "'" + name + "' needs X Y" + kCoordinateRange;
    c.point = {static_cast<float>(x), static_cast<float>(y)};
    return {};
}

// DX DY from a node's centre (a recorded press keeps its exact point this way).
bool offset(const std::string& dx, const std::string& dy, ScriptCommand& c) {
    // Uses the same field as a plain X Y, but here it holds a distance that play adds to the
    // node's centre. When the words are left out this is not called, and the point keeps the value
    // the command began with.
    double x = 0, y = 0;
    if (!coordinate(dx, x) || !coordinate(dy, y)) return false;
    c.point = {static_cast<float>(x), static_cast<float>(y)};
    return true;
}

std::string parseTap(const Args& args, const std::string&, ScriptCommand& c) {
    // The number of words picks the form: one word must be a path, three words starting with '@'
    // are a path and an offset, and everything else is tried as X Y. So "tap 10" is refused as a
    // bad path, while "tap 10 20 30" reaches parsePoint and is refused there for its three words.
    if (args.size() == 1 || (args.size() == 3 && !args[0].empty() && args[0][0] == '@')) {
        if (!nodePath(args[0], c.node)) return "'tap' needs X Y or @PATH, not '" + args[0] + "'";
        if (args.size() == 3 && !offset(args[1], args[2], c))
            return "'tap @PATH DX DY' needs two numbers after the path" + kCoordinateRange;
        return {};
    }
    // The reason parsePoint gives is replaced, since it would mention only X Y and not the path
    // form.
    if (!parsePoint(args, "tap", c).empty()) return "'tap' needs X Y or @PATH" + kCoordinateRange;
    return {};
}

// What ends up in count depends on the command: for drag it is the moves on the way to TO, for rub
// the moves made after arriving there.
std::string parseStroke(const Args& args, ScriptCommand& c, bool drag) {
    const std::string form = drag ? "'drag' needs @FROM @TO [N]" : "'rub' needs @FROM @TO N";
    if (args.size() < (drag ? 2u : 3u) || args.size() > 3) return form;
    if (!nodePath(args[0], c.node) || !nodePath(args[1], c.target)) return form;
    // Only drag can end up with this default, because rub has already been refused without its
    // third word.
    c.count = 8;
    if (args.size() == 3 && !count(args[2], c.count)) return form + ", N a whole number";
    // Without a move the finger would go down at FROM and lift at TO with nothing in between. A
    // rub of 0 is fine, as its approach has moves of its own.
    if (drag && c.count < 1) return "'drag' needs at least one move";
    return {};
}

std::string parseHold(const Args& args, const std::string&, ScriptCommand& c) {
    const std::string form = "'hold' needs @PATH and a number of seconds";
    // Three words are refused because that would be a DX without a DY. The offset comes after the
    // time, unlike in tap, where it follows the path directly.
    if ((args.size() != 2 && args.size() != 4) || !nodePath(args[0], c.node)) return form;
    if (args.size() == 4 && !offset(args[2], args[3], c))
        return "'hold @PATH S DX DY' needs two numbers after the time" + kCoordinateRange;
    return seconds(args[1], c.seconds, form);
}

std::string parseWaitFor(const Args& args, const std::string&, ScriptCommand& c) {
    // The time limit when none is given; a "timeout" at the end of the line overwrites it.
    c.seconds = 60;
    if (args.empty()) return "'waitfor' needs an event type";
    c.text = args[0];
    // A misspelt type would only show as a time-out minutes later.
    if (!eng::Trace::isKnownType(c.text)) return "'waitfor' knows no event type '" + c.text + "'";
    for (std::size_t i = 1; i < args.size(); ++i) {
        // Only the bare word starts the time limit; "timeout=3" is an ordinary field to match.
        if (args[i] == "timeout") {
            const std::string form = "'timeout' needs a number of seconds and comes last";
            // Exactly one word must follow, which also keeps args[i + 1] in range. In "waitfor
            // TYPE timeout 5" the word is at i = 1 and 1 + 2 equals the 3 words, so it passes.
            if (i + 2 != args.size()) return form;
            return seconds(args[i + 1], c.seconds, form);
        }
        // The split is at the first '=', so "a=b=c" gives key "a" and value "b=c". An empty value
        // is allowed, an empty key is not.
        auto eq = args[i].find('=');
        if (eq == std::string::npos || eq == 0) return "'waitfor' fields are KEY=VALUE, not '" + args[i] + "'";
        c.fields.emplace_back(args[i].substr(0, eq), args[i].substr(eq + 1));
    }
    return {};
}

// Works from the untouched rest of the line, not the split words, so a file name or message with
// blanks stays whole. Entries that use it set takesText.
std::string parseText(const std::string& rest, ScriptCommand& c, const char* missing) {
    c.text = rest;
    return c.text.empty() ? missing : std::string();
}

// Resident memory of this process in KiB (second field of /proc/self/statm, in pages).
std::int64_t residentKiB() {
    // Stays 0 when the file cannot be opened or does not start with two numbers, so a failure
    // shows as 0 KiB instead of stopping the script.
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    // The page size is brought to KiB before multiplying: with 4096-byte pages, 1000 pages give
    // 1000 * 4 = 4000. Widening first keeps the product from overflowing where long has 32 bits.
    return static_cast<std::int64_t>(resident) * (sysconf(_SC_PAGESIZE) / 1024);
}

// Both ends are located before any touch is planned, so a missing node leaves no finger down. The
// points are fixed from then on: a node that moves during the stroke is not followed. FROM must be
// visible because it is touched, while TO may be hidden.
bool playStroke(ScriptPlayer& p, const ScriptCommand& c, int approach, int rubs) {
    eng::Vec2 from, to;
    if (!p.locate(c, c.node, true, from) || !p.locate(c, c.target, false, to)) return false;
    p.touch(Touch::Down, from);
    for (int i = 1; i <= approach; ++i) {
        // Evenly spaced points, leaving out FROM itself: 4 moves from (0, 0) to (100, 0) go to 25,
        // 50, 75 and 100. The last move takes `to` as it is, so rounding cannot make it miss.
        const float k = static_cast<float>(i) / static_cast<float>(approach);
        p.touch(Touch::Move, i == approach ? to : from + (to - from) * k);
    }
    // Remembers where the finger is, so that it lifts there and not somewhere it never moved to.
    // With no rubs that is TO.
    eng::Vec2 last = to;
    for (int i = 0; i < rubs; ++i) {
        // Even turns go to the shifted point and odd ones back. Three rubs give TO + (2, 2), TO,
        // TO + (2, 2), and the finger lifts at the shifted point.
        last = i % 2 == 0 ? to + eng::Vec2(2, 2) : to;
        p.touch(Touch::Move, last);
    }
    p.touch(Touch::Up, last);
    return true;
}

// "finger down|move|up ID X Y": the phase in c.text, the finger in c.count.
std::string parseFinger(const Args& args, const std::string&, ScriptCommand& c) {
    const std::string form = "'finger' needs down, move or up, a finger 0 to " + std::to_string(Fingers::kMost) +
                             " and X Y" + kCoordinateRange;
    if (args.size() != 4 || (args[0] != "down" && args[0] != "move" && args[0] != "up")) return form;
    double x = 0, y = 0;
    // kMost is itself a valid finger, hence the test for greater than.
    if (!count(args[1], c.count) || c.count > Fingers::kMost || !coordinate(args[2], x) || !coordinate(args[3], y))
        return form;
    c.text = args[0];
    c.point = {static_cast<float>(x), static_cast<float>(y)};
    return {};
}

std::string parseNothing(const Args& args, const std::string& name) {
    return args.empty() ? std::string() : "'" + name + "' takes nothing after it";
}

// A display is at least a pixel and at most what any screen has a side.
constexpr int kMostPixels = 16384;

std::string parseDisplay(const Args& args, const std::string&, ScriptCommand& c) {
    const std::string form = "'display' needs W H in pixels (1 to " + std::to_string(kMostPixels) + ")";
    int w = 0, h = 0;
    if (args.size() != 2 || !count(args[0], w) || !count(args[1], h) || w < 1 || h < 1 || w > kMostPixels ||
        h > kMostPixels)
        return form;
    // The point carries a width and height here, not a place. A float holds whole numbers of this
    // size exactly, so play gets the same pixels back when it casts them to integers.
    c.point = {static_cast<float>(w), static_cast<float>(h)};
    return {};
}

// A phone's event as SDL hands it to the platform layer.
SDL_Event platformEvent(Uint32 type) {
    // Sets nothing beyond the type; display adds its window fields afterwards.
    SDL_Event e{};
    e.type = type;
    return e;
}

// Parse and play are plain function pointers, so the lambdas can capture nothing, and whatever
// play needs must travel in the ScriptCommand. The order of entries is the order of the help text.
// Names must differ, since find stops at the first match.
const ScriptVerb kVerbs[] = {
    {"wait", "wait S", "S seconds of game time pass", false, parseWait,
     [](ScriptPlayer& p, const ScriptCommand& c) {
         p.idle(ScriptPlayer::framesFor(c.seconds));
         return true;
     }},
    {"down", "down X Y", "a finger touches the point", false,
     [](const Args& a, const std::string&, ScriptCommand& c) { return parsePoint(a, "down", c); },
     [](ScriptPlayer& p, const ScriptCommand& c) {
         p.touch(Touch::Down, c.point);
         return true;
     }},
    {"move", "move X Y", "the finger moves to the point", false,
     [](const Args& a, const std::string&, ScriptCommand& c) { return parsePoint(a, "move", c); },
     [](ScriptPlayer& p, const ScriptCommand& c) {
         p.touch(Touch::Move, c.point);
         return true;
     }},
    {"up", "up X Y", "the finger lifts at the point", false,
     [](const Args& a, const std::string&, ScriptCommand& c) { return parsePoint(a, "up", c); },
     [](ScriptPlayer& p, const ScriptCommand& c) {
         p.touch(Touch::Up, c.point);
         return true;
     }},
    {"tap", "tap X Y | tap @PATH [DX DY]", "down, and up a frame later (DX DY from the node's centre)", false,
     parseTap,
     [](ScriptPlayer& p, const ScriptCommand& c) {
         // Without a node this is the place to touch; with one it is the offset. For a centre at
         // (100, 50), "tap @A 3 -2" touches (103, 48).
         eng::Vec2 at = c.point;
         if (!c.node.empty()) {
             if (!p.locate(c, c.node, true, at)) return false;
             at = at + c.point;
         }
         p.touch(Touch::Down, at);
         p.touch(Touch::Up, at);
         return true;
     }},
    {"drag", "drag @FROM @TO [N]", "down at FROM, N moves (8) to TO, up", false,
     [](const Args& a, const std::string&, ScriptCommand& c) { return parseStroke(a, c, true); },
     [](ScriptPlayer& p, const ScriptCommand& c) { return playStroke(p, c, c.count, 0); }},
    {"rub", "rub @FROM @TO N", "down at FROM, 4 moves to TO, N moves between TO and TO + (2, 2), up", false,
     [](const Args& a, const std::string&, ScriptCommand& c) { return parseStroke(a, c, false); },
     [](ScriptPlayer& p, const ScriptCommand& c) { return playStroke(p, c, 4, c.count); }},
    {"hold", "hold @PATH S [DX DY]", "down, S seconds, up (DX DY from the node's centre)", false, parseHold,
     [](ScriptPlayer& p, const ScriptCommand& c) {
         eng::Vec2 at;
         if (!p.locate(c, c.node, true, at)) return false;
         at = at + c.point;
         // If the time comes to 30 frames, 29 idle ones follow the touch and the lift falls on the
         // 30th after it. For 0 seconds the max keeps the idle count at 0 instead of -1, and the
         // lift comes in the next frame, as in a tap.
         p.touch(Touch::Down, at);
         // The finger stays down for the whole time; the lift takes the last frame.
         p.idle(std::max<std::int64_t>(ScriptPlayer::framesFor(c.seconds), 1) - 1);
         p.touch(Touch::Up, at);
         return true;
     }},
    {"key", "key back", "the back key", false,
     [](const Args& a, const std::string&, ScriptCommand&) {
         return a.size() == 1 && a[0] == "back" ? std::string() : std::string("'key' knows only 'key back'");
     },
     [](ScriptPlayer& p, const ScriptCommand&) {
         p.keyBack();
         return true;
     }},
    {"finger", "finger down|move|up ID X Y",
     "a phone's finger ID touches, moves or lifts at the point (0 is down/move/up's finger; each "
     "its own touch)",
     false, parseFinger,
     [](ScriptPlayer& p, const ScriptCommand& c) {
         // The last branch needs no test of its own, because parseFinger lets only the three words
         // through.
         const Touch phase = c.text == "down" ? Touch::Down : c.text == "move" ? Touch::Move : Touch::Up;
         p.finger(c.count, phase, c.point);
         return true;
     }},
    {"background", "background", "the app goes to the background: the frame loop stops, touches and keys wait",
     false, [](const Args& a, const std::string&, ScriptCommand&) { return parseNothing(a, "background"); },
     [](ScriptPlayer& p, const ScriptCommand& c) {
         return p.platform(c, platformEvent(SDL_APP_WILLENTERBACKGROUND), 0);
     }},
    {"foreground", "foreground S", "the app comes back after S seconds of wall time away (no game time passes)",
     false,
     [](const Args& a, const std::string&, ScriptCommand& c) {
         const std::string form = "'foreground' needs the seconds away (0 or more)";
         if (a.size() != 1) return form;
         return seconds(a[0], c.seconds, form);
     },
     [](ScriptPlayer& p, const ScriptCommand& c) {
         // The seconds go along as wall time and are not planned as idle frames, so the game's own
         // clock does not advance by them.
         return p.platform(c, platformEvent(SDL_APP_DIDENTERFOREGROUND), c.seconds);
     }},
    {"low-memory", "low-memory", "the phone is short of memory: pictures nothing shows are let go", false,
     [](const Args& a, const std::string&, ScriptCommand&) { return parseNothing(a, "low-memory"); },
     [](ScriptPlayer& p, const ScriptCommand& c) { return p.platform(c, platformEvent(SDL_APP_LOWMEMORY), 0); }},
    {"device-reset", "device-reset", "the GL ES context is lost: every texture is made again at the next frame",
     false, [](const Args& a, const std::string&, ScriptCommand&) { return parseNothing(a, "device-reset"); },
     [](ScriptPlayer& p, const ScriptCommand& c) {
         return p.platform(c, platformEvent(SDL_RENDER_DEVICE_RESET), 0);
     }},
    {"display", "display W H", "the display becomes W x H pixels (a rotation, a new window size)", false,
     parseDisplay,
     [](ScriptPlayer& p, const ScriptCommand& c) {
         SDL_Event e = platformEvent(SDL_WINDOWEVENT);
         e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
         e.window.data1 = static_cast<Sint32>(c.point.x);
         e.window.data2 = static_cast<Sint32>(c.point.y);
         return p.platform(c, e, 0);
     }},
    {"waitfor", "waitfor TYPE [KEY=VALUE ...] [timeout S]",
     "frames pass until the trace records such an event (since the command before began); more than S "
     "seconds (60) fails",
     false, parseWaitFor,
     [](ScriptPlayer& p, const ScriptCommand& c) {
         // True means only that the wait has begun. The frames pass afterwards, and running out of
         // time is noticed by the player, not here.
         p.awaitEvent(c);
         return true;
     }},
    {"shot", "shot FILE", "the current frame as a PNG", true,
     [](const Args&, const std::string& rest, ScriptCommand& c) { return parseText(rest, c, "'shot' needs a file name"); },
     [](ScriptPlayer& p, const ScriptCommand& c) { return p.shoot(c); }},
    {"dump", "dump FILE", "the node tree on the screen as JSON (names, pictures, boxes, visibility, opacity)",
     true,
     [](const Args&, const std::string& rest, ScriptCommand& c) { return parseText(rest, c, "'dump' needs a file name"); },
     [](ScriptPlayer& p, const ScriptCommand& c) { return p.dump(c); }},
    {"memory", "memory LABEL", "the process's resident memory goes into the trace as a \"memory\" event", true,
     [](const Args&, const std::string& rest, ScriptCommand& c) { return parseText(rest, c, "'memory' needs a label"); },
     [](ScriptPlayer&, const ScriptCommand& c) {
         // Plans no step with the player, so the figure is taken at the moment the command starts
         // and uses up no frame.
         eng::Trace::instance().record("memory", {{"label", c.text}, {"rss_kb", residentKiB()}});
         return true;
     }},
    {"native", "native TEXT", "TEXT arrives from the Android side, as a real message would", true,
     [](const Args&, const std::string& rest, ScriptCommand& c) { return parseText(rest, c, "'native' needs a message"); },
     [](ScriptPlayer& p, const ScriptCommand& c) { return p.native(c); }},
};

}  // namespace

// A command without an entry gives an empty name instead of reading through a null pointer. The
// view refers to a string literal of the table, so it outlives the command.
std::string_view ScriptCommand::name() const { return verb ? verb->name : ""; }

// A view of the static table, not a copy; it stays valid as long as the program runs.
std::span<const ScriptVerb> ScriptVerb::all() { return kVerbs; }

// The match is exact, upper and lower case included. The pointer leads into the static table, so
// it can be kept and must not be freed.
const ScriptVerb* ScriptVerb::find(std::string_view name) {
    for (const ScriptVerb& v : kVerbs)
        if (name == v.name) return &v;
    return nullptr;
}

std::string ScriptVerb::helpText() {
    std::string out;
    for (const ScriptVerb& v : kVerbs) {
        std::string form = v.form;
        // Pads with blanks so the help texts line up after 45 characters: 2 in front, 42 for the
        // form and 1 between. The max keeps resize from cutting off a longer form, which would
        // just push its own help text to the right.
        form.resize(std::max<std::size_t>(form.size(), 42), ' ');
        out += "  " + form + " " + v.help + "\n";
    }
    return out;
}
