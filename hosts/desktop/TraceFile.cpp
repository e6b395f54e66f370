#include "hosts/desktop/TraceFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/base/Trace.h"

bool TraceFile::open(const std::string& path, std::string& why) {
    close();
    std::error_code ec;
    if (auto parent = std::filesystem::path(path).parent_path(); !parent.empty())
        std::filesystem::create_directories(parent, ec);
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        why = std::strerror(errno);
        return false;
    }
    path_ = path;
    auto& trace = eng::Trace::instance();
    for (const auto& e : trace.events()) write(e.toJsonLine());
    trace.setSink([this](const eng::TraceEvent& e) { write(e.toJsonLine()); });
    return true;
}

void TraceFile::write(const std::string& line) {
    std::fputs(line.c_str(), file_);
    std::fputc('\n', file_);
}

void TraceFile::flush() {
    if (file_) std::fflush(file_);
}

void TraceFile::close() {
    if (!file_) return;
    eng::Trace::instance().setSink(nullptr);
    bool failed = std::ferror(file_) != 0;
    failed = std::fclose(file_) != 0 || failed;
    file_ = nullptr;
    // The trace is what a reviewer reads back; a short file must not pass silently.
    if (failed) std::fprintf(stderr, "trace file %s could not be written completely\n", path_.c_str());
}
