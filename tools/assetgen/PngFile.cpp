#include "tools/assetgen/PngFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/io/PngEncoder.h"

namespace assetgen {

namespace {
// Packed tighter than a shot, since the game reads each file many times for the once it
// is made; a higher level makes the build slower for a file hardly smaller.
constexpr int kPngLevel = 6;
}  // namespace

bool writePng(const std::string& path, const unsigned char* pixels, std::size_t pitch, int w, int h,
              std::string& error) {
    if (w <= 0 || h <= 0) {
        error = "a picture needs a size";
        return false;
    }
    eng::PngEncoder encoder(kPngLevel);
    const auto file = encoder.encode(pixels, pitch, static_cast<std::size_t>(w), static_cast<std::size_t>(h), error);
    if (file.empty()) return false;
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) {
        error = std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    if (!written) error = std::strerror(errno);
    if (std::fclose(out) != 0 && written) {
        error = std::strerror(errno);
        return false;
    }
    return written;
}

}  // namespace assetgen
