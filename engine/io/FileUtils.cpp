#include "engine/io/FileUtils.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/base/Utf8.h"

namespace fs = std::filesystem;

namespace eng {

namespace {

// Without a host's reader: the files of this machine's file system.
class PlainFiles : public GameDataReader {
public:
    bool canOpen(const std::string& path) override {
        std::error_code ec;
        return fs::is_regular_file(path, ec) && std::ifstream(path, std::ios::binary).is_open();
    }
    bool read(const std::string& path, std::string& bytes, std::size_t limit) override {
        std::ifstream in(path, std::ios::binary);
        if (!in) return false;
        bytes.clear();
        char buffer[16384];
        while (bytes.size() < limit && in.read(buffer, sizeof buffer).gcount() > 0)
            bytes.append(buffer, std::min(static_cast<std::size_t>(in.gcount()), limit - bytes.size()));
        return !in.bad();
    }
};

// The index is a few tens of KB; past this it is not the build's.
constexpr std::size_t kMaxIndexBytes = std::size_t{8} << 20;
// Bad lines of an index logged one by one; the rest are counted.
constexpr int kBadLinesLogged = 5;

// A relative path of plain components in UTF-8: nothing that climbs out, starts at the
// root, or holds a control character (a garbled index is full of them).
bool isDataName(const std::string& name) {
    if (name.empty() || name.size() > FileUtils::kMaxNameLength || name.front() == '/' || name.back() == '/')
        return false;
    for (unsigned char ch : name)
        if (ch < 0x20 || ch == 0x7f || ch == '\\') return false;
    bool replaced = false;
    validUtf8(name, &replaced);
    if (replaced) return false;
    std::size_t from = 0;
    while (from <= name.size()) {
        const std::size_t slash = std::min(name.find('/', from), name.size());
        const std::string part = name.substr(from, slash - from);
        if (part.empty() || part == "." || part == "..") return false;
        from = slash + 1;
    }
    return true;
}

}  // namespace

FileUtils& FileUtils::instance() {
    static FileUtils* fu = new FileUtils;  // outlives every node that asks for a file
    return *fu;
}

FileUtils::FileUtils() : reader_(std::make_unique<PlainFiles>()) {}

void FileUtils::setReader(std::unique_ptr<GameDataReader> reader) {
    reader_ = reader ? std::move(reader) : std::make_unique<PlainFiles>();
    resolved_.clear();
    unreadable_.clear();
    opened_.clear();
}

void FileUtils::startOver(const std::string& root) {
    root_ = root;
    if (!root_.empty() && root_.back() != '/') root_ += '/';
    index_.clear();
    resolved_.clear();
    unreadable_.clear();
    opened_.clear();
}

void FileUtils::setDefaultRoot(const std::string& root) {
    startOver(root);
    indexFolder(root_);
}

void FileUtils::indexGameData(const std::string& root) {
    startOver(root);
    const std::string index = root_ + kIndexFile;
    std::string text;
    if (!reader_->read(index, text, kMaxIndexBytes)) {
        log("game data: the index %s cannot be read; the game data is found by walking its folder", index.c_str());
        indexFolder(root_);
        return;
    }
    int line = 0, bad = 0;
    for (std::size_t from = 0; from < text.size();) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        std::string name = text.substr(from, end - from);
        from = end + 1;
        ++line;
        if (!name.empty() && name.back() == '\r') name.pop_back();
        if (name.empty() || name.front() == '#') continue;
        if (!isDataName(name)) {
            if (++bad <= kBadLinesLogged)
                log("game data: line %d of the index %s is not a name of the game data; it is left out", line,
                    index.c_str());
            continue;
        }
        if (index_.size() >= kMaxIndexEntries) {
            log("game data: the index %s names more than %zu files; the rest is not indexed", index.c_str(),
                kMaxIndexEntries);
            break;
        }
        index_.insert(std::move(name));
    }
    if (bad == 0 && !index_.empty()) return;
    // What the index lost may still be in the folder (on a phone there is none to walk).
    log("game data: the index %s is damaged (%d lines are not names, %zu names read); the game data's folder is "
        "walked as well",
        index.c_str(), bad, index_.size());
    indexFolder(root_);
}

