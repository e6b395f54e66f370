#pragma once
// What the command line asks of the host. Parsing never exits: the caller prints
// the error with the usage line and leaves with status 2. One table of options
// (HostOptions.cpp) drives the parser, the usage line and --help, so a new option
// is a field here and one row there.
#include <optional>
#include <span>
#include <string>
#include <string_view>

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
    std::string audioOut;       ///< headless: WAV file the game's sound is mixed into, in game time ("" none)

    /// An entry of the table of options.
    struct Option {
        /// Reads the option's value (nullptr for a flag) into `out`; returns "" or why
        /// the value is wrong.
        using Read = std::string (*)(const Option& self, const char* value, HostOptions& out);

        const char* name;   ///< "--script"
        const char* value;  ///< its value's form, "FILE" ("" a flag)
        const char* help;   ///< what it does, for --help ("" not listed there)
        Read read;
        const char* alias = nullptr;  ///< another name for it ("-h")

        /// "--script FILE".
        std::string form() const;
    };

    /// False with `error` set for an unknown option, a missing or malformed value.
    static bool parse(int argc, const char* const* argv, HostOptions& out, std::string& error);
    /// The usage line, printed with every option error.
    static const char* usage();
    /// The usage line and what each option does (--help).
    static std::string helpText();
    /// Every option, in the order --help lists them.
    static std::span<const Option> options();
    /// The option of that name or alias, or nullptr.
    static const Option* find(std::string_view name);
};
