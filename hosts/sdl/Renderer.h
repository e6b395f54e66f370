#pragma once
// Draws the scene graph as the engine holds it onto an SDL renderer: sprites as
// textured quads, particles as soft dots, then the director's fade over black.
// Its pictures come from a PictureCache: decoded once, kept across screens within a
// budget, those of the screen coming in decoded while a fade still shows the one before.
// A picture packed in one of the game data's atlas pages is drawn from its page (a
// picture of the cache too), so sprites of one screen share a texture and batch into
// one draw call.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/base/Geometry.h"
#include "hosts/sdl/PictureCache.h"

#include <SDL.h>

namespace eng {
class Node;
class Sprite;
class ParticleSystem;
}  // namespace eng

class Renderer {
public:
    using Overlay = std::function<void(SDL_Renderer* target, int w, int h)>;

    /// Draws onto `target` (not owned; it must outlive the renderer).
    explicit Renderer(SDL_Renderer* target);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// The director's frame: the scene it shows now and its fade. Nothing is presented.
    void drawFrame();
    /// One scene graph with black of `fadeOpacity` (0 … 255) over it.
    void draw(const eng::Node* root, int fadeOpacity);
    /// During a fade, while the old screen still shows: decodes pictures of the screen
    /// coming in for at most `budgetMs` (one picture at least), so its first frame
    /// finds them ready. drawFrame does this itself.
    void prefetch(double budgetMs);
    /// Decoded pictures held now (tests, benchmarks).
    std::size_t decodedCount() const { return pictures_.count(); }
    /// Pictures decoded since the renderer was made (tests, benchmarks).
    std::size_t decodes() const { return pictures_.decodes(); }
    /// Bytes of the decoded pictures held now.
    std::size_t pictureBytes() const { return pictures_.heldBytes(); }
    /// What sits above the game's surface, drawn by drawOverlay (nothing when unset).
    void setOverlay(Overlay overlay) { overlay_ = std::move(overlay); }
    void drawOverlay();

    /// Reads the atlas index of the game data at `gameData` (PictureCache::useAtlases).
    void useAtlases(const std::string& gameData) { pictures_.useAtlases(gameData); }

    SDL_Renderer* target() const { return target_; }

    /// Memory is short (a phone's low-memory warning): lets go of every decoded picture
    /// the screens on show do not use.
    void dropUnshown();
    /// The GL ES context was lost and every texture with it: all are made again from
    /// their files as the next frame draws them.
    void remakeTextures();
    /// Draw calls of the last frame drawn: one per run of quads sharing a texture (a
    /// picture, or the atlas page it is drawn from), and the fade.
    int drawCalls() const { return drawCalls_; }

    /// Decoded pictures held at once, in bytes (PictureCache::setBudget).
    void setPictureBudget(std::size_t bytes) { pictures_.setBudget(bytes); }
    /// The largest texture side taken (PictureCache::setLargestTexture).
    void setLargestTexture(int side) { pictures_.setLargestTexture(side); }

private:
    struct Item {
        const eng::Node* node;
        eng::Transform world;
        float opacity;  // displayed, 0 … 255
        float z;        // global z-order
    };

    void collect(const eng::Node* node, const eng::Transform& parentWorld, float parentOpacity,
                 std::vector<Item>& out) const;
    void drawSprite(const eng::Sprite& sprite, const Item& item);
    void drawParticles(const eng::ParticleSystem& ps, const Item& item);
    /// Window pixels of a design point (origin lower left, stretched in x and y).
    void toPixels(eng::Vec2 design, float& x, float& y) const;
    /// The decoded picture at `path`, or nullptr (one log line per file) when it cannot be read.
    SDL_Texture* pixelsFor(const std::string& path) { return pictures_.textureFor(path); }
    /// The texture the picture at `path` is drawn from for the screen being drawn, its
    /// atlas page or its own file, with where on it the picture lies (`place`, in
    /// texels; left as it was for its own file). Nullptr: not drawn.
    SDL_Texture* textureOf(const std::string& path, const AtlasIndex::Entry*& place);
    SDL_Texture* softDot();
    /// Adds a quad (lower left, lower right, upper left, upper right in pixels) to the
    /// vertices to draw, cut to the frame; false, adding nothing, for absurd corners.
    bool addQuad(const SDL_Vertex q[4]);
    static bool upright(const SDL_Vertex q[4]);
    void addUpright(const SDL_Vertex q[4]);
    void addTriangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c);
    /// Quads that follow are drawn with `texture`: a different one draws what is batched.
    void batchFor(SDL_Texture* texture);
    /// Draws the batched quads in one call.
    void flush();

    SDL_Renderer* target_;
    Overlay overlay_;
    PictureCache pictures_;
    std::unordered_set<std::string> reported_;
    SDL_Texture* dot_ = nullptr;
    // The screen being drawn, set as each draw starts and followed only within it.
    const eng::Node* screen_ = nullptr;
    // Reused from frame to frame, so drawing allocates nothing once warmed up.
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    SDL_Texture* batchTexture_ = nullptr;  // what the batched vertices are drawn with
    int batchW_ = 1, batchH_ = 1;          // its size in texels
    int drawCalls_ = 0;
    int w_ = 0, h_ = 0;
    float designW_ = 960, designH_ = 640;
};
