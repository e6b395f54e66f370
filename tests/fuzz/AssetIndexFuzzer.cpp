// A game-data folder as a careless install or a hostile one leaves it: folders, files
// and links (to folders inside, above, outside, or nowhere) made from the input, then
// indexed. The walk must end, stay within its bounds and never list a name reached
// through a folder link. One entry a line: "d PATH", "f PATH" or "l PATH TARGET". The
// same input is then read as the folder's index file.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/io/FileUtils.h"
#include "tests/fuzz/FuzzScratch.h"

namespace {

// A relative path below the folder of at most a few plain elements.
bool usable(const std::string& p) {
    if (p.empty() || p.size() > 120 || p.front() == '/' || p.find(std::string("\0", 1)) != std::string::npos) return false;
    for (std::size_t at = 0; at <= p.size();) {
        std::size_t end = p.find('/', at);
        if (end == std::string::npos) end = p.size();
        const std::string element = p.substr(at, end - at);
        if (element.empty() || element == "." || element == "..") return false;
        at = end + 1;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    fuzz::FuzzScratch::empty();
    const fs::path root = fs::path(fuzz::FuzzScratch::dir()) / "data";
    fs::create_directory(root);
    const std::string text(reinterpret_cast<const char*>(data), size);
    int entries = 0;
    for (std::size_t at = 0; at < text.size() && entries < 100;) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        if (line.size() < 3 || line[1] != ' ') continue;
        std::string path = line.substr(2), target;
        if (line[0] == 'l') {
            const std::size_t blank = path.find(' ');
            if (blank == std::string::npos) continue;
            target = path.substr(blank + 1);
            path = path.substr(0, blank);
            if (target.empty() || target.size() > 120 || target.find(std::string("\0", 1)) != std::string::npos) continue;
            if (target == "ROOT") target = root.string();  // a link to the whole folder, by its full path
        }
        if (!usable(path)) continue;
        ++entries;
        std::error_code ec;
        fs::create_directories((root / path).parent_path(), ec);
        if (line[0] == 'd')
            fs::create_directories(root / path, ec);
        else if (line[0] == 'f')
            std::ofstream(root / path) << "x";
        else if (line[0] == 'l')
            fs::create_symlink(target, root / path, ec);
    }
    auto& files = eng::FileUtils::instance();
    files.setDefaultRoot(root.string());
    // Every name the index answers for is a file reached without passing a folder link.
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_symlink(ec) && it->is_directory(ec)) continue;  // not entered, as the index does
        if (!it->is_regular_file(ec)) continue;
        const std::string name = it->path().lexically_relative(root).generic_string();
        if (it.depth() < eng::FileUtils::kMaxIndexDepth && !files.exists(name)) __builtin_trap();
    }
    // The input as the build's index file besides: read, whatever it holds, it never
    // answers for a name that climbs out of the folder.
    std::ofstream(root / eng::FileUtils::kIndexFile, std::ios::binary) << text;
    files.indexGameData(root.string());
    if (!files.findPath("../data/" + std::string(eng::FileUtils::kIndexFile)).empty()) __builtin_trap();
    return 0;
}
