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
    // A picture on show may be drawn from its page: the page stays with it.
    std::unordered_set<std::string> used;
    for (const eng::Node* screen : shown)
        if (screen)
            forEachPicture(screen, [&](const std::string& path) {
                used.insert(path);
                if (const AtlasIndex::Entry* e = atlas_.find(path))
                    used.insert(atlas_.pages()[static_cast<std::size_t>(e->page)].file);
            });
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
    // A packed picture whose file changed is not what its page shows: from now on it is
    // drawn from the file itself.
    std::erase_if(packed_, [this](const auto& entry) {
        if (eng::TextureCache::instance().rewrittenAt(entry.first) <= entry.second.generation &&
            stampOf(entry.first) == entry.second.stamp)
            return false;
        unpacked_.insert(entry.first);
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
        std::vector<bool> pageSeen(atlas_.pages().size(), false);
        forEachPicture(screen, [&](const std::string& path) {
            if (!seen.insert(path).second) return;
            if (const AtlasIndex::Entry* e = placeOf(path, screen)) {
                const std::size_t page = static_cast<std::size_t>(e->page);
                const std::string& file = atlas_.pages()[page].file;
                if (!pageSeen[page] && !held(file)) toDecode_.emplace_back(file, e->page);
                pageSeen[page] = true;
            } else if (!pictures_.count(path)) {
                toDecode_.emplace_back(path, -1);
            }
        });
        std::reverse(toDecode_.begin(), toDecode_.end());  // taken from the back, in tree order
    }
    const Uint64 start = SDL_GetPerformanceCounter();
    const double ticksPerMs = static_cast<double>(SDL_GetPerformanceFrequency()) / 1000;
    while (!toDecode_.empty()) {
        const auto [path, page] = std::move(toDecode_.back());
        toDecode_.pop_back();
        if (page >= 0)
            pageTexture(page);
        else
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

void PictureCache::useAtlases(const std::string& gameData) {
    std::string why;
    if (!atlas_.load(gameData, why)) {
        std::string root = gameData;
        if (!root.empty() && root.back() != '/') root += '/';
        eng::log("atlas index %satlases/index.txt %s; every picture is drawn from its own file", root.c_str(),
                 why.c_str());
    }
    refused_.assign(atlas_.pages().size(), false);
    packed_.clear();
    unpacked_.clear();
    coverage_.clear();
    coverageFor_ = nullptr;
    toDecode_.clear();
    prefetchFor_ = nullptr;
}

bool PictureCache::held(const std::string& path) const {
    auto it = pictures_.find(path);
    return it != pictures_.end() && it->second.texture && it->second.waitingFor == 0;
}

const AtlasIndex::Entry* PictureCache::placeOf(const std::string& path, const eng::Node* screen) {
    if (atlas_.empty()) return nullptr;
    const AtlasIndex::Entry* entry = atlas_.find(path);
    if (!entry || refused_[static_cast<std::size_t>(entry->page)] || unpacked_.count(path)) return nullptr;
    // A page already decoded draws every picture on it. One not yet is decoded only for
    // a screen that holds enough of it; a picture already decoded from its own file is
    // drawn from that meanwhile, so that no frame weighs the screen's tree again.
    if (!held(atlas_.pages()[static_cast<std::size_t>(entry->page)].file) &&
        (pictures_.count(path) || !worthDecoding(entry->page, screen)))
        return nullptr;
    if (!packed_.count(path)) {
        // A file replaced since it was packed (its size tells) is not what the page shows.
        const FileStamp stamp = stampOf(path);
        std::int64_t size = stamp.size;
        // A phone's game data is no file stat can see: SDL's file access tells its size.
        if (size < 0)
            if (SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb")) {
                size = SDL_RWsize(rw);
                SDL_RWclose(rw);
            }
        if (size != entry->bytes || eng::TextureCache::instance().rewrittenAt(path) != 0) {
            unpacked_.insert(path);
            return nullptr;
        }
        packed_[path] = Packed{stamp, generation_};
    }
    return entry;
}

bool PictureCache::worthDecoding(int page, const eng::Node* screen) {
    // What the screen holds, hidden or not, is counted once a frame for one screen, and
    // only in a frame that asks for a packed picture whose page is not decoded.
    const std::uint64_t frame = eng::Clock::frame();
    if (screen != coverageFor_ || frame != coverageFrame_ || coverage_.size() != atlas_.pages().size()) {
        coverageFor_ = screen;
        coverageFrame_ = frame;
        coverage_.assign(atlas_.pages().size(), 0);
        std::unordered_set<std::string> seen;
        if (screen)
            forEachPicture(screen, [&](const std::string& path) {
                if (!seen.insert(path).second) return;
                if (const AtlasIndex::Entry* e = atlas_.find(path))
                    coverage_[static_cast<std::size_t>(e->page)] +=
                        static_cast<std::size_t>(e->w) * static_cast<std::size_t>(e->h);
            });
    }
    const AtlasIndex::Page& info = atlas_.pages()[static_cast<std::size_t>(page)];
    const double area = static_cast<double>(info.w) * static_cast<double>(info.h);
    return static_cast<double>(coverage_[static_cast<std::size_t>(page)]) >= kLeastPageShare * area;
}

SDL_Texture* PictureCache::pageTexture(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= atlas_.pages().size()) return nullptr;
    const AtlasIndex::Page& info = atlas_.pages()[static_cast<std::size_t>(index)];
    const std::uint64_t frame = eng::Clock::frame();
    if (auto it = pictures_.find(info.file); it != pictures_.end() && it->second.texture) {
        it->second.lastUsed = frame;
        return it->second.texture;
    }
    if (refused_[static_cast<std::size_t>(index)]) return nullptr;
    auto refuse = [&](const std::string& why) -> SDL_Texture* {
        eng::log("atlas page %s %s; its pictures are drawn from their own files", info.file.c_str(), why.c_str());
        refused_[static_cast<std::size_t>(index)] = true;
        return nullptr;
    };
    const std::size_t largest = std::min(kMaxPictureBytes, budget_);
    const std::size_t bytes = static_cast<std::size_t>(info.w) * static_cast<std::size_t>(info.h) * 4;
    if (bytes > largest) return refuse("is too large to draw");
    // No room while the screen needs what is held: its pictures are drawn from their
    // own files meanwhile, and the page is tried again once they go.
    if (!makeRoom(bytes, frame)) return nullptr;
    ++decodes_;
    std::string why;
    SDL_Surface* s = PngDecoder::decode(info.file, largest, why);
    if (!s) return refuse("cannot be decoded (" + why + ")");
    const int w = s->w, h = s->h;
    SDL_RendererInfo renderer{};
    SDL_GetRendererInfo(target_, &renderer);
    const int side = largest_ > 0 && (renderer.max_texture_width == 0 || renderer.max_texture_width > largest_)
                         ? largest_
                         : renderer.max_texture_width;
    SDL_Texture* tex = nullptr;
    if (w == info.w && h == info.h && (side <= 0 || (w <= side && h <= side))) tex = SDL_CreateTextureFromSurface(target_, s);
    SDL_FreeSurface(s);
    if (w != info.w || h != info.h)
        return refuse("is " + std::to_string(w) + " x " + std::to_string(h) + ", not the size its index gives");
    if (!tex) return refuse("cannot be made a texture");
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    Picture picture{tex, bytes, stampOf(info.file), generation_};
    picture.lastUsed = frame;
    pictures_[info.file] = picture;
    held_ += bytes;
    return tex;
}
