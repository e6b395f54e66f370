/*
 * Reads argv into a HostOptions: parse() looks an argument up with find(), hands the row's reader
 * the argument after it when the row names a value form, and stops at the first reader that
 * returns a message. Readers write straight into the caller's object, while rules between options
 * wait until the loop has ended, so the order on the command line does not matter to them. usage()
 * and helpText() lay out the same rows through wrap(). The only state kept between calls is the
 * constant table and the usage text, built on first use.
 */
#include "hosts/desktop/HostOptions.h"

#include "hosts/desktop/ScriptVerb.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// True when the whole text is one finite number. `out` is written even on failure, so a caller
// that must keep its old value reads into a local first.
bool number(const char* text, double& out) {
    char* end = nullptr;
    errno = 0;
    out = std::strtod(text, &end);
    // Empty text also leaves `end` at a terminator, hence the test of `*text`. "5s" fails at the
    // 's', "1e999" through errno, and "inf" or "nan", which strtod accepts, through isfinite.
    return *text && end && *end == '\0' && errno == 0 && std::isfinite(out);
}

bool integer(const char* text, long& out) {
    char* end = nullptr;
    // strtol leaves errno alone on success, so an older ERANGE would fail a good number unless it
    // is cleared here.
    errno = 0;
    // Base 10 is fixed: "010" is ten, and "0x10" stops at the 'x' and is refused.
    out = std::strtol(text, &end, 10);
    return *text && end && *end == '\0' && errno == 0;
}

// Splits at the first lowercase 'x': "960x640" gives 960 and 640, while "960x640x2" fails because
// "640x2" is no whole number. `w` and `h` change only when both sides pass.
bool windowSize(const char* text, int& w, int& h) {
    const char* x = std::strchr(text, 'x');
    if (!x) return false;
    std::string ws(text, x), hs(x + 1);
    long lw = 0, lh = 0;
    if (!integer(ws.c_str(), lw) || !integer(hs.c_str(), lh)) return false;
    // Below this the design is unreadable; above it a surface costs too much memory.
    if (lw < 16 || lh < 16 || lw > 8192 || lh > 8192) return false;
    // The bounds above make the narrowing from long to int lossless.
    w = static_cast<int>(lw);
    h = static_cast<int>(lh);
    return true;
}

using Option = HostOptions::Option;

// Readers shared by the rows: a flag sets its field, a text needs one that is not empty.
template <bool HostOptions::*field>
std::string flag(const Option&, const char*, HostOptions& out) {
    // The value is nullptr for a flag, so it must not be read here.
    out.*field = true;
    return {};
}

// The field is a template argument because Read is a plain function pointer and cannot carry
// state; each field gets a reader of its own. `value` must not be null, which parse() ensures for
// rows with a value form.
template <std::string HostOptions::*field>
std::string text(const Option& self, const char* value, HostOptions& out) {
    if (!*value) return std::string(self.name) + " needs a value";
    out.*field = value;
    return {};
}

std::string quoted(const char* value) { return "'" + std::string(value) + "'"; }

