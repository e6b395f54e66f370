#pragma once
// Decodes a PNG file into an RGBA surface, whatever its colour type, bit depth or
// interlacing, to the pixels SDL_image would give. The file is read whole, through
// SDL's file access, and decoded from memory: one read instead of libpng's many small
// ones. The game's own kind (8-bit RGB or RGBA, not interlaced) is inflated by
// libdeflate where the build has it, at two and a half times the speed; libpng
// decodes every other kind.
#include <cstddef>
#include <string>

struct SDL_Surface;

class PngDecoder {
public:
    /// The picture at `path` as a new RGBA32 surface (the caller frees it), or nullptr
    /// with the reason in `why`: not a PNG, broken, or more than `maxBytes` decoded
    /// (told by the header, before anything is decoded). Its pixels may be the
    /// decoder's own, used again for the next picture: a caller keeps what it needs of
    /// them (a texture) before it decodes another.
    static SDL_Surface* decode(const std::string& path, std::size_t maxBytes, std::string& why);
};
