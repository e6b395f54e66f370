#pragma once
// The index of the game data's atlas pages ("atlases/index.txt", written by
// assetgen): which page holds which picture, where, and how large the picture's file
// was when it was packed. Read once when the game starts; a page entry stands for a
// picture only while its file still has that size.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class AtlasIndex {
public:
    struct Page {
        std::string file;  // full path
        int w = 0, h = 0;
    };
    struct Entry {
        int page = 0;
        int x = 0, y = 0, w = 0, h = 0;  // on the page, in texels
        std::int64_t bytes = 0;          // the picture file's size when packed
    };

    /// Reads `<gameData>/atlases/index.txt`. False, holding nothing, with the reason
    /// in `why`, when it is missing or any line of it is wrong.
    bool load(const std::string& gameData, std::string& why);
    /// The place of the picture at `path` (full, under the game data), or nullptr.
    const Entry* find(const std::string& path) const;
    const std::vector<Page>& pages() const { return pages_; }
    bool empty() const { return entries_.empty(); }

private:
    std::string root_;  // the game data, ending in '/'
    std::vector<Page> pages_;
    std::unordered_map<std::string, Entry> entries_;  // by path under the game data
};
