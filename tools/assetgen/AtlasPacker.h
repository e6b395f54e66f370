#pragma once
// Places pictures on atlas pages: each picture gets a cell of its size plus a border
// of `padding` pixels on every side, no two cells overlap, and no page is larger than
// the largest side given. A group that fits on one page gets the smallest
// power-of-two page that holds it; a larger group fills whole pages first, each
// with the longest run of the pictures in the order given that it holds.
// The same sizes in the same order always give the same layout.
#include <vector>

namespace assetgen {

class AtlasPacker {
public:
    struct Size {
        int w = 0, h = 0;
    };
    struct Place {
        int page = -1;  // -1: larger than a page can hold
        int x = 0, y = 0;  // the picture's own top-left corner, inside its border
    };
    struct Layout {
        std::vector<Place> places;  // one per size given, in the same order
        std::vector<Size> pages;
    };

    static Layout pack(const std::vector<Size>& sizes, int padding, int largestSide);

private:
    /// Puts as many of `todo` (indices, tallest first) as fit on a w x h page;
    /// returns those that do not.
    static std::vector<int> fill(const std::vector<Size>& sizes, const std::vector<int>& todo, int padding, int w,
                                 int h, int page, std::vector<Place>& places);
};

}  // namespace assetgen
