#pragma once
// A look at a sound file's header before the mixer gets it: the mixer divides by the
// channel count and the block size of a WAV file, so a file claiming zero of either
// would stop the game inside the mixer's own thread. Files that are not RIFF/WAVE
// are left to the mixer's own decoders.
//
// The chunks are walked by their sizes to the format chunk, whatever comes before it
// (a long LIST of tags, say), as long as it starts within the first kMaxFormatAt bytes
// and among the first kMaxChunks chunks; only the chunk headers are read.
#include <cstdint>
#include <string>

class WavHeader {
public:
    static constexpr std::uint64_t kMaxFormatAt = 1024 * 1024;
    static constexpr int kMaxChunks = 64;

    /// True when `path` is not WAV data, or is WAV data whose format the mixer can
    /// take; false with the reason otherwise (a file that cannot be read included).
    static bool playable(const std::string& path, std::string& why);
    /// The same for a whole file's bytes.
    static bool playableBytes(const std::string& bytes, std::string& why);
};
