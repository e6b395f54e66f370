/*
 * Makes the text for one frame by putting its number in place of "{n}", leaving a single picture's
 * path as written.
 */
#include "tools/assetgen/PictureEntry.h"

namespace assetgen {

std::string withFrameNumber(const std::string& text, int n) {
    static const std::string kToken = "{n}";
    const std::string number = std::to_string(n);
    std::string out;
    std::size_t start = 0;
    for (std::size_t at = text.find(kToken); at != std::string::npos; at = text.find(kToken, start)) {
        out.append(text, start, at - start);
        out += number;
        // Resumes after the token in the source text: "a{n}_{n}" with 7 becomes "a7_7".
        start = at + kToken.size();
    }
    out.append(text, start, std::string::npos);
    return out;
}

std::string PictureEntry::pathFor(int n) const { return frames == 0 ? path : withFrameNumber(path, n); }

}  // namespace assetgen
