#pragma once
// Writes the run's trace in the Trace Event Format as it goes (TraceEventFormat),
// reading the events the trace keeps once a frame. A viewer takes the array even
// before the run has closed it, so a run that crashes still opens.
#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>

#include "hosts/desktop/TraceEventFormat.h"

class TraceEventsFile {
public:
    TraceEventsFile();
    ~TraceEventsFile() { close(); }
    TraceEventsFile(const TraceEventsFile&) = delete;
    TraceEventsFile& operator=(const TraceEventsFile&) = delete;

    /// Creates the file (and its folders); false with the reason.
    bool open(const std::string& path, std::string& why);
    /// Writes the events the trace has recorded since the last call.
    void update();
    /// The number of the first trace event not yet written: the ones before it may go.
    std::size_t nextNeeded() const { return next_; }
    /// Ends the spans still open at the trace's time, closes the array and the file.
    void close();

    /// How long a sound file of the game data plays once (WAV data, or MP3 data with
    /// the length tag lame writes), or nothing.
    static std::optional<double> soundSeconds(const std::string& path);

private:
    void put(const std::string& object);

    TraceEventFormat format_;
    std::FILE* file_ = nullptr;
    std::string path_;
    std::size_t next_ = 0;  // the number of the first event of the trace not yet written
    bool first_ = true;
};
