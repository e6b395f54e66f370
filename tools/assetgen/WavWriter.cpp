/*
 * Encodes mono 16-bit samples as a PCM WAV image in memory, then writes it to disk in one call.
 * encode sizes the buffer for a 44-byte header plus two bytes per sample before Cursor fills it,
 * so the fields written must add up to exactly that.
 */
#include "tools/assetgen/WavWriter.h"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace assetgen {

namespace {

// Little-endian fields written at a cursor into a buffer sized up front.
class Cursor {
public:
    explicit Cursor(std::vector<std::uint8_t>& out) : out_(out) {}
    void u16(std::uint32_t v) {
        out_[at_++] = static_cast<std::uint8_t>(v & 0xff);
        out_[at_++] = static_cast<std::uint8_t>((v >> 8) & 0xff);
    }
    void u32(std::uint32_t v) {
        u16(v & 0xffff);
        u16(v >> 16);
    }
    void tag(const char* t) {
        for (int i = 0; i < 4; ++i) out_[at_++] = static_cast<std::uint8_t>(t[i]);
    }

private:
    std::vector<std::uint8_t>& out_;
    std::size_t at_ = 0;
};

}  // namespace

std::vector<std::uint8_t> WavWriter::encode(const std::vector<std::int16_t>& samples, int sampleRate) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> out(44 + static_cast<std::size_t>(dataBytes));
    Cursor c(out);
    c.tag("RIFF");
    // This size leaves out the first eight bytes, the tag and the field itself: 44 - 8 = 36.
    c.u32(36 + dataBytes);
    c.tag("WAVE");
    c.tag("fmt ");
    c.u32(16);
    c.u16(1);  // PCM
    c.u16(1);  // mono
    c.u32(static_cast<std::uint32_t>(sampleRate));
    // Bytes per second, followed by bytes per frame: one channel of two bytes.
    c.u32(static_cast<std::uint32_t>(sampleRate) * 2);
    c.u16(2);
    c.u16(16);
    c.tag("data");
    c.u32(dataBytes);
    // The cast keeps the bit pattern, so -1 is stored as ff ff.
    for (std::int16_t s : samples) c.u16(static_cast<std::uint16_t>(s));
    return out;
}

bool WavWriter::write(const std::string& path, const std::vector<std::int16_t>& samples, int sampleRate,
                      std::string& error) {
    const std::vector<std::uint8_t> bytes = encode(samples, sampleRate);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file) file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes buffered bytes, so a failure at that point still shows in the stream state
    // tested next.
    if (file) file.close();
    if (!file) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace assetgen
