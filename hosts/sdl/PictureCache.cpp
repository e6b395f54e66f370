#include "hosts/sdl/PictureCache.h"

#include <SDL.h>

#include <sys/stat.h>

#include <algorithm>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/TextureCache.h"
#include "engine/nodes/Sprite.h"
#include "engine/particles/ParticleSystem.h"
#include "hosts/sdl/PngDecoder.h"

namespace {

// Every picture file the subtree draws or may draw once shown (hidden and transparent
// nodes included), by full path.
template <class Fn>
void forEachPicture(const eng::Node* node, const Fn& fn) {
    if (auto* ps = dynamic_cast<const eng::ParticleSystem*>(node)) {
        if (const std::string& name = ps->config().texture; !name.empty()) {
            std::string path = eng::FileUtils::instance().findPath(name);
            if (!path.empty()) fn(path);
        }
    } else if (auto* sprite = dynamic_cast<const eng::Sprite*>(node)) {
        if (const eng::TexturePtr& t = sprite->getTexture(); t && !t->path.empty()) fn(t->path);
    }
    for (const auto& c : node->getChildren()) forEachPicture(c.get(), fn);
}

}  // namespace

PictureCache::PictureCache(SDL_Renderer* target)
    : target_(target), generation_(eng::TextureCache::instance().generation()) {}

PictureCache::~PictureCache() {
    for (auto& [path, picture] : pictures_)
        if (picture.texture) SDL_DestroyTexture(picture.texture);
}

void PictureCache::keepOnlyShown(std::initializer_list<const eng::Node*> shown) {
    std::unordered_set<std::string> used;
    for (const eng::Node* screen : shown)
        if (screen) forEachPicture(screen, [&](const std::string& path) { used.insert(path); });
    std::erase_if(pictures_, [&](const auto& entry) {
        if (used.count(entry.first)) return false;
        if (entry.second.texture) SDL_DestroyTexture(entry.second.texture);
        held_ -= entry.second.bytes;
        return true;
    });
    toDecode_.clear();
    prefetchFor_ = nullptr;
}

void PictureCache::dropAll() {
    // The old handles name textures of a context that is gone; SDL still frees them.
    for (auto& [path, picture] : pictures_)
        if (picture.texture) SDL_DestroyTexture(picture.texture);
    pictures_.clear();
    held_ = 0;
    toDecode_.clear();
    prefetchFor_ = nullptr;
}

PictureCache::FileStamp PictureCache::stampOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    return {static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
            static_cast<std::int64_t>(st.st_size), static_cast<std::uint64_t>(st.st_ino)};
}

void PictureCache::update() {
    // The engine drops its pictures when a screen changes, and one when its file is
    // written again (a capture): decoded pixels whose file changed go with them, the
    // rest stay for the screens that show the same pictures.
    if (auto g = eng::TextureCache::instance().generation(); g != generation_) {
        dropRewritten();
        generation_ = g;
    }
}

void PictureCache::dropRewritten() {
    std::erase_if(pictures_, [this](const auto& entry) {
        const Picture& picture = entry.second;
        const auto& cache = eng::TextureCache::instance();
        if (cache.rewrittenAt(entry.first) <= picture.generation && stampOf(entry.first) == picture.stamp)
            return false;
        if (picture.texture) SDL_DestroyTexture(picture.texture);
        held_ -= picture.bytes;
        return true;
    });
    // What was still to decode ahead is looked for again.
    prefetchFor_ = nullptr;
}

void PictureCache::prefetch(const eng::Node* screen, double budgetMs) {
    if (!screen) return;
    if (screen != prefetchFor_) {
        prefetchFor_ = screen;
        toDecode_.clear();
        std::unordered_set<std::string> seen;
        forEachPicture(screen, [&](const std::string& path) {
            if (!pictures_.count(path) && seen.insert(path).second) toDecode_.push_back(path);
        });
        std::reverse(toDecode_.begin(), toDecode_.end());  // taken from the back, in tree order
    }
    const Uint64 start = SDL_GetPerformanceCounter();
    const double ticksPerMs = static_cast<double>(SDL_GetPerformanceFrequency()) / 1000;
    while (!toDecode_.empty()) {
        const std::string path = std::move(toDecode_.back());
        toDecode_.pop_back();
        textureFor(path);
        if (static_cast<double>(SDL_GetPerformanceCounter() - start) >= budgetMs * ticksPerMs) break;
    }
}

