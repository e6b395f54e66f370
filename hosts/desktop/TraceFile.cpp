/*
 * Passes each trace event on as it is recorded, as a line in a file, to a watcher, or both through
 * one shared sink.
 */
#include "hosts/desktop/TraceFile.h"


#include "engine/base/Trace.h"
#include "hosts/desktop/OutputFile.h"

bool TraceFile::open(const std::string& path, std::string& why) {
    // This also drops a watcher set earlier, so setWatch() belongs after open().
    close();
    file_ = openOutputFile(path, why);
    if (!file_) return false;
    path_ = path;
    // The backlog is written before the sink is set, which keeps the lines in order.
    for (const auto& e : eng::Trace::instance().events()) write(e.toJsonLine());
    listen();
    return true;
}

void TraceFile::setWatch(Watch watch) {
    watch_ = std::move(watch);
    listen();
}

void TraceFile::listen() {
    if (!file_ && !watch_) {
        eng::Trace::instance().setSink(nullptr);
        return;
    }
    // The sink holds `this`, so close() must remove it before the object goes away.
    eng::Trace::instance().setSink([this](const eng::TraceEvent& e) {
        const std::string line = e.toJsonLine();
        if (watch_) watch_(e, line);
        if (file_) write(line);
    });
}

void TraceFile::write(const std::string& line) {
    std::fputs(line.c_str(), file_);
    std::fputc('\n', file_);
}

void TraceFile::flush() {
    if (file_) std::fflush(file_);
}

void TraceFile::close() {
    // An object with neither file nor watcher leaves the sink alone.
    if (file_ || watch_) eng::Trace::instance().setSink(nullptr);
    watch_ = nullptr;
    if (!file_) return;
    bool failed = std::ferror(file_) != 0;
    failed = std::fclose(file_) != 0 || failed;
    file_ = nullptr;
    // The trace is what a reviewer reads back; a short file must not pass silently.
    if (failed) std::fprintf(stderr, "trace file %s could not be written completely\n", path_.c_str());
}
