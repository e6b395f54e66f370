/*
 * Loads the pictures of each group as RGBA surfaces, has AtlasPacker choose their positions,
 * copies them onto page surfaces and saves those as PNG files. The index text grows alongside: a
 * page is described only once its file is in place, and the index itself goes to disk after the
 * last page. Cleaning out old pages comes after that. A picture that cannot be loaded is skipped,
 * while a page or index that cannot be written ends the run with false.
 */
#include "tools/assetgen/AtlasWriter.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

#include "tools/assetgen/AtlasPacker.h"
#include "tools/assetgen/PngFile.h"

namespace fs = std::filesystem;

namespace assetgen {

namespace {

// Lets the early returns in write() drop surfaces without freeing them by hand.
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Converts whatever format the file had to four bytes a pixel in R, G, B, A order, which place()
// relies on when it copies pixels as raw bytes. Null when the file cannot be loaded or converted.
Surface loadRgba(const fs::path& file) {
    Surface loaded(IMG_Load(file.string().c_str()));
    if (!loaded) return nullptr;
    return Surface(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

// Copies `picture` to (x, y) of `page` with its edge rows and columns repeated
// `padding` times outwards, corners included.
void place(const SDL_Surface& picture, SDL_Surface& page, int x, int y, int padding) {
    auto* dst = static_cast<std::uint8_t*>(page.pixels);
    const auto* src = static_cast<const std::uint8_t*>(picture.pixels);
    for (int py = -padding; py < picture.h + padding; ++py) {
        // Clamping the source coordinate is what repeats the edges: for a picture 3 wide with
        // padding 2, px runs from -2 to 4 and reads columns 0, 0, 0, 1, 2, 2, 2. The page must
        // have `padding` free pixels around the picture, which the packer's cells include.
        const int sy = std::clamp(py, 0, picture.h - 1);
        // Rows are stepped by pitch, since a surface's rows may be longer than width times 4.
        std::uint8_t* row = dst + static_cast<std::ptrdiff_t>(y + py) * page.pitch;
        const std::uint8_t* from = src + static_cast<std::ptrdiff_t>(sy) * picture.pitch;
        for (int px = -padding; px < picture.w + padding; ++px) {
            const int sx = std::clamp(px, 0, picture.w - 1);
            std::memcpy(row + static_cast<std::ptrdiff_t>(x + px) * 4, from + static_cast<std::ptrdiff_t>(sx) * 4, 4);
        }
    }
}

// The temp file sits in the same folder as its target, so the rename replaces the old file in one
// step; a temp file that cannot be moved is removed.
bool renameOver(const fs::path& temp, const fs::path& target, std::vector<std::string>& errors) {
    std::error_code ec;
    fs::rename(temp, target, ec);
    if (!ec) return true;
    fs::remove(temp, ec);
    errors.push_back(target.string() + ": cannot write: " + ec.message());
    return false;
}

}  // namespace

bool AtlasWriter::write(const std::string& gameData, const std::vector<Group>& groups, std::vector<std::string>& errors) {
    const fs::path root(gameData);
    const fs::path folder = root / kFolder;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        errors.push_back(folder.string() + ": cannot create folder: " + ec.message());
        return false;
    }
    std::string index = "atlases 1\n";
    int pageCount = 0;
    std::set<std::string> written;
    for (const Group& group : groups) {
        // These four lists run in parallel: index i means the same picture in each, and in
        // layout.places too. Every check that can skip a picture therefore comes before the first
        // push_back.
        std::vector<Surface> pictures;
        std::vector<std::string> paths;
        std::vector<std::uintmax_t> bytes;
        std::vector<AtlasPacker::Size> sizes;
        for (const std::string& path : group.paths) {
            Surface s = loadRgba(root / path);
            if (!s || s->w > kLargestPicture || s->h > kLargestPicture) continue;
            const std::uintmax_t size = fs::file_size(root / path, ec);
            if (ec) continue;
            sizes.push_back({s->w, s->h});
            pictures.push_back(std::move(s));
            paths.push_back(path);
            bytes.push_back(size);
        }
        if (pictures.empty()) continue;
        // The size check above leaves sides of at most 512, so a cell is at most 512 + 2 * 2 = 516
        // and fits a 1024 page.
        const AtlasPacker::Layout layout = AtlasPacker::pack(sizes, kPadding, kLargestPage);
        for (std::size_t p = 0; p < layout.pages.size(); ++p) {
            const std::string file = group.name + (p == 0 ? "" : "-" + std::to_string(p)) + ".png";
            Surface page(SDL_CreateRGBSurfaceWithFormat(0, layout.pages[p].w, layout.pages[p].h, 32,
                                                        SDL_PIXELFORMAT_RGBA32));
            if (!page) {
                errors.push_back((folder / file).string() + ": cannot make the page: " + SDL_GetError());
                return false;
            }
            // Areas no cell covers stay fully transparent.
            SDL_FillRect(page.get(), nullptr, 0);
            for (std::size_t i = 0; i < pictures.size(); ++i)
                if (layout.places[i].page == static_cast<int>(p))
                    place(*pictures[i], *page, layout.places[i].x, layout.places[i].y, kPadding);
            const fs::path temp = folder / (file + ".assetgen-tmp");
            std::string why;
            if (!writePng(temp.string(), static_cast<const unsigned char*>(page->pixels),
                          static_cast<std::size_t>(page->pitch), page->w, page->h, why)) {
                errors.push_back((folder / file).string() + ": cannot write: " + why);
                fs::remove(temp, ec);
                return false;
            }
            if (!renameOver(temp, folder / file, errors)) return false;
            written.insert(file);
            // The page record comes before its pictures, which refer to it by pageCount. That
            // number runs on across groups while p restarts at 0: after a first group of two
            // pages, the next group's page 0 is page 2 in the index.
            index += "page " + file + " " + std::to_string(layout.pages[p].w) + " " + std::to_string(layout.pages[p].h) + "\n";
            for (std::size_t i = 0; i < pictures.size(); ++i) {
                const AtlasPacker::Place& at = layout.places[i];
                if (at.page != static_cast<int>(p)) continue;
                index += "picture " + std::to_string(pageCount) + " " + std::to_string(at.x) + " " +
                         std::to_string(at.y) + " " + std::to_string(pictures[i]->w) + " " +
                         std::to_string(pictures[i]->h) + " " + std::to_string(bytes[i]) + " " + paths[i] + "\n";
            }
            ++pageCount;
        }
    }
    // Has to stay the last line, because atlasesStale compares the last line of the index with
    // kPacking.
    index += std::string(kPacking) + "\n";
    const fs::path temp = folder / "index.txt.assetgen-tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << index;
        // Closing flushes the buffered text, so the check below also catches a write that fails
        // only then.
        out.close();
        if (!out) {
            errors.push_back((root / kIndex).string() + ": cannot write");
            fs::remove(temp, ec);
            return false;
        }
    }
    // The new index takes over before old pages are deleted; the other way round, a stop in
    // between would leave an index naming pages that are gone.
    if (!renameOver(temp, root / kIndex, errors)) return false;
    // Pages of an earlier packing that this one did not make again.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec))
        if (entry.path().extension() == ".png" && !written.count(entry.path().filename().string()))
            fs::remove(entry.path(), ec);
    return true;
}

}  // namespace assetgen
