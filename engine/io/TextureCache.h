#pragma once
// Pictures by name. The engine only needs a picture's size, read from the PNG header,
// so loading is cheap; the host decodes pixels when (and if) it draws.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/base/Geometry.h"

namespace eng {

struct Texture {
    std::string name;  ///< as asked for
    std::string path;  ///< resolved full path ("" for a missing picture)
    Size size;
};
using TexturePtr = std::shared_ptr<const Texture>;

class TextureCache {
public:
    static TextureCache& instance();

    /// The picture, or nullptr when it cannot be found or read (recorded as "missing").
    TexturePtr get(const std::string& name);
    void removeAllTextures();
    /// Forgets one picture, so a file written again (a capture) is read afresh.
    void removeTexture(const std::string& name);
    /// The generation at which the picture at this full path was last forgotten on
    /// its own (its file written again), 0 if never: decoded pixels older than that
    /// are stale, while pixels kept over a plain emptying are still good.
    std::uint64_t rewrittenAt(const std::string& path) const;
    /// Drops the pictures no sprite holds any more.
    void removeUnusedTextures();
    std::size_t count() const { return cache_.size(); }
    /// Bumped whenever pictures are dropped; a host's pixel cache follows it.
    std::uint64_t generation() const { return generation_; }

    /// Width and height from a PNG file header; false when it is not a readable PNG.
    static bool readPngSize(const std::string& path, Size& out);

private:
    std::unordered_map<std::string, TexturePtr> cache_;
    // One entry a file ever forgotten on its own (the game's capture files): few, fixed.
    std::unordered_map<std::string, std::uint64_t> rewritten_;
    std::uint64_t generation_ = 0;
};

}  // namespace eng
