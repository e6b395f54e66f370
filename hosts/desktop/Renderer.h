#pragma once
// Draws the scene graph as the engine holds it onto an SDL renderer: sprites as
// textured quads, particles as soft dots, then the director's fade over black.
// Pictures are decoded the first time they are drawn, or while a fade still shows
// the screen before, and kept while the screen on show uses them: a file written
// again since (a capture) is decoded afresh. A picture packed in one of the game
// data's atlas pages is drawn from its page, so sprites of one screen share a texture
// and batch into one draw call; the page is decoded and kept like a picture.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/Geometry.h"
#include "hosts/desktop/AtlasIndex.h"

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
    std::size_t decodedCount() const { return pictures_.size(); }
    /// Pictures decoded since the renderer was made (tests, benchmarks).
    std::size_t decodes() const { return decodes_; }
    /// What sits above the game's surface, drawn by drawOverlay (nothing when unset).
    void setOverlay(Overlay overlay) { overlay_ = std::move(overlay); }
    void drawOverlay();

    /// Reads the atlas index of the game data at `gameData` (once, when the game
    /// starts): its pictures are drawn from their pages from then on, each while its
    /// file is still the one packed. Missing or garbled, a line says so and every
    /// picture is drawn from its own file.
    void useAtlases(const std::string& gameData);

    SDL_Renderer* target() const { return target_; }
    /// Draw calls of the last frame drawn: one per run of quads sharing a texture (a
    /// picture, or the atlas page it is drawn from), and the fade.
    int drawCalls() const { return drawCalls_; }

    /// A picture larger than this decoded (4096 x 4096 pixels) is never drawn, with a
    /// log line; the game's largest are a screen's size.
    static constexpr std::size_t kMaxPictureBytes = std::size_t{4096} * 4096 * 4;
    /// Decoded pictures held at once, in bytes (512 MiB). Reaching it drops those no
    /// drawing has used for longest, never one drawn in the same frame: a picture that
    /// still finds no room is not drawn (one log line) until it does, and nothing is
    /// decoded again frame after frame.
    void setPictureBudget(std::size_t bytes) { budget_ = bytes; }
    /// The largest texture side taken, when below the renderer's own (a phone's GPU may
    /// take no more than 4096 texels a side; this machine's takes 16384).
    void setLargestTexture(int side) { largest_ = side; }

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
    struct Picture;
    /// Where the picture at `path` is drawn from: its atlas page when packed there and
    /// its file is unchanged, else its own decoded file (pixelsFor). Null texture: not drawn.
    const Picture* pictureFor(const std::string& path);
    /// A page not decoded yet is decoded for the screen being drawn only when the
    /// pictures its tree holds cover at least this share of it; otherwise they are drawn
    /// from their own files, which costs their own pixels and not the page's.
    static constexpr double kLeastPageShare = 0.25;
    bool worthDecoding(int page);
    /// The decoded atlas page, or nullptr (one log line) when it cannot be drawn.
    SDL_Texture* pageFor(int page);
    /// The decoded picture at `path`, or nullptr (one log line per file) when it cannot be read.
    SDL_Texture* pixelsFor(const std::string& path);
    /// Drops decoded pictures and pages not drawn in `frame`, longest unused first,
    /// until `bytes` more fit in the budget; false when they still do not.
    bool makeRoom(std::size_t bytes, std::uint64_t frame);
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
    void dropPictures();
    void release(const Picture& picture);
    void dropPage(std::size_t page);
    /// Keeps only the decoded pictures the tree under `root` shows or may show.
    void keepOnly(const eng::Node* root);
    /// Drops decoded pictures whose file changed since they were decoded.
    void dropRewritten();

    /// What identifies the file a picture was decoded from, as stat tells it.
    struct FileStamp {
        std::int64_t mtimeNs = -1, size = -1;
        std::uint64_t inode = 0;
        bool operator==(const FileStamp&) const = default;
    };
    static FileStamp stampOf(const std::string& path);
    struct Picture {
        SDL_Texture* texture = nullptr;  // nullptr: undecodable
        std::size_t bytes = 0;
        FileStamp stamp;
        std::uint64_t generation = 0;  // of the engine's cache when decoded
        std::uint64_t lastUsed = 0;    // the game frame that last asked for it
        std::size_t waitingFor = 0;    // not decoded for want of room: the bytes it needs
        int page = -1;                 // an atlas page, not owned; -1: its own file
        int x = 0, y = 0, w = 0, h = 0;  // on the page, in texels
    };
    struct Page {
        SDL_Texture* texture = nullptr;
        std::size_t bytes = 0;
        std::uint64_t lastUsed = 0;  // the game frame that last drew from it
        bool refused = false;        // cannot be drawn: its pictures come from their files
    };

    SDL_Renderer* target_;
    Overlay overlay_;
    std::unordered_map<std::string, Picture> pictures_;
    std::unordered_set<std::string> reported_;
    AtlasIndex atlas_;
    std::vector<Page> pages_;  // as the index lists them
    // Packed pictures whose file changed while the game ran: drawn from the file.
    std::unordered_set<std::string> unpacked_;
    std::uint64_t generation_;
    std::size_t held_ = 0;  // bytes of decoded pictures
    std::size_t decodes_ = 0;
    std::size_t budget_;
    bool budgetReported_ = false;
    SDL_Texture* dot_ = nullptr;
    // The screen whose pictures alone were last kept, and the one being prefetched
    // with the paths still to decode. Only compared, never followed.
    const eng::Node* keptFor_ = nullptr;
    const eng::Node* prefetchFor_ = nullptr;
    std::vector<std::string> toDecode_;
    // The screen being drawn or prefetched, set as each draw or prefetch starts and
    // followed only within it; and how much of each page that screen's tree covers (in
    // texels), counted in one frame for one screen (only compared, never followed).
    const eng::Node* screen_ = nullptr;
    const eng::Node* coverageFor_ = nullptr;
    std::uint64_t coverageFrame_ = 0;
    std::vector<std::size_t> coverage_;
    // Reused from frame to frame, so drawing allocates nothing once warmed up.
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    SDL_Texture* batchTexture_ = nullptr;  // what the batched vertices are drawn with
    int batchW_ = 1, batchH_ = 1;          // its size in texels
    int drawCalls_ = 0;
    int largest_ = 0;  // 0: the renderer's own limit
    int w_ = 0, h_ = 0;
    float designW_ = 960, designH_ = 640;
};
