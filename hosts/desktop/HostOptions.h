#pragma once
// What the command line asks of the host. Parsing never exits: the caller prints
// the error with the usage line and leaves with status 2.
#include <optional>
#include <string>

#include "hosts/sdl/RenderPath.h"

class HostOptions {
public:
    bool headless = false;
    bool help = false;
    std::string script;    ///< input script to play ("" none)
    std::string trace;     ///< JSON Lines file for the event trace ("" none)
    std::string traceEvents;  ///< the trace in the Trace Event Format ("" none)
    std::string record;    ///< input script the session's touches and keys are written to ("" none)
    std::string writable;  ///< writable folder ("" the user's data folder)
    std::string assets;    ///< game-data folder ("" next to the program)
    std::string scene;     ///< screen the consent scene hands over to ("" the splash)
    std::optional<double> seconds;  ///< stop after this much game time
    long seed = 1;
    std::optional<long> monkey;  ///< random play from this seed instead of a script
    std::string prelude;         ///< with monkey: a script played before random play ("" none)
    bool watch = false;          ///< stop at the first fault random play looks for (status 4)
    bool relaunch = false;       ///< after a quit, launch the game again in the same process
    int width = 960, height = 640;
    std::optional<int> banner;  ///< banner height reported in pixels (unset: a tenth of the window; 0: none)
    double interstitial = 2;    ///< headless: seconds the interstitial stays up (negative: never shown)
    std::string promoServer;    ///< server of the promotion feeds and pictures ("" the build's addresses)
    std::optional<RenderPath> renderer;  ///< the path that draws (unset: GL ES where it can be had)
    /// Seconds a feed reply may take and a download may stay silent (unset: the
    /// engine's own, 10 and 20).
    std::optional<double> netTimeout;
    std::string lookups;        ///< file listing every name the run's checked lookups found ("" none)

    /// False with `error` set for an unknown option, a missing or malformed value.
    static bool parse(int argc, const char* const* argv, HostOptions& out, std::string& error);
    /// The usage line, printed with every option error.
    static const char* usage();
    /// The usage line and what each option does (--help).
    static std::string helpText();
};
