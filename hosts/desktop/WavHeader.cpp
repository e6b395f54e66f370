/*
 * Reads the start of a sound file and walks its RIFF chunks to the format, refusing values outside
 * the accepted ranges with a reason. playable() loads the bytes and playableBytes() judges them.
 */
#include "hosts/desktop/WavHeader.h"

#include <cstdint>
#include <fstream>

namespace {

// A format chunk sits near the start; this much covers any real header.
constexpr std::size_t kLook = 4096;

std::uint32_t u32(const std::string& s, std::size_t at) {
    // Going through unsigned char stops bytes of 0x80 and above from being sign-extended into the
    // higher bits.
    return static_cast<std::uint32_t>(static_cast<unsigned char>(s[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 3])) << 24;
}

std::uint16_t u16(const std::string& s, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(s[at]) |
                                      static_cast<unsigned char>(s[at + 1]) << 8);
}

}  // namespace

bool WavHeader::playableBytes(const std::string& b, std::string& why) {
    // Too short for a RIFF header or of another kind: not judged here, so accepted.
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return true;
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::uint32_t size = u32(b, at + 4);
        if (b.compare(at, 4, "fmt ") == 0) {
            // The declared size and the bytes at hand must both cover the 16 read below.
            if (size < 16 || at + 8 + 16 > b.size()) {
                why = "its WAV format is cut short";
                return false;
            }
            const std::size_t f = at + 8;
            const std::uint16_t channels = u16(b, f + 2), blockAlign = u16(b, f + 12), bits = u16(b, f + 14);
            const std::uint32_t rate = u32(b, f + 4);
            if (channels == 0 || channels > 8) {
                why = "a WAV file of " + std::to_string(channels) + " channels";
                return false;
            }
            if (rate == 0 || rate > 384000) {
                why = "a WAV file of " + std::to_string(rate) + " samples a second";
                return false;
            }
            if (blockAlign == 0 || bits == 0) {
                why = "a WAV file with no sample size";
                return false;
            }
            return true;
        }
        // A chunk at 12 with size 7 puts the next one at 12 + 8 + 7 + 1 = 28.
        at += 8 + static_cast<std::size_t>(size) + (size & 1);  // chunks are padded to even sizes
    }
    // Also reached when the format lies beyond the bytes passed in, which from playable() are the
    // first kLook.
    why = "a WAV file without its format";
    return false;
}

bool WavHeader::playable(const std::string& path, std::string& why) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "it cannot be read";
        return false;
    }
    std::string head(kLook, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    // A file shorter than the buffer fails the read, but gcount() still tells how much arrived.
    head.resize(static_cast<std::size_t>(in.gcount()));
    return playableBytes(head, why);
}
