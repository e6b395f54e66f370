#include "hosts/desktop/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <tuple>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/TextureCache.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/base/Clock.h"
#include "engine/nodes/Sprite.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/Director.h"

namespace {

Uint8 byte(float v) { return static_cast<Uint8>(std::clamp(std::lround(v), 0L, 255L)); }

// Decoded pictures held at once: a whole screen of this game never comes near it.
constexpr std::size_t kPictureBudget = std::size_t{512} << 20;
// Beyond this many pixels off the frame a corner is not a drawing but a broken number.
constexpr double kAbsurd = 1e8;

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

Renderer::Renderer(SDL_Renderer* target)
    : target_(target), generation_(eng::TextureCache::instance().generation()), budget_(kPictureBudget) {}

Renderer::~Renderer() {
    dropPictures();
    if (dot_) SDL_DestroyTexture(dot_);
}

void Renderer::useAtlases(const std::string& gameData) {
    std::string why;
    if (!atlas_.load(gameData, why)) {
        std::string root = gameData;
        if (!root.empty() && root.back() != '/') root += '/';
        eng::log("atlas index %satlases/index.txt %s; every picture is drawn from its own file", root.c_str(),
                 why.c_str());
    }
    dropPictures();
    pages_.assign(atlas_.pages().size(), Page{});
    unpacked_.clear();
}

void Renderer::release(const Picture& picture) {
    // A page outlives the pictures drawn from it: keepOnly and dropPictures let it go.
    if (picture.page < 0 && picture.texture) SDL_DestroyTexture(picture.texture);
    held_ -= picture.bytes;
}

void Renderer::dropPictures() {
    for (auto& [path, picture] : pictures_) release(picture);
    pictures_.clear();
    for (Page& page : pages_) {
        if (page.texture) SDL_DestroyTexture(page.texture);
        page.texture = nullptr;
        page.bytes = 0;
    }
    held_ = 0;
    toDecode_.clear();
    prefetchFor_ = nullptr;
}

Renderer::FileStamp Renderer::stampOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    return {static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
            static_cast<std::int64_t>(st.st_size), static_cast<std::uint64_t>(st.st_ino)};
}

void Renderer::dropRewritten() {
    std::erase_if(pictures_, [this](const auto& entry) {
        const Picture& picture = entry.second;
        const auto& cache = eng::TextureCache::instance();
        if (cache.rewrittenAt(entry.first) <= picture.generation && stampOf(entry.first) == picture.stamp)
            return false;
        // The page holds the file as it was: from now on it is drawn from the file itself.
        if (picture.page >= 0) unpacked_.insert(entry.first);
        release(picture);
        return true;
    });
}

void Renderer::keepOnly(const eng::Node* root) {
    std::unordered_set<std::string> used;
    if (root) forEachPicture(root, [&](const std::string& path) { used.insert(path); });
    std::erase_if(pictures_, [&](const auto& entry) {
        if (used.count(entry.first)) return false;
        release(entry.second);
        return true;
    });
    std::vector<bool> shown(pages_.size(), false);
    for (const auto& [path, picture] : pictures_)
        if (picture.page >= 0) shown[static_cast<std::size_t>(picture.page)] = true;
    for (std::size_t i = 0; i < pages_.size(); ++i)
        if (!shown[i]) dropPage(i);
}

void Renderer::dropPage(std::size_t index) {
    Page& page = pages_[index];
    if (!page.texture) return;
    std::erase_if(pictures_, [&](const auto& entry) { return entry.second.page == static_cast<int>(index); });
    SDL_DestroyTexture(page.texture);
    held_ -= page.bytes;
    page.texture = nullptr;
    page.bytes = 0;
}

void Renderer::prefetch(double budgetMs) {
    auto& director = eng::Director::instance();
    const eng::Node* incoming = director.getOutgoingScene() ? director.getRunningScene() : nullptr;
    if (!incoming) return;
    if (incoming != prefetchFor_) {
        prefetchFor_ = incoming;
        toDecode_.clear();
        std::unordered_set<std::string> seen;
        forEachPicture(incoming, [&](const std::string& path) {
            if (!pictures_.count(path) && seen.insert(path).second) toDecode_.push_back(path);
        });
        std::reverse(toDecode_.begin(), toDecode_.end());  // taken from the back, in tree order
    }
    const Uint64 start = SDL_GetPerformanceCounter();
    const double ticksPerMs = static_cast<double>(SDL_GetPerformanceFrequency()) / 1000;
    screen_ = incoming;
    while (!toDecode_.empty()) {
        const std::string path = std::move(toDecode_.back());
        toDecode_.pop_back();
        pictureFor(path);  // may drop everything (the budget), the list included
        if (static_cast<double>(SDL_GetPerformanceCounter() - start) >= budgetMs * ticksPerMs) break;
    }
}

