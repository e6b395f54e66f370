#pragma once
// A temporary folder of the fuzz target's own, made once and removed at exit: the
// loaders under test read their input from a file, as the game does.
#include <string>

namespace fuzz {

class FuzzScratch {
public:
    /// The folder (made on first use, with a trailing '/').
    static const std::string& dir();
    /// Writes `size` bytes as the file `name` in the folder; its full path.
    static std::string write(const std::string& name, const unsigned char* data, std::size_t size);
    /// Removes everything in the folder, keeping the folder.
    static void empty();
};

/// Silent engine: no log on standard error and no trace kept in memory, so a run of
/// millions of inputs neither floods the terminal nor grows.
void quietEngine();

}  // namespace fuzz
