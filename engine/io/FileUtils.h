#pragma once
// Finds game data by name: the default search path (the game-data folder) first,
// then each appended folder, for plain names and for names that carry their own
// folder alike. The game data is indexed once, from the index file the build writes
// beside it (a phone's APK cannot be walked cheaply) or by walking its folder, so a
// lookup costs no disk access; a checked lookup opens the file once, so a file the
// index names that cannot be read is missing.
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/io/GameDataReader.h"

namespace eng {

class FileUtils {
public:
    static FileUtils& instance();

    /// At most this many files and folders are indexed below the game-data folder
    /// (the game's own data is about a thousand), each with a log line past it.
    static constexpr std::size_t kMaxIndexEntries = 20000;
    /// Nor files more than this many folders below it (the game's own are at most four).
    static constexpr int kMaxIndexDepth = 12;

    /// The build's list of the game data, in the game-data folder: one path a line,
    /// relative to it, '#' lines and blank lines aside.
    static constexpr const char* kIndexFile = "index.txt";
    /// Longer lines are not names of the game data.
    static constexpr std::size_t kMaxNameLength = 1024;

    /// The game-data folder, indexed by walking it (a folder without an index, as
    /// tests make one); links to folders are not followed, links to files are.
    void setDefaultRoot(const std::string& root);
    /// The game data at `root` ("" on a phone: the APK's assets), indexed from its index
    /// file read through the reader. A missing or unreadable index, or lines in it that
    /// are no names, are logged, and the folder is walked as well for what it holds.
    void indexGameData(const std::string& root);
    /// What reads files from here on; nullptr: plain files.
    void setReader(std::unique_ptr<GameDataReader> reader);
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

    /// A whole file (game data or the writable folder's) through the reader.
    static std::string readFile(const std::string& fullPath, bool* ok = nullptr);
    GameDataReader& reader() { return *reader_; }

private:
    FileUtils();
    /// A new game-data folder: its root, with nothing of the old one indexed, resolved or opened.
    void startOver(const std::string& root);
    void indexFolder(const std::string& folder);
    void readIndex(const std::string& text);

    std::string root_;
    std::vector<std::string> paths_;
    std::unordered_set<std::string> index_;  // paths relative to root_
    std::unordered_map<std::string, std::string> resolved_;
    std::unordered_set<std::string> unreadable_;  // named by the index, cannot be opened
    std::unordered_set<std::string> opened_;      // checked once by a lookup that records
    std::string writable_;
    std::unique_ptr<GameDataReader> reader_;
};

}  // namespace eng