bool PictureCache::makeRoom(std::size_t bytes, std::uint64_t frame) {
    if (held_ + bytes <= budget_) return true;
    // Pictures this frame has drawn stay: dropping one would decode it again before
    // the frame ends, and again the next frame, for as long as the screen shows.
    std::vector<std::pair<std::uint64_t, std::string>> idle;
    for (const auto& [path, picture] : pictures_)
        if (picture.texture && picture.lastUsed < frame) idle.emplace_back(picture.lastUsed, path);
    std::sort(idle.begin(), idle.end());
    for (const auto& [used, path] : idle) {
        if (held_ + bytes <= budget_) break;
        auto it = pictures_.find(path);
        SDL_DestroyTexture(it->second.texture);
        held_ -= it->second.bytes;
        pictures_.erase(it);
    }
    return held_ + bytes <= budget_;
}

SDL_Texture* PictureCache::textureFor(const std::string& path) {
    const std::uint64_t frame = eng::Clock::frame();
    if (auto it = pictures_.find(path); it != pictures_.end()) {
        Picture& known = it->second;
        known.lastUsed = frame;
        if (known.waitingFor == 0) return known.texture;
        // A picture that found no room waits for it without being decoded again.
        if (!makeRoom(known.waitingFor, frame)) return nullptr;
        pictures_.erase(it);  // room at last: decoded below
    }
    return decode(path, frame);
}

SDL_Texture* PictureCache::decode(const std::string& path, std::uint64_t frame) {
    const std::size_t largest = std::min(kMaxPictureBytes, budget_);
    const FileStamp stamp = stampOf(path);
    auto remember = [&](SDL_Texture* texture, std::size_t bytes) {
        // A failure is remembered too: no retry every frame.
        Picture picture{texture, bytes, stamp, generation_};
        picture.lastUsed = frame;
        pictures_[path] = picture;
        return texture;
    };
    // The header tells the size before anything is decoded.
    eng::Size size;
    std::size_t bytes = 0;
    if (eng::TextureCache::readPngSize(path, size))
        bytes = static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height) * 4;
    if (bytes > largest) {
        if (reported_.insert(path).second)
            eng::log("picture %s is too large to draw (%.0f x %.0f)", path.c_str(), size.width, size.height);
        return remember(nullptr, 0);
    }
    if (!makeRoom(bytes, frame)) {
        if (!budgetReported_)
            eng::log("decoded pictures would pass %zu KiB; %s and any other that does not fit is not drawn while "
                     "the pictures on screen need the room",
                     budget_ >> 10, path.c_str());
        budgetReported_ = true;
        remember(nullptr, 0);
        pictures_[path].waitingFor = bytes;
        return nullptr;
    }
    ++decodes_;
    std::string why;
    SDL_Surface* s = PngDecoder::decode(path, largest, why);
    SDL_Texture* tex = nullptr;
    if (s) {
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(target_, &info);
        if (largest_ > 0 && (info.max_texture_width == 0 || info.max_texture_width > largest_))
            info.max_texture_width = info.max_texture_height = largest_;
        // A GL ES driver takes no texture beyond its largest (GL_MAX_TEXTURE_SIZE).
        if ((info.max_texture_width > 0 && s->w > info.max_texture_width) ||
            (info.max_texture_height > 0 && s->h > info.max_texture_height)) {
            if (reported_.insert(path).second)
                eng::log("picture %s is %d x %d, larger than the renderer's largest texture (%d x %d); it is not drawn",
                         path.c_str(), s->w, s->h, info.max_texture_width, info.max_texture_height);
            SDL_FreeSurface(s);
            return remember(nullptr, 0);
        }
        bytes = static_cast<std::size_t>(s->w) * static_cast<std::size_t>(s->h) * 4;
        tex = SDL_CreateTextureFromSurface(target_, s);
        if (!tex) why = SDL_GetError();
        SDL_FreeSurface(s);
    }
    if (!tex) {
        if (reported_.insert(path).second) eng::log("picture %s cannot be decoded (%s); it is not drawn", path.c_str(), why.c_str());
        return remember(nullptr, 0);
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    held_ += bytes;
    return remember(tex, bytes);
}
