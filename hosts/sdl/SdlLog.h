#pragma once
// The game's log lines through SDL's log: on a phone Android's log (the "SDL/APP" tag
// of logcat, as SDL writes it), here standard error, each line as the game wrote it
// with no priority in front, so the lines read as they always have.
class SdlLog {
public:
    /// Sends the engine's log lines to SDL's log from here on.
    static void install();
    /// Back to the engine's own standard error.
    static void uninstall();
};
