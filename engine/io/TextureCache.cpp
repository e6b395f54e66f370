/*
 * Shares one immutable record per picture name, taking its size from the first 24 bytes of the
 * file. A repeated name is answered from the map; a new one is resolved to a path, its header
 * checked, and the record stored. Each removal call raises the generation, and forgetting a single
 * picture also stamps its path with the new value.
 */
#include "engine/io/TextureCache.h"

#include <cstdio>

#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/io/FileUtils.h"

namespace eng {

TextureCache& TextureCache::instance() {
    static TextureCache* tc = new TextureCache;
    return *tc;
}

bool TextureCache::readPngSize(const std::string& path, Size& out) {
    std::string head;
    if (!FileUtils::instance().reader().read(path, head, 24)) return false;
    const auto* h = reinterpret_cast<const unsigned char*>(head.data());
    const std::size_t n = head.size();
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // A short file may yield fewer bytes, so the length is checked before any indexing.
    if (n < 24) return false;
    for (int i = 0; i < 8; ++i)
        if (h[i] != sig[i]) return false;
    if (h[12] != 'I' || h[13] != 'H' || h[14] != 'D' || h[15] != 'R') return false;
    // Sizes are stored big-endian: bytes 00 00 01 00 at offset 16 give a width of 256.
    auto be = [&](int o) {
        return (std::uint32_t(h[o]) << 24) | (std::uint32_t(h[o + 1]) << 16) | (std::uint32_t(h[o + 2]) << 8) | h[o + 3];
    };
    std::uint32_t w = be(16), ht = be(20);
    if (w == 0 || ht == 0 || w > 16384 || ht > 16384) return false;
    out = Size(static_cast<float>(w), static_cast<float>(ht));
    return true;
}

TexturePtr TextureCache::get(const std::string& name) {
    if (auto it = cache_.find(name); it != cache_.end()) return it->second;
    std::string path = FileUtils::instance().fullPathFor(name);
    if (path.empty()) return nullptr;
    Size size;
    // A failure leaves no entry in the cache, so the next call tries the file again.
    if (!readPngSize(path, size)) {
        log("picture %s is not a readable PNG", name.c_str());
        Trace::instance().missing("file", name);
        return nullptr;
    }
    auto tex = std::make_shared<const Texture>(Texture{name, path, size});
    cache_[name] = tex;
    return tex;
}

void TextureCache::removeAllTextures() {
    cache_.clear();
    ++generation_;
}

void TextureCache::removeTexture(const std::string& name) {
    // Pixels decoded from the file may outlive the entry (kept across screens), so the
    // file is marked even when the picture was not loaded now.
    std::string path;
    if (auto it = cache_.find(name); it != cache_.end()) {
        path = it->second->path;
        cache_.erase(it);
    } else {
        path = FileUtils::instance().findPath(name);
    }
    // Raised before the stamp is taken, so a stamp starts at 1 and 0 can mean never.
    ++generation_;
    if (!path.empty()) rewritten_[path] = generation_;
}

std::uint64_t TextureCache::rewrittenAt(const std::string& path) const {
    auto it = rewritten_.find(path);
    return it == rewritten_.end() ? 0 : it->second;
}

void TextureCache::removeUnusedTextures() {
    // A count of 1 means the cache holds the last reference.
    std::erase_if(cache_, [](const auto& kv) { return kv.second.use_count() == 1; });
    ++generation_;
}

}  // namespace eng
