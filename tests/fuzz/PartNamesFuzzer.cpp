// File names in the writable folder when the promotion side starts: whatever stands
// there, only the downloader's own partial files of the named pictures are removed.
// The input is one name a line.
#include <cstdint>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "engine/io/Downloader.h"
#include "tests/fuzz/FuzzScratch.h"

namespace {

const char* const kPictures[] = {"exitImage.png", "adImage.png", "newImage.png"};

// The same rule written the other way round.
bool isPartial(const std::string& file) {
    for (const std::string picture : kPictures) {
        const std::string start = picture + ".part-";
        if (file.size() != start.size() + 6 || file.rfind(start, 0) != 0) continue;
        bool unique = true;
        for (std::size_t i = start.size(); i < file.size(); ++i)
            unique = unique && std::isalnum(static_cast<unsigned char>(file[i])) && static_cast<unsigned char>(file[i]) < 128;
        if (unique) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    fuzz::FuzzScratch::empty();
    const std::string folder = fuzz::FuzzScratch::dir() + "w";
    fs::create_directory(folder);
    std::set<std::string> files, folders;
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (std::size_t at = 0; at <= text.size() && files.size() + folders.size() < 64;) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string name = text.substr(at, end - at);
        at = end + 1;
        // A name a folder can hold, once.
        if (name.empty() || name.size() > 255 || name == "." || name == ".." ||
            name.find_first_of(std::string("/\0", 2)) != std::string::npos || files.count(name) || folders.count(name))
            continue;
        // Every third one a folder: only plain files may go.
        if ((files.size() + folders.size()) % 3 == 2) {
            fs::create_directory(folder + "/" + name);
            folders.insert(name);
        } else {
            std::ofstream(folder + "/" + name) << "x";
            files.insert(name);
        }
    }
    const std::size_t removed = eng::Downloader::removeStaleParts(folder, {kPictures[0], kPictures[1], kPictures[2]});
    std::size_t expected = 0;
    for (const auto& name : files) {
        const bool gone = !fs::exists(fs::symlink_status(folder + "/" + name));
        if (gone != isPartial(name)) __builtin_trap();  // removed what is not ours, or left ours
        expected += gone;
    }
    for (const auto& name : folders)
        if (!fs::is_directory(folder + "/" + name)) __builtin_trap();
    if (removed != expected) __builtin_trap();
    return 0;
}