void Renderer::drawFrame() {
    auto& director = eng::Director::instance();
    const eng::Node* drawn = director.getDrawnScene();
    if (!director.getOutgoingScene() || drawn != director.getOutgoingScene()) {
        draw(drawn, director.fadeOpacity());
        return;
    }
    // The old screen's last frames leave time over: the new one's pictures are decoded
    // then rather than all at once on its first frame, in what the old one's drawing
    // leaves of most of a frame (drawn now, not at the present, to know what is left),
    // so these frames still keep the pace while the new screen's first one is light.
    const Uint64 start = SDL_GetPerformanceCounter();
    draw(drawn, director.fadeOpacity());
    SDL_RenderFlush(target_);
    constexpr double kFadeFrameMs = 24, kLeastMs = 3;
    const double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) * 1000 /
                         static_cast<double>(SDL_GetPerformanceFrequency());
    prefetch(std::max(kLeastMs, kFadeFrameMs - spent));
}

void Renderer::draw(const eng::Node* root, int fadeOpacity) {
    // The engine drops its pictures when a screen changes, and one when its file is
    // written again (a capture): decoded pixels whose file changed go with them, the
    // rest stay for the screens that show the same pictures.
    if (auto g = eng::TextureCache::instance().generation(); g != generation_) {
        dropRewritten();
        generation_ = g;
    }
    // Once a screen stands alone, what only earlier screens showed is let go, so the
    // pictures held never pass those of the two screens of a fade.
    if (auto& director = eng::Director::instance(); !director.isInTransition()) {
        if (const eng::Node* shown = director.getRunningScene(); shown && shown != keptFor_) {
            keepOnly(shown);
            keptFor_ = shown;
        }
    }
    SDL_GetRendererOutputSize(target_, &w_, &h_);
    eng::Size design = eng::Director::instance().getVisibleSize();
    designW_ = design.width > 0 ? design.width : 960;
    designH_ = design.height > 0 ? design.height : 640;

    SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(target_, 0, 0, 0, 255);
    SDL_RenderClear(target_);
    drawCalls_ = 0;

    screen_ = root;
    if (root) {
        std::vector<Item> items;
        collect(root, eng::Transform{}, 255.f, items);
        // Tree order decides among equals; the global z-order overrides it.
        std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.z < b.z; });
        for (const Item& item : items) {
            if (auto* ps = dynamic_cast<const eng::ParticleSystem*>(item.node))
                drawParticles(*ps, item);
            else if (auto* sprite = dynamic_cast<const eng::Sprite*>(item.node))
                drawSprite(*sprite, item);
        }
        flush();
    }

    if (fadeOpacity > 0) {
        SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(target_, 0, 0, 0, static_cast<Uint8>(std::clamp(fadeOpacity, 0, 255)));
        SDL_RenderFillRect(target_, nullptr);
        ++drawCalls_;
    }
}

void Renderer::batchFor(SDL_Texture* texture) {
    // Every picture is drawn with alpha blending, so the texture alone ends a run.
    if (texture == batchTexture_) return;
    flush();
    batchTexture_ = texture;
    int tw = 1, th = 1;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    batchW_ = std::max(tw, 1);
    batchH_ = std::max(th, 1);
}

void Renderer::flush() {
    if (!vertices_.empty() && batchTexture_) {
        SDL_RenderGeometry(target_, batchTexture_, vertices_.data(), static_cast<int>(vertices_.size()),
                           indices_.data(), static_cast<int>(indices_.size()));
        ++drawCalls_;
    }
    vertices_.clear();
    indices_.clear();
    batchTexture_ = nullptr;
}

void Renderer::drawOverlay() {
    if (!overlay_) return;
    SDL_GetRendererOutputSize(target_, &w_, &h_);
    overlay_(target_, w_, h_);
}

