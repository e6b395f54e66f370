/*
 * Parses a line-based text index of atlas pages and answers which page and rectangle hold a
 * picture. Loading reads the whole file into memory and fills local containers, which become the
 * members only after the last line has passed. Lookups strip the root kept by the load from a full
 * path and search by the rest. Order matters in the file: the header first, and a page before the
 * pictures on it.
 */
#include "hosts/sdl/AtlasIndex.h"

#include <SDL.h>

#include <sstream>

namespace {

// Pages no GL ES 2 device is sure to take are refused, as are pictures off their page.
constexpr int kLargestPage = 4096;
// Far beyond the game's (some 30 KB): anything larger is not an index.
constexpr Sint64 kLargestIndex = Sint64{16} << 20;

}  // namespace

bool AtlasIndex::load(const std::string& gameData, std::string& why) {
    root_ = gameData;
    // The slash keeps a root "/data" from matching "/database/a.png"; an empty root stays empty,
    // since "/" would make the path absolute.
    if (!root_.empty() && root_.back() != '/') root_ += '/';
    pages_.clear();
    entries_.clear();
    const std::string file = root_ + "atlases/index.txt";
    // Through SDL's file access, as every other game data file: on a phone it is an asset.
    std::string bytes;
    bool read = false;
    if (SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb")) {
        const Sint64 size = SDL_RWsize(rw);
        // SDL gives a negative size on failure, and the upper limit is checked before any memory
        // is taken for it.
        if (size >= 0 && size <= kLargestIndex) {
            bytes.resize(static_cast<std::size_t>(size));
            read = bytes.empty() || SDL_RWread(rw, bytes.data(), 1, bytes.size()) == bytes.size();
        }
        SDL_RWclose(rw);
    }
    if (!read) {
        why = "cannot be read";
        return false;
    }
    std::istringstream in(bytes);
    std::vector<Page> pages;
    std::unordered_map<std::string, Entry> entries;
    auto fail = [&](int line, const std::string& what) {
        why = "line " + std::to_string(line) + ": " + what;
        return false;
    };
    std::string text;
    int line = 0;
    bool headed = false;
    while (std::getline(in, text)) {
        ++line;
        if (text.empty() || text[0] == '#') continue;
        std::istringstream fields(text);
        std::string kind;
        fields >> kind;
        if (!headed) {
            int version = 0;
            if (kind != "atlases" || !(fields >> version) || version != 1) return fail(line, "not an atlas index");
            headed = true;
        } else if (kind == "page") {
            Page p;
            std::string name;
            // front() is reached only after a successful >>, so the name has at least one
            // character.
            if (!(fields >> name >> p.w >> p.h) || p.w <= 0 || p.h <= 0 || p.w > kLargestPage || p.h > kLargestPage ||
                name.find("..") != std::string::npos || name.front() == '/')
                return fail(line, "a page needs a file and a size up to " + std::to_string(kLargestPage));
            p.file = root_ + "atlases/" + name;
            pages.push_back(std::move(p));
        } else if (kind == "picture") {
            Entry e;
            if (!(fields >> e.page >> e.x >> e.y >> e.w >> e.h >> e.bytes)) return fail(line, "a picture needs six numbers");
            std::string path;
            // The path is the rest of the line, so it may contain spaces.
            std::getline(fields >> std::ws, path);
            if (path.empty()) return fail(line, "a picture needs a path");
            if (e.page < 0 || e.page >= static_cast<int>(pages.size())) return fail(line, "no such page");
            const Page& p = pages[static_cast<std::size_t>(e.page)];
            // Subtracting instead of adding x and w avoids overflow on huge numbers. On a page
            // 1024 wide, a picture 100 wide may start at 924 but not at 925.
            if (e.w <= 0 || e.h <= 0 || e.x < 0 || e.y < 0 || e.x > p.w - e.w || e.y > p.h - e.h || e.bytes <= 0)
                return fail(line, "the picture is not on its page");
            if (!entries.emplace(path, e).second) return fail(line, "the picture is listed twice");
        } else {
            return fail(line, "unknown record '" + kind + "'");
        }
    }
    if (!headed) return fail(line, "not an atlas index");
    pages_ = std::move(pages);
    entries_ = std::move(entries);
    return true;
}

const AtlasIndex::Entry* AtlasIndex::find(const std::string& path) const {
    if (entries_.empty() || path.compare(0, root_.size(), root_) != 0) return nullptr;
    auto it = entries_.find(path.substr(root_.size()));
    // The pointer leads into the map, so the next load makes it invalid.
    return it == entries_.end() ? nullptr : &it->second;
}