// Every option of the host, in the order --help lists them; the usage line follows
// the same order. A new option is a field in HostOptions.h, a row here and a row in
// docs/headless.md's table of options. Rules between options (--monkey and --script,
// --prelude) come after the table in parse().
const Option kOptions[] = {
    {"--headless", "", "no window and no sound (see --audio-out); game time runs as fast as the machine allows",
     flag<&HostOptions::headless>},
    {"--script", "FILE", "play an input script (see docs/headless.md), then stop", text<&HostOptions::script>},
    {"--seconds", "N", "stop after N seconds of game time (headless default: 10 without a script)",
     [](const Option&, const char* value, HostOptions& out) {
         double s = 0;
         if (!number(value, s) || s <= 0) return "--seconds needs a positive number of seconds, not " + quoted(value);
         out.seconds = s;
         // Spelled std::string() rather than {}: a lambda without a declared return type needs the
         // same type from each of its returns.
         return std::string();
     }},
    {"--trace", "FILE", "write every event of the run to FILE as JSON Lines", text<&HostOptions::trace>},
    {"--trace-events", "FILE",
     "the same events in the Trace Event Format, for a trace viewer (scenes, sounds and timelines as spans; see "
     "scripts/trace-report.py)",
     text<&HostOptions::traceEvents>},
    {"--record", "FILE",
     "write every touch, move and back key of the session to FILE as an input script that plays back headless to "
     "the same trace",
     text<&HostOptions::record>},
    {"--lookups", "FILE",
     "at the end, list in FILE every node, file and animation the game looked up and found, one \"KIND NAME\" a line",
     text<&HostOptions::lookups>},
    {"--audio-out", "FILE",
     "headless: mix the game's sound through SDL_mixer into FILE, a WAV of 44100 Hz stereo, each frame's samples as "
     "the frame passes (game time)",
     text<&HostOptions::audioOut>},
    {"--writable", "DIR",
     "settings and captures (default: the app's storage, SDL's preference folder, $XDG_DATA_HOME/braidora or "
     "~/.local/share/braidora)",
     text<&HostOptions::writable>},
    {"--assets", "DIR", "the game data, found from its index.txt (default: assets next to the program's folder)",
     text<&HostOptions::assets>},
    {"--seed", "N", "seed of the game's random numbers (default 1, window and headless alike)",
     [](const Option&, const char* value, HostOptions& out) {
         // Negative seeds pass here, unlike for --monkey.
         if (!integer(value, out.seed)) return "--seed needs a whole number, not " + quoted(value);
         return std::string();
     }},
    {"--scene", "NAME", "the screen the consent scene hands over to instead of the splash", text<&HostOptions::scene>},
    {"--renderer", "gles|software",
     "draw with gles (OpenGL ES 2, as a phone does; headless on Mesa's EGL) or software (SDL's software renderer); "
     "default gles where a GL ES context can be had, else software with a log line saying why",
     [](const Option&, const char* value, HostOptions& out) {
         out.renderer = renderPathNamed(value);
         // An unset optional is how an unknown name shows, so the field is assigned first and
         // tested after.
         if (!out.renderer) return "--renderer needs gles or software, not " + quoted(value);
         return std::string();
     }},
    {"--window", "WxH", "frame size in pixels (default 960x640; the window can be resized)",
     [](const Option&, const char* value, HostOptions& out) {
         if (!windowSize(value, out.width, out.height))
             return "--window needs WIDTHxHEIGHT (16 to 8192 pixels each), not " + quoted(value);
         return std::string();
     }},
    {"--banner", "PX",
     "banner height the Android stand-in reports, 0 to 8192 pixels (default: a tenth of the window height; 0: the "
     "banner never answers)",
     [](const Option&, const char* value, HostOptions& out) {
         // Read as a long and checked against the range before the cast, so a huge number is
         // refused instead of being cut down to an int.
         long px = 0;
         // The same bound as a window side: no banner is taller than the window.
         if (!integer(value, px) || px < 0 || px > 8192)
             return "--banner needs a whole number of pixels from 0 to 8192, not " + quoted(value);
         out.banner = static_cast<int>(px);
         return std::string();
     }},
    {"--interstitial", "S",
     "headless, the stand-in interstitial closes by itself after S seconds of game time (default 2; in a window, "
     "click its X); negative: none is shown",
     [](const Option&, const char* value, HostOptions& out) {
         if (!number(value, out.interstitial)) return "--interstitial needs a number of seconds, not " + quoted(value);
         return std::string();
     }},
    {"--promo-server", "URL",
     "the promotion feeds from URL/exit.txt and URL/promotion.txt, the privacy page URL/privacy.html, instead of the "
     "build's addresses (http or https; build/bin/promoserver serves made-up ones on loopback)",
     [](const Option&, const char* value, HostOptions& out) {
         const std::string url = value;
         // rfind with position 0 can match only at the very start, which makes it a prefix test;
         // the comparison is case-sensitive.
         if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0)
             return "--promo-server needs an http:// or https:// address, not " + quoted(value);
         out.promoServer = url;
         return std::string();
     }},
    {"--net-timeout", "S",
     "seconds a feed reply may take and a download may stay silent (default 10 and 20); headless, game time waits "
     "for every transfer in flight",
     [](const Option&, const char* value, HostOptions& out) {
         double s = 0;
         if (!number(value, s) || s < 1 || s > 600)
             return "--net-timeout needs a number of seconds from 1 to 600, not " + quoted(value);
         out.netTimeout = s;
         return std::string();
     }},
    {"--monkey", "SEED",
     "random taps, drags, rubs, holds, back keys and pauses from SEED, for --seconds (default 120); the game's own "
     "--seed is SEED unless given; watches the run as --watch does, and launches the game again after a quit",
     [](const Option&, const char* value, HostOptions& out) {
         long seed = 0;
         if (!integer(value, seed) || seed < 0)
             return "--monkey needs a whole number from 0 as its seed, not " + quoted(value);
         // Kept in an optional, so seed 0 still counts as asking for random play.
         out.monkey = seed;
         return std::string();
     }},
    {"--prelude", "FILE", "with --monkey: play the script FILE first, then random play from where it ends",
     text<&HostOptions::prelude>},
    {"--relaunch", "",
     "after a quit, launch the game again in the same process, as a player starting it again would, and play on "
     "(--monkey does this)",
     flag<&HostOptions::relaunch>},
    {"--watch", "",
     "stop with status 4 at the first fault: a missing node, animation or file, a trace line that is not JSON, a "
     "scene change that never enters, a screen that answers no touch for a minute, memory that keeps growing, a "
     "relaunch that fails or loses settings; a script that ends early idles on to --seconds",
     flag<&HostOptions::watch>},
    {"--help", "", "", flag<&HostOptions::help>, "-h"},
};

