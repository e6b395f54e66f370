#pragma once
// Streams the event trace to a JSON Lines file, one event a line, from the first
// event of the run (those recorded before the file was opened are written first).
#include <cstdio>
#include <functional>
#include <string>

namespace eng {
struct TraceEvent;
}

class TraceFile {
public:
    TraceFile() = default;
    ~TraceFile() { close(); }
    TraceFile(const TraceFile&) = delete;
    TraceFile& operator=(const TraceFile&) = delete;

    /// Creates the file (and its folders) and becomes the trace's sink; false with
    /// the reason when the file cannot be created.
    bool open(const std::string& path, std::string& why);
    /// Also hands every event, with the line written for it, to `watch`; without a
    /// file the trace is only watched.
    using Watch = std::function<void(const eng::TraceEvent&, const std::string& line)>;
    void setWatch(Watch watch);
    /// Writes out what is buffered, so a run that crashes leaves its trace up to the last frame.
    void flush();
    /// Leaves the trace and writes out what is buffered.
    void close();

private:
    void write(const std::string& line);
    void listen();

    Watch watch_;
    std::FILE* file_ = nullptr;
    std::string path_;
};
