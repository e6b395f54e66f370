#pragma once
// What one run of the game came to, read from its exit and what it said on stderr:
// "" it ended well, "crash" it died or a sanitizer reported, else the kind of fault
// the host's watch named ("failure: KIND: ..."), or "exit-N" for any other status.
#include <string>

class RunVerdict {
public:
    /// `waitStatus` as waitpid gives it.
    static std::string of(int waitStatus, const std::string& stderrText);
    /// The same from a shell's $? (128 + N for signal N).
    static std::string ofShellStatus(int status, const std::string& stderrText);
};
