#pragma once
// A look at a sound file's header before the mixer gets it: the mixer divides by the
// channel count and the block size of a WAV file, so a file claiming zero of either
// would stop the game inside the mixer's own thread. Files that are not RIFF/WAVE
// are left to the mixer's own decoders.
#include <string>

class WavHeader {
public:
    /// True when `path` is not WAV data, or is WAV data whose format the mixer can
    /// take; false with the reason otherwise (a file that cannot be read included).
    static bool playable(const std::string& path, std::string& why);
    /// The same for the file's first bytes.
    static bool playableBytes(const std::string& bytes, std::string& why);
};
