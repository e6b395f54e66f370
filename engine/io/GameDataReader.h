#pragma once
// What reads the game data and the writable folder's files by full path: plain files
// by default; the host hands over SDL's file access, which on a phone reads the APK's
// assets for a relative path, so the engine never needs to know which it is.
#include <cstddef>
#include <limits>
#include <string>

namespace eng {

class GameDataReader {
public:
    virtual ~GameDataReader() = default;
    /// Whether the file can be opened for reading (nothing is read).
    virtual bool canOpen(const std::string& path) = 0;
    /// Up to `limit` bytes from the file's start into `bytes`; false when it cannot be read.
    virtual bool read(const std::string& path, std::string& bytes,
                      std::size_t limit = std::numeric_limits<std::size_t>::max()) = 0;
};

}  // namespace eng