// Lines of --help and the usage line stay within this many columns.
constexpr std::size_t kWidth = 100;

// Appends the words to `out` a blank apart, breaking lines before kWidth; a line
// after the first starts with `indent`.
void wrap(std::string& out, const std::vector<std::string>& words, const std::string& indent) {
    // Text already in `out` after its last newline counts towards the width, so callers can pass a
    // line that is partly filled.
    std::size_t lineStart = out.rfind('\n');
    lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
    for (std::size_t i = 0; i < words.size(); ++i) {
        // The 1 is the blank before the word: with 60 columns used, a word of 39 still fits (60 +
        // 1 + 39 = 100) and one of 40 moves down. The first word never breaks, and a word wider
        // than the line is not split.
        if (i > 0 && out.size() - lineStart + 1 + words[i].size() > kWidth) {
            out += "\n" + indent;
            // Points just after the new newline, so the indent is counted as part of the line's
            // width.
            lineStart = out.size() - indent.size();
        } else if (i > 0) {
            out += ' ';
        }
        out += words[i];
    }
}

std::vector<std::string> wordsOf(std::string_view text) {
    std::vector<std::string> words;
    for (std::size_t at = 0; at < text.size();) {
        // For the last word find() gives npos, which min() brings back to the end of the text.
        std::size_t end = std::min(text.find(' ', at), text.size());
        // Blanks in a row give an empty stretch, which is skipped.
        if (end > at) words.emplace_back(text.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

}  // namespace

std::string HostOptions::Option::form() const { return *value ? std::string(name) + " " + value : std::string(name); }

// The span views a table that lives as long as the program, so it and the pointers from find()
// stay valid.
std::span<const HostOptions::Option> HostOptions::options() { return kOptions; }

const HostOptions::Option* HostOptions::find(std::string_view name) {
    // The alias is tested for null first, because comparing a string_view with a null pointer is
    // undefined.
    for (const Option& o : kOptions)
        if (name == o.name || (o.alias && name == o.alias)) return &o;
    return nullptr;
}

const char* HostOptions::usage() {
    // Built on the first call and kept until the program ends, which is what lets the returned
    // pointer outlive the call.
    static const std::string line = [] {
        // An option and its value stay on one line.
        std::vector<std::string> words;
        for (const Option& o : kOptions) words.push_back("[" + o.form() + "]");
        std::string out = "usage: braidora ";
        // The indent of 16 is the length of "usage: braidora ", so later lines start under the
        // first option.
        wrap(out, words, std::string(16, ' '));
        return out;
    }();
    return line.c_str();
}

std::string HostOptions::helpText() {
    // The forms in one column, the help beside them (below a form too long for it).
    const std::string indent(19, ' ');
    std::string options;
    for (const Option& o : kOptions) {
        // --help has no help text, so it is left out of this list, though it still appears in the
        // usage line.
        if (!*o.help) continue;
        std::string line = "  " + o.form();
        // "--script FILE" takes 15 columns with its margin and gets 4 blanks; "--renderer
        // gles|software" takes 26, so its help starts on the next line. A form that reaches
        // exactly 19 also moves down, leaving at least one blank between the columns.
        line += line.size() < indent.size() ? std::string(indent.size() - line.size(), ' ') : "\n" + indent;
        wrap(line, wordsOf(o.help), indent);
        options += line + "\n";
    }
    // The string literals that follow join into one at compile time, so the expression stays whole
    // with or without the inspector's lines.
    return std::string(usage()) + "\n" + options +
#ifdef BRAIDORA_INSPECTOR
           "in the window: F1 shows every node's box and name (the one under the pointer in full),\n"
           "               F2 pauses and resumes the game clock, F3 steps it one frame\n"
#endif
           "script commands (one a line, '#' starts a comment; @PATH is NAME, #N or [PICTURE] joined by '/'):\n" +
           ScriptVerb::helpText() +
           "exit status: 0 done, 1 no window could be opened, 2 bad option or script line,\n"
           "             3 a script command could not be carried out, 4 a fault was found (--watch, --monkey)";
}

bool HostOptions::parse(int argc, const char* const* argv, HostOptions& out, std::string& error) {
    // Starts from the defaults, so nothing from an earlier parse into the same object survives.
    // After a failure `out` holds whatever was read up to then.
    out = HostOptions{};
    // Seed 1 is also the default, so the value alone cannot tell whether --seed was given.
    bool seeded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string opt = argv[i];
        const Option* o = find(opt);
        if (!o) {
            error = "unknown option '" + opt + "'";
            return false;
        }
        const char* value = nullptr;
        if (*o->value) {
            if (i + 1 >= argc) {
                error = opt + " needs a value";
                return false;
            }
            // The next argument is taken whatever it looks like, so "--interstitial -1" works, and
            // "--script --watch" names a script called "--watch". When an option is repeated, the
            // last value wins.
            value = argv[++i];
        }
        error = o->read(*o, value, out);
        if (!error.empty()) return false;
        seeded = seeded || std::string_view(o->name) == "--seed";
    }
    if (out.monkey) {
        if (!out.script.empty()) {
            error = "--monkey plays instead of a script; give one of --monkey and --script";
            return false;
        }
        // Must come before the --audio-out rule below: "--monkey 5 --audio-out out.wav" passes
        // without --headless because it is set here.
        out.headless = true;
        out.watch = true;
        out.relaunch = true;
        // "--monkey 7" plays with game seed 7; "--monkey 7 --seed 3" keeps 3, in either order.
        if (!seeded) out.seed = *out.monkey;
        // Random play has no end of its own in these options, so a limit is filled in when
        // --seconds gave none.
        if (!out.seconds) out.seconds = 120;
    }
    if (!out.audioOut.empty() && !out.headless) {
        error = "--audio-out mixes a headless run's sound; in the window it plays on the sound device";
        return false;
    }
    if (!out.prelude.empty() && !out.monkey) {
        error = "--prelude leads into random play; give --monkey with it";
        return false;
    }
    return true;
}