void Renderer::collect(const eng::Node* node, const eng::Transform& parentWorld, float parentOpacity,
                       std::vector<Item>& out) const {
    if (!node->isVisible()) return;
    const float opacity = node->getOpacity() * parentOpacity / 255.f;
    // Below half a step every colour of the subtree rounds to alpha 0, and blending
    // alpha 0 leaves the frame as it was: nothing under it needs drawing.
    if (opacity < 0.5f) return;
    const eng::Transform world = parentWorld * node->getNodeToParentTransform();
    const auto& children = node->getChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        collect(children[i].get(), world, opacity, out);
    if (dynamic_cast<const eng::Sprite*>(node) || dynamic_cast<const eng::ParticleSystem*>(node))
        out.push_back({node, world, opacity, node->getGlobalZOrder()});
    for (; i < children.size(); ++i) collect(children[i].get(), world, opacity, out);
}

void Renderer::toPixels(eng::Vec2 design, float& x, float& y) const {
    x = design.x * static_cast<float>(w_) / designW_;
    y = static_cast<float>(h_) - design.y * static_cast<float>(h_) / designH_;
}

void Renderer::drawSprite(const eng::Sprite& sprite, const Item& item) {
    const eng::TexturePtr& texture = sprite.getTexture();
    if (!texture || texture->path.empty()) return;
    const Picture* picture = pictureFor(texture->path);
    if (!picture || !picture->texture) return;
    SDL_Texture* pixels = picture->texture;
    int tw = 0, th = 0;
    SDL_QueryTexture(pixels, nullptr, nullptr, &tw, &th);
    if (tw <= 0 || th <= 0) return;
    // On a page the picture is a part of the texture, at (ox, oy).
    const float ox = picture->page >= 0 ? static_cast<float>(picture->x) : 0.f;
    const float oy = picture->page >= 0 ? static_cast<float>(picture->y) : 0.f;

    const eng::Size size = sprite.getContentSize();
    const eng::Rect& r = sprite.getTextureRect();
    // A progress bar shows only part of its content rectangle, and that part of the picture.
    eng::Rect shown(0, 0, size.width, size.height);
    if (auto* bar = dynamic_cast<const eng::ProgressTimer*>(&sprite)) shown = bar->shownRect();
    if (shown.size.width <= 0 || shown.size.height <= 0 || size.width <= 0 || size.height <= 0) return;
    const float fx0 = shown.minX() / size.width, fx1 = shown.maxX() / size.width;
    const float fy0 = shown.minY() / size.height, fy1 = shown.maxY() / size.height;
    const float u0 = (ox + r.minX() + r.size.width * fx0) / tw, u1 = (ox + r.minX() + r.size.width * fx1) / tw;
    const float vTop = (oy + r.maxY() - r.size.height * fy1) / th, vBottom = (oy + r.maxY() - r.size.height * fy0) / th;
    const eng::Color3B tint = sprite.getColor();
    const SDL_Color colour{tint.r, tint.g, tint.b, byte(item.opacity)};

    // Lower left, lower right, upper left, upper right of the content rectangle;
    // picture rows run downwards, design y upwards.
    const eng::Vec2 corners[4] = {{shown.minX(), shown.minY()},
                                  {shown.maxX(), shown.minY()},
                                  {shown.minX(), shown.maxY()},
                                  {shown.maxX(), shown.maxY()}};
    const SDL_FPoint uv[4] = {{u0, vBottom}, {u1, vBottom}, {u0, vTop}, {u1, vTop}};
    SDL_Vertex v[4];
    for (int k = 0; k < 4; ++k) {
        toPixels(item.world.apply(corners[k]), v[k].position.x, v[k].position.y);
        v[k].color = colour;
        v[k].tex_coord = uv[k];
    }
    batchFor(pixels);
    if (!addQuad(v) && reported_.insert("size:" + texture->path).second)
        eng::log("picture %s is scaled beyond any screen; it is not drawn", texture->path.c_str());
}

bool Renderer::upright(const SDL_Vertex q[4]) {
    // Lower left, lower right, upper left, upper right on the pixel grid's own axes, the
    // picture the same way up: SDL's software renderer draws such a pair of triangles as
    // one copied rectangle, from the corners' texture coordinates.
    return q[0].position.y == q[1].position.y && q[2].position.y == q[3].position.y &&
           q[0].position.x == q[2].position.x && q[1].position.x == q[3].position.x &&
           q[0].position.x < q[1].position.x && q[2].position.y < q[0].position.y &&
           q[0].tex_coord.x < q[1].tex_coord.x && q[2].tex_coord.y < q[0].tex_coord.y &&
           q[0].tex_coord.x == q[2].tex_coord.x && q[1].tex_coord.x == q[3].tex_coord.x &&
           q[0].tex_coord.y == q[1].tex_coord.y && q[2].tex_coord.y == q[3].tex_coord.y;
}

