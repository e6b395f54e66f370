#pragma once
// The exit feed as the maker's server writes it:
//   "<ids>" id1 "," id2 "," id3 "," id4 "</ids>" "<img>" picture address "</img>"
// Split at ",": the text after "<ids>" in the first piece is id1, the second and third
// pieces are id2 and id3, the text before "</ids>" in the fourth is id4, and the
// address is what stands between "<img>" and "</img>".
#include <array>
#include <string>

struct ExitFeed {
    std::array<std::string, 4> ids;
    std::string picture;
    /// Every part was where the grammar puts it; false leaves the missing parts empty.
    bool complete = false;

    static ExitFeed parse(const std::string& text);
};