void FileUtils::indexFolder(const std::string& folder) {
    // Links to folders are not followed: one that points back into the game data (two
    // links to ".") makes the walk endless, one out of it (to "/") makes it the whole
    // disk. A game-data folder that is itself a link is still read.
    std::error_code ec;
    std::size_t entries = 0;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (++entries > kMaxIndexEntries) {
            log("game data: %s holds more than %zu files and folders; the rest is not indexed", folder.c_str(),
                kMaxIndexEntries);
            break;
        }
        if (it->is_symlink(ec) && it->is_directory(ec)) {
            log("game data: the folder link %s is not followed", it->path().c_str());
            continue;
        }
        if (it->is_directory(ec)) {
            if (it.depth() >= kMaxIndexDepth) {
                it.disable_recursion_pending();
                log("game data: %s is more than %d folders deep; what is inside it is not indexed",
                    it->path().c_str(), kMaxIndexDepth);
            }
            continue;
        }
        if (!it->is_regular_file(ec)) continue;
        // The walk's paths all begin with the folder as given: cutting it off is the
        // name in the game data, where fs::relative would resolve every link on the way.
        std::string path = it->path().generic_string();
        if (path.compare(0, root_.size(), root_) == 0)
            index_.insert(path.substr(root_.size()));
        else
            index_.insert(it->path().lexically_relative(root_).generic_string());
    }
}

void FileUtils::addSearchPath(const std::string& folder) {
    std::string f = folder;
    if (!f.empty() && f.back() != '/') f += '/';
    if (std::find(paths_.begin(), paths_.end(), f) != paths_.end()) return;
    paths_.push_back(f);
    resolved_.clear();
}

void FileUtils::clearSearchPaths() {
    paths_.clear();
    resolved_.clear();
}

std::string FileUtils::findPath(const std::string& name) {
    if (name.empty()) return {};
    if (name.front() == '/') {
        std::error_code ec;
        return fs::is_regular_file(name, ec) ? name : std::string();
    }
    if (auto it = resolved_.find(name); it != resolved_.end()) return it->second;
    std::string found;
    if (index_.count(name)) {
        found = root_ + name;
    } else {
        for (auto& p : paths_) {
            if (p.front() == '/') {
                std::error_code ec;
                if (fs::is_regular_file(p + name, ec)) {
                    found = p + name;
                    break;
                }
            } else if (index_.count(p + name)) {
                found = root_ + p + name;
                break;
            }
        }
    }
    if (unreadable_.count(found)) found.clear();
    if (!found.empty()) resolved_[name] = found;
    return found;
}

std::string FileUtils::fullPathFor(const std::string& name) {
    std::string p = findPath(name);
    // Listed is not readable: a file the index names may be gone, or not be a file.
    if (!p.empty() && !opened_.count(p)) {
        if (reader_->canOpen(p)) {
            opened_.insert(p);
        } else {
            log("game data: %s cannot be read", p.c_str());
            unreadable_.insert(p);
            resolved_.erase(name);
            p.clear();
        }
    }
    if (p.empty())
        Trace::instance().missing("file", name);
    else
        Trace::instance().found("file", p.rfind(root_, 0) == 0 ? p.substr(root_.size()) : p);  // where it was found
    return p;
}

void FileUtils::setWritablePath(const std::string& dir) {
    writable_ = dir;
    if (!writable_.empty() && writable_.back() != '/') writable_ += '/';
}

std::string FileUtils::readFile(const std::string& fullPath, bool* ok) {
    std::string bytes;
    const bool read = instance().reader_->read(fullPath, bytes);
    if (ok) *ok = read;
    if (!read) bytes.clear();
    return bytes;
}

}  // namespace eng