void Renderer::addUpright(const SDL_Vertex q[4]) {
    const int base = static_cast<int>(vertices_.size());
    vertices_.insert(vertices_.end(), q, q + 4);
    for (int k : {0, 1, 2, 1, 3, 2}) indices_.push_back(base + k);
}

void Renderer::addTriangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) {
    // Corners of their own, shared with no other triangle: SDL's software renderer takes
    // two triangles sharing two corners that line up with the pixel grid for a copied
    // rectangle, which for a turned, flipped or cut quad is the wrong picture.
    const int base = static_cast<int>(vertices_.size());
    vertices_.push_back(a);
    vertices_.push_back(b);
    vertices_.push_back(c);
    for (int k = 0; k < 3; ++k) indices_.push_back(base + k);
}

bool Renderer::addQuad(const SDL_Vertex q[4]) {
    const float w = static_cast<float>(w_), h = static_cast<float>(h_);
    bool inside = true;
    for (int k = 0; k < 4; ++k) {
        const float x = q[k].position.x, y = q[k].position.y;
        if (!(std::fabs(x) < kAbsurd + w && std::fabs(y) < kAbsurd + h)) return false;  // NaN too
        inside = inside && x >= 0 && x <= w && y >= 0 && y <= h;
    }
    if (inside) {
        if (upright(q)) {
            addUpright(q);
        } else {
            addTriangle(q[0], q[1], q[2]);
            addTriangle(q[1], q[3], q[2]);
        }
        return true;
    }
    // Partly off the frame: only the part of the picture that can show is drawn, cut
    // along whole texels of the picture. The software renderer keeps a corner's texture
    // coordinates in whole texels, so a cut between them would move the picture by up to
    // a texel, as far as a texel is magnified; cut on them, the quad sticks out of the
    // frame by less than a texel and the renderer's own clipping takes the rest.
    // In the quad's own terms a point is P0 + a (P1 - P0) + b (P2 - P0).
    const double ex = q[1].position.x - q[0].position.x, ey = q[1].position.y - q[0].position.y;
    const double fx = q[2].position.x - q[0].position.x, fy = q[2].position.y - q[0].position.y;
    const double det = ex * fy - ey * fx;
    if (!(std::fabs(det) > 1e-9)) return true;  // no area
    double aLow = 1, aHigh = 0, bLow = 1, bHigh = 0;
    for (auto [px, py] : {std::pair{0.0, 0.0}, {w, 0.0}, {0.0, h}, {w, h}}) {
        const double dx = px - q[0].position.x, dy = py - q[0].position.y;
        const double a = (dx * fy - dy * fx) / det, b = (ex * dy - ey * dx) / det;
        aLow = std::min(aLow, a), aHigh = std::max(aHigh, a), bLow = std::min(bLow, b), bHigh = std::max(bHigh, b);
    }
    aLow = std::max(aLow, 0.0), aHigh = std::min(aHigh, 1.0), bLow = std::max(bLow, 0.0), bHigh = std::min(bHigh, 1.0);
    if (!(aLow < aHigh && bLow < bHigh)) return true;  // wholly off the frame
    // Out to whole texels, within the quad's own part of the picture.
    const double s0 = q[0].tex_coord.x * batchW_, s1 = q[1].tex_coord.x * batchW_;
    const double t0 = q[0].tex_coord.y * batchH_, t2 = q[2].tex_coord.y * batchH_;
    auto widen = [](double& low, double& high, double from, double to) {
        if (from == to) return;
        const double lo = from + (to - from) * low, hi = from + (to - from) * high;
        const double snappedLo = from < to ? std::floor(lo) : std::ceil(lo);
        const double snappedHi = from < to ? std::ceil(hi) : std::floor(hi);
        low = std::clamp((snappedLo - from) / (to - from), 0.0, low);
        high = std::clamp((snappedHi - from) / (to - from), high, 1.0);
    };
    widen(aLow, aHigh, s0, s1);
    widen(bLow, bHigh, t0, t2);
    auto corner = [&](double a, double b) {
        SDL_Vertex v;
        v.position = {static_cast<float>(q[0].position.x + a * ex + b * fx),
                      static_cast<float>(q[0].position.y + a * ey + b * fy)};
        v.color = q[0].color;
        v.tex_coord = {static_cast<float>((s0 + (s1 - s0) * a) / batchW_),
                       static_cast<float>((t0 + (t2 - t0) * b) / batchH_)};
        return v;
    };
    const SDL_Vertex cut[4] = {corner(aLow, bLow), corner(aHigh, bLow), corner(aLow, bHigh), corner(aHigh, bHigh)};
    if (upright(cut)) {
        addUpright(cut);
    } else {
        addTriangle(cut[0], cut[1], cut[2]);
        addTriangle(cut[1], cut[3], cut[2]);
    }
    return true;
}

