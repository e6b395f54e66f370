#include "hosts/desktop/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/TextureCache.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/Sprite.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/Director.h"

namespace {

Uint8 byte(float v) { return static_cast<Uint8>(std::clamp(std::lround(v), 0L, 255L)); }

}  // namespace

Renderer::Renderer(SDL_Renderer* target)
    : target_(target), generation_(eng::TextureCache::instance().generation()) {}

Renderer::~Renderer() {
    dropPictures();
    if (dot_) SDL_DestroyTexture(dot_);
}

void Renderer::dropPictures() {
    for (auto& [path, tex] : pictures_)
        if (tex) SDL_DestroyTexture(tex);
    pictures_.clear();
}

void Renderer::drawFrame() {
    auto& director = eng::Director::instance();
    draw(director.getDrawnScene(), director.fadeOpacity());
}

void Renderer::draw(const eng::Node* root, int fadeOpacity) {
    // The engine drops its pictures when a screen changes; a file may have been
    // written again meanwhile (a capture), so the decoded pixels go with them.
    if (auto g = eng::TextureCache::instance().generation(); g != generation_) {
        dropPictures();
        generation_ = g;
    }
    SDL_GetRendererOutputSize(target_, &w_, &h_);
    eng::Size design = eng::Director::instance().getVisibleSize();
    designW_ = design.width > 0 ? design.width : 960;
    designH_ = design.height > 0 ? design.height : 640;

    SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(target_, 0, 0, 0, 255);
    SDL_RenderClear(target_);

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
    }

    if (fadeOpacity > 0) {
        SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(target_, 0, 0, 0, static_cast<Uint8>(std::clamp(fadeOpacity, 0, 255)));
        SDL_RenderFillRect(target_, nullptr);
    }
}

void Renderer::drawOverlay() {
    if (!overlay_) return;
    SDL_GetRendererOutputSize(target_, &w_, &h_);
    overlay_(target_, w_, h_);
}

void Renderer::collect(const eng::Node* node, const eng::Transform& parentWorld, float parentOpacity,
                       std::vector<Item>& out) const {
    if (!node->isVisible()) return;
    const eng::Transform world = parentWorld * node->getNodeToParentTransform();
    const float opacity = node->getOpacity() * parentOpacity / 255.f;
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
    SDL_Texture* pixels = pixelsFor(texture->path);
    if (!pixels) return;
    int tw = 0, th = 0;
    SDL_QueryTexture(pixels, nullptr, nullptr, &tw, &th);
    if (tw <= 0 || th <= 0) return;

    const eng::Size size = sprite.getContentSize();
    const eng::Rect& r = sprite.getTextureRect();
    // A progress bar shows only part of its content rectangle, and that part of the picture.
    eng::Rect shown(0, 0, size.width, size.height);
    if (auto* bar = dynamic_cast<const eng::ProgressTimer*>(&sprite)) shown = bar->shownRect();
    if (shown.size.width <= 0 || shown.size.height <= 0 || size.width <= 0 || size.height <= 0) return;
    const float fx0 = shown.minX() / size.width, fx1 = shown.maxX() / size.width;
    const float fy0 = shown.minY() / size.height, fy1 = shown.maxY() / size.height;
    const float u0 = (r.minX() + r.size.width * fx0) / tw, u1 = (r.minX() + r.size.width * fx1) / tw;
    const float vTop = (r.maxY() - r.size.height * fy1) / th, vBottom = (r.maxY() - r.size.height * fy0) / th;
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
    static const int indices[6] = {0, 1, 2, 1, 3, 2};
    SDL_RenderGeometry(target_, pixels, v, 4, indices, 6);
}

void Renderer::drawParticles(const eng::ParticleSystem& ps, const Item& item) {
    const auto& particles = ps.particles();
    if (particles.empty()) return;
    SDL_Texture* pixels = nullptr;
    if (const std::string& name = ps.config().texture; !name.empty()) {
        // A plain lookup: drawing must not add events to the trace.
        std::string path = eng::FileUtils::instance().findPath(name);
        if (!path.empty()) pixels = pixelsFor(path);
    }
    if (!pixels) pixels = softDot();
    if (!pixels) return;

    std::vector<SDL_Vertex> v;
    std::vector<int> indices;
    v.reserve(particles.size() * 4);
    indices.reserve(particles.size() * 6);
    static const SDL_FPoint uv[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    for (const eng::Particle& p : particles) {
        const float half = p.size / 2;
        if (half <= 0) continue;
        const SDL_Color colour{p.r, p.g, p.b, byte(p.a * item.opacity / 255.f)};
        const eng::Vec2 corners[4] = {{p.pos.x - half, p.pos.y - half},
                                      {p.pos.x + half, p.pos.y - half},
                                      {p.pos.x - half, p.pos.y + half},
                                      {p.pos.x + half, p.pos.y + half}};
        const int base = static_cast<int>(v.size());
        for (int k = 0; k < 4; ++k) {
            SDL_Vertex vertex;
            toPixels(item.world.apply(corners[k]), vertex.position.x, vertex.position.y);
            vertex.color = colour;
            vertex.tex_coord = uv[k];
            v.push_back(vertex);
        }
        for (int k : {0, 1, 2, 1, 3, 2}) indices.push_back(base + k);
    }
    if (!v.empty())
        SDL_RenderGeometry(target_, pixels, v.data(), static_cast<int>(v.size()), indices.data(),
                           static_cast<int>(indices.size()));
}

SDL_Texture* Renderer::pixelsFor(const std::string& path) {
    if (auto it = pictures_.find(path); it != pictures_.end()) return it->second;
    SDL_Texture* tex = nullptr;
    if (SDL_Surface* s = IMG_Load(path.c_str())) {
        tex = SDL_CreateTextureFromSurface(target_, s);
        SDL_FreeSurface(s);
    }
    if (tex) {
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    } else if (reported_.insert(path).second) {
        eng::log("picture %s cannot be decoded (%s); it is not drawn", path.c_str(), SDL_GetError());
    }
    pictures_[path] = tex;  // a failure is remembered too: no retry every frame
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
