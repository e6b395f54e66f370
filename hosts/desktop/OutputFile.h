#pragma once
// A file the host writes as the run goes (the trace, the trace-events file): its
// folder made when missing, the file emptied, the reason in `why` when it cannot be.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

inline std::FILE* openOutputFile(const std::string& path, std::string& why) {
    std::error_code ec;
    if (auto parent = std::filesystem::path(path).parent_path(); !parent.empty())
        std::filesystem::create_directories(parent, ec);
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file) why = std::strerror(errno);
    return file;
}
