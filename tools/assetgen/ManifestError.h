#pragma once
// A rejected manifest line, printed as "file:line: reason" so editors jump to it.
#include <string>

namespace assetgen {

struct ManifestError {
    std::string file;
    int line = 0;  // 0 when the whole file is at fault (unreadable)
    std::string reason;

    std::string text() const {
        return line > 0 ? file + ":" + std::to_string(line) + ": " + reason : file + ": " + reason;
    }
};

}  // namespace assetgen
