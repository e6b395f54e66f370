#pragma once
// RGBA pixels as a PNG file, for the shots the host takes and the pictures the asset
// generator makes. Rows go unfiltered: the game's flat colours come out smaller than
// filtered (its pictures by a sixth), and a reader has nothing to undo, which was a
// fifth of what loading a screen's pictures cost. The encoder keeps its buffers from picture to picture, so
// once it has made one of a size it allocates nothing for the next.
#include <cstddef>
#include <span>
#include <string>
#include <vector>

struct libdeflate_compressor;

namespace eng {

class PngEncoder {
public:
    /// `level`: 1 the fastest, as a shot wants; higher packs tighter (up to 12 with
    /// libdeflate, 9 through libpng).
    explicit PngEncoder(int level);
    ~PngEncoder();
    PngEncoder(const PngEncoder&) = delete;
    PngEncoder& operator=(const PngEncoder&) = delete;

    /// The file of `w` x `h` pixels whose rows start `pitch` bytes apart. The bytes
    /// stay valid until the next call; empty, with the reason, when it cannot be made.
    std::span<const unsigned char> encode(const unsigned char* pixels, std::size_t pitch, std::size_t w, std::size_t h,
                                          std::string& why);

private:
    int level_;
    libdeflate_compressor* compressor_ = nullptr;
    std::vector<unsigned char> rows_, file_;
};

}  // namespace eng
