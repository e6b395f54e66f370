#include "hosts/desktop/HostOptions.h"

#include "hosts/desktop/ScriptVerb.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

bool number(const char* text, double& out) {
    char* end = nullptr;
    errno = 0;
    out = std::strtod(text, &end);
    return *text && end && *end == '\0' && errno == 0 && std::isfinite(out);
}

bool integer(const char* text, long& out) {
    char* end = nullptr;
    errno = 0;
    out = std::strtol(text, &end, 10);
    return *text && end && *end == '\0' && errno == 0;
}

bool windowSize(const char* text, int& w, int& h) {
    const char* x = std::strchr(text, 'x');
    if (!x) return false;
    std::string ws(text, x), hs(x + 1);
    long lw = 0, lh = 0;
    if (!integer(ws.c_str(), lw) || !integer(hs.c_str(), lh)) return false;
    // Below this the design is unreadable; above it a surface costs too much memory.
    if (lw < 16 || lh < 16 || lw > 8192 || lh > 8192) return false;
    w = static_cast<int>(lw);
    h = static_cast<int>(lh);
    return true;
}

}  // namespace

const char* HostOptions::usage() {
    return "usage: braidora [--headless] [--script FILE] [--seconds N] [--trace FILE] [--writable DIR]\n"
           "                [--assets DIR] [--seed N] [--scene NAME] [--window WxH] [--banner PX]\n"
           "                [--interstitial S] [--promo-server URL] [--net-timeout S] [--record FILE]\n"
           "                [--trace-events FILE] [--monkey SEED] [--prelude FILE] [--relaunch] [--watch]\n"
           "                [--lookups FILE] [--renderer gles|software] [--audio-out FILE] [--help]";
}

