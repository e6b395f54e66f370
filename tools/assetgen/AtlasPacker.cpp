#include "tools/assetgen/AtlasPacker.h"

#include <algorithm>
#include <utility>

namespace assetgen {

namespace {

// The smallest page tried: below this a page saves nothing worth a file.
constexpr int kSmallestSide = 64;

}  // namespace

std::vector<int> AtlasPacker::fill(const std::vector<Size>& sizes, const std::vector<int>& todo, int padding,
                                   int w, int h, int page, std::vector<Place>& places) {
    // Shelves: rows as tall as their first (tallest) cell, filled left to right; a
    // cell goes on the first shelf with room for it, else opens a new one below.
    struct Shelf {
        int y, height, used;
    };
    std::vector<Shelf> shelves;
    int bottom = 0;
    std::vector<int> left;
    for (int i : todo) {
        const int cw = sizes[i].w + 2 * padding, ch = sizes[i].h + 2 * padding;
        Shelf* spot = nullptr;
        for (Shelf& s : shelves)
            if (ch <= s.height && s.used + cw <= w) {
                spot = &s;
                break;
            }
        if (!spot && cw <= w && bottom + ch <= h) {
            shelves.push_back({bottom, ch, 0});
            bottom += ch;
            spot = &shelves.back();
        }
        if (!spot) {
            left.push_back(i);
            continue;
        }
        places[i] = {page, spot->used + padding, spot->y + padding};
        spot->used += cw;
    }
    return left;
}

AtlasPacker::Layout AtlasPacker::pack(const std::vector<Size>& sizes, int padding, int largestSide) {
    Layout layout;
    layout.places.assign(sizes.size(), Place{});
    std::vector<int> todo;
    for (int i = 0; i < static_cast<int>(sizes.size()); ++i) {
        const Size& s = sizes[i];
        if (s.w > 0 && s.h > 0 && s.w + 2 * padding <= largestSide && s.h + 2 * padding <= largestSide)
            todo.push_back(i);
    }
    auto tallestFirst = [&](std::vector<int> cells) {
        std::stable_sort(cells.begin(), cells.end(), [&](int a, int b) {
            return sizes[a].h != sizes[b].h ? sizes[a].h > sizes[b].h : sizes[a].w > sizes[b].w;
        });
        return cells;
    };
    // Page sizes from the smallest, wide before tall at each area.
    std::vector<Size> candidates;
    for (int w = kSmallestSide; w <= largestSide; w *= 2)
        for (int h = std::max(kSmallestSide, w / 2); h <= w; h *= 2) candidates.push_back({w, h});
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](Size a, Size b) { return a.w * a.h < b.w * b.h; });
    if (candidates.empty()) candidates.push_back({largestSide, largestSide});

    // A group larger than a page fills pages in its own order: pictures listed
    // together are drawn together, and a screen that draws some of them then decodes
    // the page or two they share rather than a part of every page.
    std::size_t first = 0;
    while (first < todo.size()) {
        const int page = static_cast<int>(layout.pages.size());
        const std::vector<int> rest(todo.begin() + static_cast<std::ptrdiff_t>(first), todo.end());
        bool placed = false;
        for (const Size& c : candidates) {
            std::vector<Place> trial = layout.places;
            if (fill(sizes, tallestFirst(rest), padding, c.w, c.h, page, trial).empty()) {
                layout.places = std::move(trial);
                layout.pages.push_back(c);
                placed = true;
                break;
            }
        }
        if (placed) break;
        // The longest run from `first` that one full page holds (one cell always fits).
        std::size_t low = 1, high = rest.size();
        while (low < high) {
            const std::size_t mid = (low + high + 1) / 2;
            std::vector<Place> trial = layout.places;
            const std::vector<int> run(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(mid));
            if (fill(sizes, tallestFirst(run), padding, largestSide, largestSide, page, trial).empty())
                low = mid;
            else
                high = mid - 1;
        }
        const std::vector<int> run(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(low));
        fill(sizes, tallestFirst(run), padding, largestSide, largestSide, page, layout.places);
        layout.pages.push_back({largestSide, largestSide});
        first += low;
    }
    return layout;
}

}  // namespace assetgen
