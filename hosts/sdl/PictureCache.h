#pragma once
// The decoded pictures the renderer draws with, as textures of its SDL renderer. A
// picture is decoded the first time it is drawn (or ahead, while a fade still shows
// the screen before), and kept across screens for as long as the budget has room:
// going back to a screen, or on to one that shares its pictures, decodes nothing.
// Reaching the budget lets go of the pictures drawn longest ago. A file written
// again since it was decoded (a capture) is decoded afresh. The game data's atlas
// pages are pictures of the cache too, under their files' paths: a picture packed on
// a page is drawn from it while the page is held or the screen holds enough of it.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "hosts/sdl/AtlasIndex.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace eng {
class Node;
}

class PictureCache {
public:
    /// Decoded pictures held at once, in bytes (64 MiB): about half of all the game's
    /// pictures (124 MiB decoded), so two or three screens and everything they share
    /// stay, and a run that goes back and forth between them decodes each once. A
    /// phone with 2 GB holds that much in textures without the game becoming the first
    /// thing the system ends in the background.
    static constexpr std::size_t kDefaultBudget = std::size_t{64} << 20;
    /// A picture larger than this decoded (4096 x 4096 pixels) is never drawn, with a
    /// log line; the game's largest are a screen's size.
    static constexpr std::size_t kMaxPictureBytes = std::size_t{4096} * 4096 * 4;

    /// Makes textures of `target` (not owned; it must outlive the cache).
    explicit PictureCache(SDL_Renderer* target);
    ~PictureCache();
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    /// The texture of the picture at `path` for this frame, decoded if it is not held,
    /// or nullptr (one log line per file) when it cannot be read, is too large, or
    /// finds no room.
    SDL_Texture* textureFor(const std::string& path);

    /// Reads the atlas index of the game data at `gameData` (once, when the game
    /// starts): its pictures are drawn from their pages from then on, each while its
    /// file is still the one packed. Missing or garbled, a line says so and every
    /// picture is drawn from its own file.
    void useAtlases(const std::string& gameData);
    /// Where on its atlas page the picture at `path` is drawn from for `screen`, or
    /// nullptr when it is to be drawn from its own file: not packed, its file changed
    /// since, its page refused, or the page not held and `screen` holding too little of it.
    const AtlasIndex::Entry* placeOf(const std::string& path, const eng::Node* screen);
    /// The texture of atlas page `page` for this frame, decoded if it is not held; nullptr
    /// when it cannot be drawn (one log line, its pictures from their files from then on)
    /// or finds no room now (no line: tried again on a later frame).
    SDL_Texture* pageTexture(int page);
    /// A page not decoded yet is decoded for a screen only when the pictures its tree
    /// holds cover at least this share of it; otherwise they are drawn from their own
    /// files, which costs their own pixels and not the page's.
    static constexpr double kLeastPageShare = 0.25;
    /// Before a frame is drawn: the engine has let pictures go (a screen change, a
    /// file written again), and those whose file changed are let go here too.
    void update();
    /// Decodes the pictures of `screen` not held yet for at most `budgetMs` (one
    /// picture at least); the next call for the same screen goes on where this one
    /// stopped.
    void prefetch(const eng::Node* screen, double budgetMs);

    /// Low memory on a phone: every picture that none of `shown` (the screens on show;
    /// during a fade, both) draws is let go, but for the pages they are packed on, and
    /// decoding ahead stops.
    void keepOnlyShown(std::initializer_list<const eng::Node*> shown);
    /// The textures belong to a context that is gone (a phone's lost GL ES context):
    /// all are let go, and the next frame decodes what it draws.
    void dropAll();

    /// Bytes of decoded pictures held at once. Reaching it drops those no drawing has
    /// used for longest, never one drawn in the same frame: a picture that still finds
    /// no room is not drawn (one log line) until it does, and nothing is decoded again
    /// frame after frame.
    void setBudget(std::size_t bytes) { budget_ = bytes; }
    /// The largest texture side taken, when below the renderer's own (a phone's GPU may
    /// take no more than 4096 texels a side; this machine's takes 16384).
    void setLargestTexture(int side) { largest_ = side; }
    /// Pictures held now, and decoded since the cache was made (tests, benchmarks).
    std::size_t count() const { return pictures_.size(); }
    std::size_t decodes() const { return decodes_; }
    std::size_t heldBytes() const { return held_; }

private:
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
    };

    /// Drops decoded pictures not drawn in `frame`, longest unused first, until `bytes`
    /// more fit in the budget; false when they still do not.
    bool makeRoom(std::size_t bytes, std::uint64_t frame);
    SDL_Texture* decode(const std::string& path, std::uint64_t frame);
    void dropRewritten();
    bool worthDecoding(int page, const eng::Node* screen);
    bool held(const std::string& path) const;

    SDL_Renderer* target_;
    std::unordered_map<std::string, Picture> pictures_;
    std::unordered_set<std::string> reported_;
    std::uint64_t generation_;
    std::size_t held_ = 0;  // bytes of decoded pictures
    std::size_t decodes_ = 0;
    std::size_t budget_ = kDefaultBudget;
    bool budgetReported_ = false;
    int largest_ = 0;  // 0: the renderer's own limit
    // The screen being decoded ahead, with the paths still to decode (and the atlas
    // page each is, -1 for a picture). Only compared, never followed.
    const eng::Node* prefetchFor_ = nullptr;
    std::vector<std::pair<std::string, int>> toDecode_;

    AtlasIndex atlas_;
    struct Packed {
        FileStamp stamp;               // of its file when first drawn from its page
        std::uint64_t generation = 0;  // of the engine's cache then
    };
    // Packed pictures drawn from their pages so far, and those whose file changed while
    // the game ran (drawn from the file from then on): both at most the index's size.
    std::unordered_map<std::string, Packed> packed_;
    std::unordered_set<std::string> unpacked_;
    std::vector<bool> refused_;  // by page: cannot be drawn
    // How much of each page the tree of `coverageFor_` covers (in texels), counted in
    // one frame for one screen (only compared, never followed).
    const eng::Node* coverageFor_ = nullptr;
    std::uint64_t coverageFrame_ = 0;
    std::vector<std::size_t> coverage_;
};
