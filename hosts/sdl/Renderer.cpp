#include "hosts/sdl/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/Sprite.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/Director.h"

namespace {

Uint8 byte(float v) { return static_cast<Uint8>(std::clamp(std::lround(v), 0L, 255L)); }

// Beyond this many pixels off the frame a corner is not a drawing but a broken number.
constexpr double kAbsurd = 1e8;

}  // namespace

Renderer::Renderer(SDL_Renderer* target) : target_(target), pictures_(target) {}

Renderer::~Renderer() {
    if (dot_) SDL_DestroyTexture(dot_);
}

void Renderer::dropUnshown() {
    // During a fade both screens show: what either uses stays.
    auto& director = eng::Director::instance();
    pictures_.keepOnlyShown({director.getRunningScene(), director.getOutgoingScene()});
}

void Renderer::remakeTextures() {
    pictures_.dropAll();
    if (dot_) SDL_DestroyTexture(dot_);
    dot_ = nullptr;
}

void Renderer::prefetch(double budgetMs) {
    auto& director = eng::Director::instance();
    const eng::Node* incoming = director.getOutgoingScene() ? director.getRunningScene() : nullptr;
    if (!incoming) return;
    pictures_.prefetch(incoming, budgetMs);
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
    pictures_.update();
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
    screen_ = nullptr;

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

SDL_Texture* Renderer::textureOf(const std::string& path, const AtlasIndex::Entry*& place) {
    if (const AtlasIndex::Entry* e = pictures_.placeOf(path, screen_))
        if (SDL_Texture* page = pictures_.pageTexture(e->page)) {
            place = e;
            return page;
        }
    return pixelsFor(path);
}

void Renderer::drawSprite(const eng::Sprite& sprite, const Item& item) {
    const eng::TexturePtr& texture = sprite.getTexture();
    if (!texture || texture->path.empty()) return;
    const AtlasIndex::Entry* place = nullptr;
    SDL_Texture* pixels = textureOf(texture->path, place);
    if (!pixels) return;
    int tw = 0, th = 0;
    SDL_QueryTexture(pixels, nullptr, nullptr, &tw, &th);
    if (tw <= 0 || th <= 0) return;
    // On a page the picture is a part of the texture, at (ox, oy).
    const float ox = place ? static_cast<float>(place->x) : 0.f;
    const float oy = place ? static_cast<float>(place->y) : 0.f;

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
        const AtlasIndex::Entry* place = nullptr;
        if (!path.empty()) pixels = textureOf(path, place);
        int tw = 1, th = 1;
        if (pixels && place && SDL_QueryTexture(pixels, nullptr, nullptr, &tw, &th) == 0 && tw > 0 && th > 0) {
            const float u0 = static_cast<float>(place->x) / static_cast<float>(tw);
            const float u1 = static_cast<float>(place->x + place->w) / static_cast<float>(tw);
            const float v0 = static_cast<float>(place->y) / static_cast<float>(th);
            const float v1 = static_cast<float>(place->y + place->h) / static_cast<float>(th);
            uv[0] = {u0, v1}, uv[1] = {u1, v1}, uv[2] = {u0, v0}, uv[3] = {u1, v0};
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
