/*
 * Walks the chunks of a RIFF/WAVE file as far as its format chunk and judges the channel count,
 * sample rate and sample size found there. Both entry points run the same walk and differ only in
 * the reader they hand it, one over bytes in memory, one over an SDL file. Data that does not
 * begin as RIFF/WAVE passes unjudged, and `why` is written only on a refusal.
 */
#include "hosts/sdl/WavHeader.h"

#include <SDL.h>

#include <functional>

namespace {

std::uint32_t u32(const unsigned char* s) {
    return static_cast<std::uint32_t>(s[0]) | static_cast<std::uint32_t>(s[1]) << 8 |
           static_cast<std::uint32_t>(s[2]) << 16 | static_cast<std::uint32_t>(s[3]) << 24;
}

std::uint16_t u16(const unsigned char* s) { return static_cast<std::uint16_t>(s[0] | s[1] << 8); }

// Fills `n` bytes from offset `at`; false when the data ends before them.
using ReadAt = std::function<bool(std::uint64_t at, unsigned char* out, std::size_t n)>;

// `f` must hold the chunk's first 16 bytes, past its id and size; walk checks that before calling.
bool formatPlayable(const unsigned char* f, std::string& why) {
    const std::uint16_t channels = u16(f + 2), blockAlign = u16(f + 12), bits = u16(f + 14);
    const std::uint32_t rate = u32(f + 4);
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

bool walk(const ReadAt& read, std::string& why) {
    unsigned char riff[12];
    if (!read(0, riff, sizeof riff) || std::string(riff, riff + 4) != "RIFF" ||
        std::string(riff + 8, riff + 12) != "WAVE")
        return true;
    std::uint64_t at = 12;  // wide enough that no chunk size wraps it, on any processor
    // An empty chunk moves `at` by only 8 bytes, so the count bounds the reads on odd data, and
    // the offset bounds how far they reach.
    for (int chunks = 0; chunks < WavHeader::kMaxChunks && at <= WavHeader::kMaxFormatAt; ++chunks) {
        unsigned char head[8];
        if (!read(at, head, sizeof head)) break;
        const std::uint32_t size = u32(head + 4);
        if (std::string(head, head + 4) == "fmt ") {
            unsigned char fmt[16];
            if (size < 16 || !read(at + 8, fmt, sizeof fmt)) {
                why = "its WAV format is cut short";
                return false;
            }
            return formatPlayable(fmt, why);
        }
        // A chunk of 5 bytes at offset 12 puts the next at 12 + 8 + 5 + 1 = 26.
        at += 8 + static_cast<std::uint64_t>(size) + (size & 1);  // chunks are padded to even sizes
    }
    why = "a WAV file without its format";
    return false;
}

}  // namespace

bool WavHeader::playableBytes(const std::string& b, std::string& why) {
    return walk(
        [&b](std::uint64_t at, unsigned char* out, std::size_t n) {
            // The first test must come first: with `at` past the end, the unsigned subtraction
            // would wrap to a huge number and let the read through.
            if (at > b.size() || b.size() - at < n) return false;
            b.copy(reinterpret_cast<char*>(out), n, static_cast<std::size_t>(at));
            return true;
        },
        why);
}

bool WavHeader::playable(const std::string& path, std::string& why) {
    // Read as the mixer reads it: through SDL's file access (a phone's APK assets).
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) {
        why = "it cannot be read";
        return false;
    }
    const bool ok = walk(
        [rw](std::uint64_t at, unsigned char* out, std::size_t n) {
            if (SDL_RWseek(rw, static_cast<Sint64>(at), RW_SEEK_SET) < 0) return false;
            std::size_t got = 0;
            // SDL_RWread may give fewer bytes than asked, so only a read of nothing counts as the
            // end.
            while (got < n) {
                const std::size_t step = SDL_RWread(rw, out + got, 1, n - got);
                if (step == 0) return false;
                got += step;
            }
            return true;
        },
        why);
    SDL_RWclose(rw);
    return ok;
}