void Renderer::drawParticles(const eng::ParticleSystem& ps, const Item& item) {
    const auto& particles = ps.particles();
    if (particles.empty()) return;
    SDL_Texture* pixels = nullptr;
    SDL_FPoint uv[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    if (const std::string& name = ps.config().texture; !name.empty()) {
        // A plain lookup: drawing must not add events to the trace.
        std::string path = eng::FileUtils::instance().findPath(name);
        if (const Picture* picture = path.empty() ? nullptr : pictureFor(path); picture && picture->texture) {
            pixels = picture->texture;
            int tw = 1, th = 1;
            if (picture->page >= 0 && SDL_QueryTexture(pixels, nullptr, nullptr, &tw, &th) == 0 && tw > 0 && th > 0) {
                const float u0 = static_cast<float>(picture->x) / static_cast<float>(tw);
                const float u1 = static_cast<float>(picture->x + picture->w) / static_cast<float>(tw);
                const float v0 = static_cast<float>(picture->y) / static_cast<float>(th);
                const float v1 = static_cast<float>(picture->y + picture->h) / static_cast<float>(th);
                uv[0] = {u0, v1}, uv[1] = {u1, v1}, uv[2] = {u0, v0}, uv[3] = {u1, v0};
            }
        }
    }
    if (!pixels) pixels = softDot();
    if (!pixels) return;

    batchFor(pixels);
    for (const eng::Particle& p : particles) {
        const float half = p.size / 2;
        if (!(half > 0)) continue;
        const SDL_Color colour{p.r, p.g, p.b, byte(p.a * item.opacity / 255.f)};
        const eng::Vec2 corners[4] = {{p.pos.x - half, p.pos.y - half},
                                      {p.pos.x + half, p.pos.y - half},
                                      {p.pos.x - half, p.pos.y + half},
                                      {p.pos.x + half, p.pos.y + half}};
        SDL_Vertex q[4];
        for (int k = 0; k < 4; ++k) {
            toPixels(item.world.apply(corners[k]), q[k].position.x, q[k].position.y);
            q[k].color = colour;
            q[k].tex_coord = uv[k];
        }
        addQuad(q);  // an absurd particle is left out, the others are drawn
    }
}

bool Renderer::makeRoom(std::size_t bytes, std::uint64_t frame) {
    if (held_ + bytes <= budget_) return true;
    // Pictures this frame has drawn stay: dropping one would decode it again before
    // the frame ends, and again the next frame, for as long as the screen shows. A
    // page goes whole, with the pictures drawn from it, once none of them was drawn.
    struct Idle {
        std::uint64_t lastUsed;
        int page;  // -1: the picture at `path`
        std::string path;
        bool operator<(const Idle& o) const { return std::tie(lastUsed, page, path) < std::tie(o.lastUsed, o.page, o.path); }
    };
    std::vector<Idle> idle;
    for (const auto& [path, picture] : pictures_)
        if (picture.texture && picture.page < 0 && picture.lastUsed < frame) idle.push_back({picture.lastUsed, -1, path});
    for (std::size_t i = 0; i < pages_.size(); ++i)
        if (pages_[i].texture && pages_[i].lastUsed < frame) idle.push_back({pages_[i].lastUsed, static_cast<int>(i), {}});
    std::sort(idle.begin(), idle.end());
    for (const Idle& victim : idle) {
        if (held_ + bytes <= budget_) break;
        if (victim.page >= 0) {
            dropPage(static_cast<std::size_t>(victim.page));
            continue;
        }
        auto it = pictures_.find(victim.path);
        SDL_DestroyTexture(it->second.texture);
        held_ -= it->second.bytes;
        pictures_.erase(it);
    }
    return held_ + bytes <= budget_;
}

const Renderer::Picture* Renderer::pictureFor(const std::string& path) {
    const std::uint64_t frame = eng::Clock::frame();
    auto known = pictures_.find(path);
    if (known != pictures_.end() && known->second.page >= 0) {
        known->second.lastUsed = frame;
        pages_[static_cast<std::size_t>(known->second.page)].lastUsed = frame;
        return &known->second;
    }
    const AtlasIndex::Entry* entry = known == pictures_.end() ? atlas_.find(path) : nullptr;
    // A page already decoded draws every picture on it; one not yet is decoded only
    // for a screen that holds enough of it.
    if (entry && !unpacked_.count(path) &&
        (pages_[static_cast<std::size_t>(entry->page)].texture || worthDecoding(entry->page))) {
        // A file replaced since it was packed (its size tells) is not what the page shows.
        const FileStamp stamp = stampOf(path);
        if (stamp.size == entry->bytes && eng::TextureCache::instance().rewrittenAt(path) == 0) {
            if (SDL_Texture* page = pageFor(entry->page)) {
                Picture& picture = pictures_[path];
                picture = {page, 0, stamp, generation_};
                picture.lastUsed = frame;
                picture.page = entry->page;
                picture.x = entry->x, picture.y = entry->y, picture.w = entry->w, picture.h = entry->h;
                pages_[static_cast<std::size_t>(entry->page)].lastUsed = frame;
                return &picture;
            }
        }
    }
    pixelsFor(path);
    auto it = pictures_.find(path);
    return it == pictures_.end() ? nullptr : &it->second;
}

bool Renderer::worthDecoding(int page) {
    // What the screen holds, hidden or not, is counted again only in a frame that asks
    // for a packed picture not decoded yet: once a screen has shown its pictures, no
    // frame walks its tree for this.
    const std::uint64_t frame = eng::Clock::frame();
    if (screen_ != coverageFor_ || frame != coverageFrame_ || coverage_.size() != pages_.size()) {
        coverageFor_ = screen_;
        coverageFrame_ = frame;
        coverage_.assign(pages_.size(), 0);
        std::unordered_set<std::string> seen;
        if (screen_)
            forEachPicture(screen_, [&](const std::string& path) {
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

SDL_Texture* Renderer::pageFor(int index) {
    Page& page = pages_[static_cast<std::size_t>(index)];
    if (page.texture || page.refused) return page.texture;
    const AtlasIndex::Page& info = atlas_.pages()[static_cast<std::size_t>(index)];
    const std::size_t bytes = static_cast<std::size_t>(info.w) * static_cast<std::size_t>(info.h) * 4;
    auto refuse = [&](const std::string& why) {
        eng::log("atlas page %s %s; its pictures are drawn from their own files", info.file.c_str(), why.c_str());
        page.refused = true;
        return nullptr;
    };
    if (bytes > std::min(kMaxPictureBytes, budget_)) return refuse("is too large to draw");
    // No room while the screen needs what is held: its pictures are drawn from their
    // own files meanwhile, and the page is tried again once they go.
    const std::uint64_t frame = eng::Clock::frame();
    if (!makeRoom(bytes, frame)) return nullptr;
    ++decodes_;
    SDL_Surface* s = IMG_Load(info.file.c_str());
    if (!s) return refuse(std::string("cannot be decoded (") + SDL_GetError() + ")");
    const int w = s->w, h = s->h;
    SDL_RendererInfo renderer{};
    SDL_GetRendererInfo(target_, &renderer);
    const int largest = largest_ > 0 && (renderer.max_texture_width == 0 || renderer.max_texture_width > largest_)
                            ? largest_
                            : renderer.max_texture_width;
    SDL_Texture* tex = nullptr;
    if (w == info.w && h == info.h && (largest <= 0 || (w <= largest && h <= largest)))
        tex = SDL_CreateTextureFromSurface(target_, s);
    SDL_FreeSurface(s);
    if (w != info.w || h != info.h)
        return refuse("is " + std::to_string(w) + " x " + std::to_string(h) + ", not the size its index gives");
    if (!tex) return refuse("cannot be made a texture");
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    page.texture = tex;
    page.bytes = bytes;
    page.lastUsed = frame;
    held_ += bytes;
    return tex;
}

SDL_Texture* Renderer::pixelsFor(const std::string& path) {
    const std::uint64_t frame = eng::Clock::frame();
    const std::size_t largest = std::min(kMaxPictureBytes, budget_);
    // A picture that found no room waits for it without being decoded again.
    auto waitForRoom = [&](const FileStamp& stamp, std::size_t bytes) -> SDL_Texture* {
        if (!budgetReported_)
            eng::log("decoded pictures would pass %zu KiB; %s and any other that does not fit is not drawn while "
                     "the pictures on screen need the room",
                     budget_ >> 10, path.c_str());
        budgetReported_ = true;
        Picture waiting{nullptr, 0, stamp, generation_};
        waiting.lastUsed = frame;
        waiting.waitingFor = bytes;
        pictures_[path] = waiting;
        return nullptr;
    };
    if (auto it = pictures_.find(path); it != pictures_.end()) {
        Picture& known = it->second;
        known.lastUsed = frame;
        if (known.waitingFor == 0) return known.texture;
        if (!makeRoom(known.waitingFor, frame)) return nullptr;
        pictures_.erase(it);  // room at last: decoded below
    }
    const FileStamp stamp = stampOf(path);
    // The header tells the size before anything is decoded.
    eng::Size size;
    std::size_t bytes = 0;
    if (eng::TextureCache::readPngSize(path, size))
        bytes = static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height) * 4;
    auto tooLarge = [&](double w, double h) -> SDL_Texture* {
        if (reported_.insert(path).second)
            eng::log("picture %s is too large to draw (%.0f x %.0f)", path.c_str(), w, h);
        pictures_[path] = {nullptr, 0, stamp, generation_};
        return nullptr;
    };
    if (bytes > largest) return tooLarge(size.width, size.height);
    if (!makeRoom(bytes, frame)) return waitForRoom(stamp, bytes);
    SDL_Texture* tex = nullptr;
    ++decodes_;
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(target_, &info);
    if (largest_ > 0 && (info.max_texture_width == 0 || info.max_texture_width > largest_))
        info.max_texture_width = info.max_texture_height = largest_;
    if (SDL_Surface* s = IMG_Load(path.c_str())) {
        // Only a PNG's header gives its size beforehand; the others are judged decoded.
        bytes = static_cast<std::size_t>(s->w) * static_cast<std::size_t>(s->h) * 4;
        const double w = s->w, h = s->h;
        if (bytes > largest) {
            SDL_FreeSurface(s);
            return tooLarge(w, h);
        }
        if (!makeRoom(bytes, frame)) {
            SDL_FreeSurface(s);
            return waitForRoom(stamp, bytes);
        }
        // A GL ES driver takes no texture beyond its largest (GL_MAX_TEXTURE_SIZE).
        if ((info.max_texture_width > 0 && s->w > info.max_texture_width) ||
            (info.max_texture_height > 0 && s->h > info.max_texture_height)) {
            if (reported_.insert(path).second)
                eng::log("picture %s is %d x %d, larger than the renderer's largest texture (%d x %d); it is not drawn",
                         path.c_str(), s->w, s->h, info.max_texture_width, info.max_texture_height);
        } else {
            tex = SDL_CreateTextureFromSurface(target_, s);
        }
        SDL_FreeSurface(s);
    }
    if (tex) {
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        held_ += bytes;
    } else if (reported_.insert(path).second) {
        eng::log("picture %s cannot be decoded (%s); it is not drawn", path.c_str(), SDL_GetError());
    }
    Picture decoded{tex, tex ? bytes : 0, stamp, generation_};  // a failure is remembered too: no retry every frame
    decoded.lastUsed = frame;
    pictures_[path] = decoded;
    return tex;
}

SDL_Texture* Renderer::softDot() {
    if (dot_) return dot_;
    constexpr int n = 32;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    for (int y = 0; y < n; ++y) {
        auto* row = reinterpret_cast<Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < n; ++x) {
            const float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
            const float k = std::max(0.f, 1 - std::sqrt(dx * dx + dy * dy));
            row[x * 4 + 0] = row[x * 4 + 1] = row[x * 4 + 2] = 255;
            row[x * 4 + 3] = byte(k * k * 255);
        }
    }
    dot_ = SDL_CreateTextureFromSurface(target_, s);
    SDL_FreeSurface(s);
    if (dot_) SDL_SetTextureBlendMode(dot_, SDL_BLENDMODE_BLEND);
    return dot_;
}
