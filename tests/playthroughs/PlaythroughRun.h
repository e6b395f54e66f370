#pragma once
// One headless run of the real program on an input script, its trace read back, for
// the playthrough checks that pin times.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "support/TraceFile.h"

namespace playthrough {

using testing_support::TraceFile;
using Fields = TraceFile::Match;

struct Run {
    int status = -1;
    std::string hostError;  ///< the host's "FILE:LINE: reason" line, if any
    std::unique_ptr<TraceFile> trace;

    static constexpr std::size_t npos = TraceFile::npos;

    /// Plays `script` headless in a fresh `out` folder with the extra `options`.
    static Run play(const std::filesystem::path& out, const std::string& program, const std::string& script,
                    const std::string& options) {
        Run run;
        std::error_code ec;
        std::filesystem::remove_all(out, ec);  // every run starts from a first launch
        std::filesystem::create_directories(out);
        const std::string command = "cd '" + out.string() + "' && '" + program + "' --headless " + options +
                                    " --script '" + script + "' --trace trace.jsonl --writable writable > host.log 2>&1";
        run.status = std::system(command.c_str());
        std::ifstream log(out / "host.log");
        for (std::string line; std::getline(log, line);)
            if (line.find(".script:") != std::string::npos) run.hostError = line;
        run.trace = std::make_unique<TraceFile>(out / "trace.jsonl");
        return run;
    }

    const std::vector<TraceFile::Line>& events() const { return trace->lines(); }
    std::size_t find(const std::string& type, const Fields& want, std::size_t from = 0) const {
        return trace->find(type, want, from);
    }
    int count(const std::string& type, const Fields& want = {}) const { return trace->count(type, want); }
    /// Game time of the first such event at or after `from`, or -1.
    double timeOf(const std::string& type, const Fields& want, std::size_t from = 0) const {
        const std::size_t i = find(type, want, from);
        return i == npos ? -1 : events()[i].t;
    }
};

}  // namespace playthrough
