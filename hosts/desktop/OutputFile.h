#pragma once
// A file the host writes as the run goes (the trace, the trace-events file): its
// folder made when missing, then made the way every file of the host is (AtomicFile:
// no link followed, nothing but a plain file replaced, no FIFO waited on), the reason
// in `why` when it cannot be.
#include <cstdio>
#include <filesystem>
#include <string>

#include "hosts/sdl/AtomicFile.h"

inline std::FILE* openOutputFile(const std::string& path, std::string& why) {
    std::error_code ec;
    if (auto parent = std::filesystem::path(path).parent_path(); !parent.empty())
        std::filesystem::create_directories(parent, ec);
    return AtomicFile::create(path, why);
}
