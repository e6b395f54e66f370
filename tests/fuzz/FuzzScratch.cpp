/*
 * Gives a fuzz target one temporary folder per process, made when first asked for and emptied or
 * written to between inputs.
 */
#include "tests/fuzz/FuzzScratch.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/base/Log.h"
#include "engine/base/Trace.h"

namespace fuzz {

namespace {
// mkdtemp fills in the X's in place, so it needs a writable buffer. The exit handler can't
// capture, hence the static copy of the path; being built before the handler is registered, it is
// still alive when the handler runs.
std::string makeDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "braidora-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    static std::string made = pattern;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(made, ec);
    });
    return pattern + "/";
}
}  // namespace

const std::string& FuzzScratch::dir() {
    static const std::string d = makeDir();
    return d;
}

std::string FuzzScratch::write(const std::string& name, const unsigned char* data, std::size_t size) {
    const std::string path = dir() + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // The stream closes on return, so the file is complete once the caller has its path.
    return path;
}

void FuzzScratch::empty() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir(), ec)) std::filesystem::remove_all(entry.path(), ec);
}

void quietEngine() {
    eng::setLogQuiet(true);
    eng::Trace::instance().setKeep(false);
}

}  // namespace fuzz
