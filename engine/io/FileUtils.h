#pragma once
// Finds game data by name: the default search path (the game-data folder) first,
// then each appended folder, for plain names and for names that carry their own
// folder alike. The game-data folder is indexed once, so a lookup costs no disk access.
#include <cstddef>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace eng {

class FileUtils {
public:
    static FileUtils& instance();

    /// At most this many files and folders are indexed below the game-data folder
    /// (the game's own data is about a thousand), each with a log line past it.
    static constexpr std::size_t kMaxIndexEntries = 20000;
    /// Nor files more than this many folders below it (the game's own are at most four).
    static constexpr int kMaxIndexDepth = 12;

    /// The game-data folder; indexes every file below it. Links to folders are not
    /// followed; links to files are.
    void setDefaultRoot(const std::string& root);
    const std::string& defaultRoot() const { return root_; }
    /// Appends a folder (relative to the game-data folder, or absolute) to the search
    /// list; a folder already in it stays where it is (a second launch appends them all again).
    void addSearchPath(const std::string& folder);
    const std::vector<std::string>& searchPaths() const { return paths_; }
    void clearSearchPaths();

    /// The full path of a game-data file, or "" (recorded as "missing" kind "file").
    std::string fullPathFor(const std::string& name);
    /// Same lookup without recording a failure.
    std::string findPath(const std::string& name);
    bool exists(const std::string& name) { return !findPath(name).empty(); }

    /// The writable folder (settings store, captures, downloads), with a trailing '/'.
    const std::string& writablePath() const { return writable_; }
    void setWritablePath(const std::string& dir);

    static std::string readFile(const std::string& fullPath, bool* ok = nullptr);

private:
    void indexFolder(const std::string& folder);

    std::string root_;
    std::vector<std::string> paths_;
    std::unordered_set<std::string> index_;  // paths relative to root_
    std::unordered_map<std::string, std::string> resolved_;
    std::string writable_;
};

}  // namespace eng
