#pragma once
// Writes RGBA pixels to a PNG file: the pictures and atlas pages of the game data.
#include <cstddef>
#include <string>

namespace assetgen {

/// `w` x `h` pixels whose rows start `pitch` bytes apart, written to `path`; false with
/// the reason when it cannot be.
bool writePng(const std::string& path, const unsigned char* pixels, std::size_t pitch, int w, int h,
              std::string& error);

}  // namespace assetgen
