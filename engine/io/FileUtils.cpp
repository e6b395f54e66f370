#include "engine/io/FileUtils.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/base/Trace.h"

namespace fs = std::filesystem;

namespace eng {

FileUtils& FileUtils::instance() {
    static FileUtils* fu = new FileUtils;  // outlives every node that asks for a file
    return *fu;
}

void FileUtils::setDefaultRoot(const std::string& root) {
    root_ = root;
    if (!root_.empty() && root_.back() != '/') root_ += '/';
    index_.clear();
    resolved_.clear();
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
    if (!found.empty()) resolved_[name] = found;
    return found;
}

std::string FileUtils::fullPathFor(const std::string& name) {
    std::string p = findPath(name);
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
    std::ifstream in(fullPath, std::ios::binary);
    if (ok) *ok = static_cast<bool>(in);
    if (!in) return {};
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace eng
