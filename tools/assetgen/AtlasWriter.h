#pragma once
// Packs the pictures of each group onto atlas pages and writes the pages and their
// index into the "atlases" folder of the game data, from the picture files already
// written there. Pictures drawn together then share one texture, so a screen's
// sprites batch into few draw calls. Each picture keeps a border of its own edge
// pixels repeated, so filtering never reaches a neighbour.
//
// The index ("atlases/index.txt") is text, one record a line:
//   atlases 1
//   page <file> <width> <height>
//   picture <page> <x> <y> <width> <height> <bytes> <path>
//   # packing <n>: …
// Pages are numbered from 0 in the order of their lines, and their files are named
// relative to the atlases folder. A picture's path (the rest of its line, spaces
// and all) is relative to the game data; <bytes> is the size of its file when packed.
#include <string>
#include <vector>

namespace assetgen {

class AtlasWriter {
public:
    static constexpr const char* kFolder = "atlases";
    static constexpr const char* kIndex = "atlases/index.txt";
    /// The index's last line, a comment to the host, names the rules that packed it:
    /// an index packed by other rules is packed again, though no manifest changed.
    static constexpr const char* kPacking = "# packing 2: a group a folder of a manifest, pages up to 1024";
    static constexpr int kPadding = 2;
    /// A page is at most 1024 x 1024 (4 MiB decoded): a screen that draws a few pictures
    /// of a group decodes only the pages they are on, not the whole group.
    static constexpr int kLargestPage = 1024;
    /// A picture with a side longer than this is left out: a background or a tower
    /// is drawn alone anyway, and would take a page by itself.
    static constexpr int kLargestPicture = 512;

    struct Group {
        std::string name;                // the pages are <name>.png, <name>-1.png, …
        std::vector<std::string> paths;  // pictures under the game data, in manifest order
    };

    /// Writes every page and then the index (each beside its place and renamed over
    /// it), and removes the pages of an earlier packing no longer made. Pictures too large, missing or unreadable are left out of the index;
    /// false, with the reasons in `errors`, when a page or the index cannot be written.
    static bool write(const std::string& gameData, const std::vector<Group>& groups, std::vector<std::string>& errors);
};

}  // namespace assetgen