std::string HostOptions::helpText() {
    return std::string(usage()) +
           "\n"
           "  --headless       no window and no sound (see --audio-out); game time runs as fast as the\n"
           "                   machine allows\n"
           "  --script FILE    play an input script (see docs/headless.md), then stop\n"
           "  --seconds N      stop after N seconds of game time (headless default: 10 without a script)\n"
           "  --trace FILE     write every event of the run to FILE as JSON Lines\n"
           "  --trace-events FILE  the same events in the Trace Event Format, for a trace viewer\n"
           "                   (scenes, sounds and timelines as spans; see scripts/trace-report.py)\n"
           "  --record FILE    write every touch, move and back key of the session to FILE as an\n"
           "                   input script that plays back headless to the same trace\n"
           "  --lookups FILE   at the end, list in FILE every node, file and animation the game\n"
           "                   looked up and found, one \"KIND NAME\" a line\n"
           "  --audio-out FILE headless: mix the game's sound through SDL_mixer into FILE, a WAV of\n"
           "                   44100 Hz stereo, each frame's samples as the frame passes (game time)\n"
           "  --writable DIR   settings and captures (default: the app's storage, SDL's preference\n"
           "                   folder, $XDG_DATA_HOME/braidora or ~/.local/share/braidora)\n"
           "  --assets DIR     the game data, found from its index.txt (default: assets next to the\n"
           "                   program's folder)\n"
           "  --seed N         seed of the game's random numbers (default 1, window and headless alike)\n"
           "  --scene NAME     the screen the consent scene hands over to instead of the splash\n"
           "  --renderer PATH  draw with gles (OpenGL ES 2, as a phone does; headless on Mesa's EGL) or\n"
           "                   software (SDL's software renderer); default gles where a GL ES context\n"
           "                   can be had, else software with a log line saying why\n"
           "  --window WxH     frame size in pixels (default 960x640; the window can be resized)\n"
           "  --banner PX      banner height the Android stand-in reports, 0 to 8192 pixels (default:\n"
           "                   a tenth of the window height; 0: the banner never answers)\n"
           "  --interstitial S headless, the stand-in interstitial closes by itself after S seconds of\n"
           "                   game time (default 2; in a window, click its X); negative: none is shown\n"
           "  --promo-server URL\n"
           "                   the promotion feeds from URL/exit.txt and URL/promotion.txt, the privacy\n"
           "                   page URL/privacy.html, instead of the build's addresses (http or https;\n"
           "                   build/bin/promoserver serves made-up ones on loopback)\n"
           "  --net-timeout S  seconds a feed reply may take and a download may stay silent (default\n"
           "                   10 and 20); headless, game time waits for every transfer in flight\n"
           "  --monkey SEED    random taps, drags, rubs, holds, back keys and pauses from SEED, for\n"
           "                   --seconds (default 120); the game's own --seed is SEED unless given; watches\n"
           "                   the run as --watch does, and launches the game again after a quit\n"
           "  --prelude FILE   with --monkey: play the script FILE first, then random play from where it\n"
           "                   ends\n"
           "  --relaunch       after a quit, launch the game again in the same process, as a player\n"
           "                   starting it again would, and play on (--monkey does this)\n"
           "  --watch          stop with status 4 at the first fault: a missing node, animation or file, a\n"
           "                   trace line that is not JSON, a scene change that never enters, a screen\n"
           "                   that answers no touch for a minute, memory that keeps growing, a relaunch\n"
           "                   that fails or loses settings; a script that ends early idles on to --seconds\n"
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
    out = HostOptions{};
    bool seeded = false;
    for (int i = 1; i < argc; ++i) {
        std::string opt = argv[i];
        if (opt == "--headless") {
            out.headless = true;
            continue;
        }
        if (opt == "--watch") {
            out.watch = true;
            continue;
        }
        if (opt == "--relaunch") {
            out.relaunch = true;
            continue;
        }
        if (opt == "--help" || opt == "-h") {
            out.help = true;
            continue;
        }
        static const char* const withValue[] = {"--script", "--seconds", "--trace", "--writable", "--assets",
                                                "--seed",   "--scene",   "--window", "--banner",
                                                "--interstitial", "--promo-server", "--net-timeout", "--record", "--trace-events",
                                                "--monkey", "--lookups", "--renderer", "--prelude", "--audio-out"};
        bool known = false;
        for (const char* o : withValue) known = known || opt == o;
        if (!known) {
            error = "unknown option '" + opt + "'";
            return false;
        }
        if (i + 1 >= argc) {
            error = opt + " needs a value";
            return false;
        }
        const char* value = argv[++i];
        if (opt == "--script" || opt == "--trace" || opt == "--writable" || opt == "--assets" || opt == "--scene" ||
            opt == "--record" || opt == "--trace-events" || opt == "--lookups" || opt == "--prelude" ||
            opt == "--audio-out") {
            if (!*value) {
                error = opt + " needs a value";
                return false;
            }
            std::string& field = opt == "--script"     ? out.script
                                 : opt == "--trace"    ? out.trace
                                 : opt == "--writable" ? out.writable
                                 : opt == "--assets"   ? out.assets
                                 : opt == "--record"   ? out.record
                                 : opt == "--trace-events" ? out.traceEvents
                                 : opt == "--lookups"  ? out.lookups
                                 : opt == "--prelude"  ? out.prelude
                                 : opt == "--audio-out" ? out.audioOut
                                                       : out.scene;
            field = value;
        } else if (opt == "--promo-server") {
            const std::string url = value;
            if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
                error = "--promo-server needs an http:// or https:// address, not '" + url + "'";
                return false;
            }
            out.promoServer = url;
        } else if (opt == "--net-timeout") {
            double s = 0;
            if (!number(value, s) || s < 1 || s > 600) {
                error = "--net-timeout needs a number of seconds from 1 to 600, not '" + std::string(value) + "'";
                return false;
            }
            out.netTimeout = s;
        } else if (opt == "--seconds") {
            double s = 0;
            if (!number(value, s) || s <= 0) {
                error = "--seconds needs a positive number of seconds, not '" + std::string(value) + "'";
                return false;
            }
            out.seconds = s;
        } else if (opt == "--seed") {
            if (!integer(value, out.seed)) {
                error = "--seed needs a whole number, not '" + std::string(value) + "'";
                return false;
            }
            seeded = true;
        } else if (opt == "--monkey") {
            long seed = 0;
            if (!integer(value, seed) || seed < 0) {
                error = "--monkey needs a whole number from 0 as its seed, not '" + std::string(value) + "'";
                return false;
            }
            out.monkey = seed;
        } else if (opt == "--banner") {
            long px = 0;
            // The same bound as a window side: no banner is taller than the window.
            if (!integer(value, px) || px < 0 || px > 8192) {
                error = "--banner needs a whole number of pixels from 0 to 8192, not '" + std::string(value) + "'";
                return false;
            }
            out.banner = static_cast<int>(px);
        } else if (opt == "--renderer") {
            out.renderer = renderPathNamed(value);
            if (!out.renderer) {
                error = "--renderer needs gles or software, not '" + std::string(value) + "'";
                return false;
            }
        } else if (opt == "--interstitial") {
            if (!number(value, out.interstitial)) {
                error = "--interstitial needs a number of seconds, not '" + std::string(value) + "'";
                return false;
            }
        } else if (!windowSize(value, out.width, out.height)) {
            error = "--window needs WIDTHxHEIGHT (16 to 8192 pixels each), not '" + std::string(value) + "'";
            return false;
        }
    }
    if (out.monkey) {
        if (!out.script.empty()) {
            error = "--monkey plays instead of a script; give one of --monkey and --script";
            return false;
        }
        out.headless = true;
        out.watch = true;
        out.relaunch = true;
        if (!seeded) out.seed = *out.monkey;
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
