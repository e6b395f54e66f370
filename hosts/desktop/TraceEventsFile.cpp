/*
 * Writes the trace to disk as one JSON array while the run goes on, and measures how long sounds
 * and timelines play so that they can be drawn as spans. Events are pulled by their running
 * number: update() hands those from next_ onwards to the formatter and writes the objects it gives
 * back. The order is open(), update() as often as wanted, then close(), which takes the last
 * events before it ends the open spans.
 */
#include "hosts/desktop/TraceEventsFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/base/Trace.h"
#include "hosts/desktop/OutputFile.h"
#include "engine/io/CSLoader.h"
#include "engine/io/FileUtils.h"

namespace {

// The top byte is widened before the shift, as moving it 24 places in a signed int could overflow.
// WAV numbers come low byte first, those in the MP3 tag high byte first.
std::uint32_t le32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint32_t be32(const unsigned char* p) {
    return (static_cast<std::uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

// An MP3 file's length from the tag lame writes in place of its first frame: the
// frames it holds, less the encoder's delay and padding (what a gapless decoder drops).
std::optional<double> mp3Seconds(std::ifstream& in) {
    unsigned char b[512] = {};
    in.clear();
    in.seekg(0);
    in.read(reinterpret_cast<char*>(b), sizeof b);
    const std::size_t got = static_cast<std::size_t>(in.gcount());
    // Wants the eleven sync bits and Layer III. The fields read below reach at most byte 4 + 32 +
    // 120 + 24 = 180, so 200 bytes cover them all.
    if (got < 200 || b[0] != 0xff || (b[1] & 0xe0) != 0xe0 || ((b[1] >> 1) & 3) != 1) return std::nullopt;
    const int version = (b[1] >> 3) & 3;  // 3: MPEG 1, 2: MPEG 2, 0: MPEG 2.5
    const int rateIndex = (b[2] >> 2) & 3;
    // Both values are reserved in MP3 headers, and the second would also index past the rates.
    if (version == 1 || rateIndex == 3) return std::nullopt;
    static const int rates[3] = {44100, 48000, 32000};
    // MPEG 2 halves the rate and MPEG 2.5 quarters it: 44100 becomes 22050 or 11025.
    const int rate = rates[rateIndex] / (version == 3 ? 1 : version == 2 ? 2 : 4);
    const bool mono = (b[3] >> 6) == 3;
    // The tag follows the 4 header bytes and the side information, so in a stereo MPEG 1 file it
    // starts at byte 36.
    const std::size_t sideInfo = version == 3 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    const unsigned char* tag = b + 4 + sideInfo;
    if (std::memcmp(tag, "Info", 4) != 0 && std::memcmp(tag, "Xing", 4) != 0) return std::nullopt;
    const std::uint32_t flags = be32(tag + 4);
    if (!(flags & 1)) return std::nullopt;
    const std::uint32_t frames = be32(tag + 8);
    // Skips the optional fields the flags announce; with all of them present the encoder's part
    // starts at 12 + 4 + 100 + 4 = 120.
    std::size_t at = 12 + (flags & 2 ? 4 : 0) + (flags & 4 ? 100 : 0) + (flags & 8 ? 4 : 0);
    long samples = static_cast<long>(frames) * (version == 3 ? 1152 : 576);
    if (4 + sideInfo + at + 24 <= got && std::memcmp(tag + at, "LAME", 4) == 0) {
        const unsigned char* d = tag + at + 21;
        // Two 12-bit numbers share three bytes: 24 04 51 in hex is a delay of 576 and a padding of
        // 1105. A hundred MPEG 1 frames then leave 115200 - 1681 = 113519 samples.
        samples -= (d[0] << 4 | d[1] >> 4) + ((d[1] & 0x0f) << 8 | d[2]);
    }
    if (samples <= 0) return std::nullopt;
    return static_cast<double>(samples) / rate;
}

std::optional<double> timelineSeconds(const std::string& file, const std::string& anim) {
    // Only files the game has parsed already: reading one here would record events
    // in the middle of writing them.
    auto data = eng::CSLoader::parsedTimeline(file);
    const eng::Animation* a = data ? data->find(anim) : nullptr;
    // Frames 30 to 90 at 30 a second last 2 seconds; an empty range or a rate of zero gives
    // nothing.
    if (!a || !(data->fps > 0) || !(a->to > a->from)) return std::nullopt;
    return (a->to - a->from) / data->fps;
}

}  // namespace

TraceEventsFile::TraceEventsFile() : format_({&TraceEventsFile::soundSeconds, &timelineSeconds}) {}

std::optional<double> TraceEventsFile::soundSeconds(const std::string& name) {
    const std::string path = eng::FileUtils::instance().findPath(name);
    if (path.empty()) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    unsigned char riff[12];
    if (!in.read(reinterpret_cast<char*>(riff), 12)) return std::nullopt;
    if (std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0) return mp3Seconds(in);
    std::uint32_t byteRate = 0;
    // The chunks in order; a broken size ends the walk with nothing.
    for (int chunks = 0; chunks < 64; ++chunks) {
        unsigned char head[8];
        if (!in.read(reinterpret_cast<char*>(head), 8)) return std::nullopt;
        const std::uint32_t size = le32(head + 4);
        if (std::memcmp(head, "fmt ", 4) == 0 && size >= 16) {
            unsigned char fmt[16];
            if (!in.read(reinterpret_cast<char*>(fmt), 16)) return std::nullopt;
            byteRate = le32(fmt + 8);
            // Steps over the rest of a longer format chunk and its padding byte: size 18 leaves 2
            // bytes to skip.
            in.seekg(size - 16 + (size & 1), std::ios::cur);
        } else if (std::memcmp(head, "data", 4) == 0) {
            if (byteRate == 0) return std::nullopt;
            // Taken from the declared size without reading the samples: 176400 bytes at 88200 a
            // second are 2 seconds.
            return static_cast<double>(size) / byteRate;
        } else {
            in.seekg(size + (size & 1), std::ios::cur);
        }
    }
    return std::nullopt;
}

bool TraceEventsFile::open(const std::string& path, std::string& why) {
    // Ends the array of a file still open before its handle is replaced.
    close();
    file_ = openOutputFile(path, why);
    if (!file_) return false;
    path_ = path;
    first_ = true;
    next_ = 0;
    std::fputs("[\n", file_);
    for (const std::string& m : format_.header()) put(m);
    return true;
}

// The comma goes before an object, not after it, so the array never has a trailing one wherever
// the run stops.
void TraceEventsFile::put(const std::string& object) {
    if (!first_) std::fputs(",\n", file_);
    first_ = false;
    std::fputs(object.c_str(), file_);
}

void TraceEventsFile::update() {
    if (!file_) return;
    const auto& trace = eng::Trace::instance();
    if (next_ > trace.recorded()) next_ = 0;  // the trace was cleared
    // Events the trace has already dropped can't be written any more, so the count jumps to the
    // oldest one kept.
    next_ = std::max(next_, trace.firstKept());
    std::vector<std::string> out;
    // Numbers count from the start of the trace, the list from its oldest event: number 130 with
    // 100 as the first kept is at index 30.
    for (; next_ < trace.recorded(); ++next_) format_.add(trace.events()[next_ - trace.firstKept()], out);
    for (const std::string& o : out) put(o);
    std::fflush(file_);
}

void TraceEventsFile::close() {
    if (!file_) return;
    update();
    std::vector<std::string> out;
    format_.finish(eng::Trace::instance().now(), out);
    for (const std::string& o : out) put(o);
    std::fputs("\n]\n", file_);
    bool failed = std::ferror(file_) != 0;
    // fclose() stands first so that it runs even after an earlier error; it can fail itself while
    // writing out the buffer.
    failed = std::fclose(file_) != 0 || failed;
    file_ = nullptr;
    if (failed) std::fprintf(stderr, "trace events file %s could not be written completely\n", path_.c_str());
}
