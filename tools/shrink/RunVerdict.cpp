/*
 * Turns a finished run into its verdict: both entry points reduce the status to a signalled flag
 * and a code for byStatus, where sanitizer text outranks even exit 0.
 */
#include "tools/shrink/RunVerdict.h"

#include <sys/wait.h>

namespace {

bool sanitizerSpoke(const std::string& err) {
    for (const char* mark : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "ThreadSanitizer"})
        if (err.find(mark) != std::string::npos) return true;
    return false;
}

std::string byStatus(bool signalled, int code, const std::string& err) {
    if (signalled || sanitizerSpoke(err)) return "crash";
    if (code == 0) return "";
    // Exit 4 with "failure: stuck: no move" gives "stuck"; without the second colon it falls
    // through to "exit-4".
    if (code == 4) {
        const std::string mark = "failure: ";
        if (auto at = err.find(mark); at != std::string::npos) {
            const auto from = at + mark.size();
            const auto end = err.find(':', from);
            if (end != std::string::npos) return err.substr(from, end - from);
        }
    }
    return "exit-" + std::to_string(code);
}

}  // namespace

std::string RunVerdict::of(int waitStatus, const std::string& err) {
    if (WIFSIGNALED(waitStatus)) return byStatus(true, 0, err);
    return byStatus(false, WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1, err);
}

std::string RunVerdict::ofShellStatus(int status, const std::string& err) {
    // 139 is 128 + 11, a crash; 128 itself stays "exit-128".
    return byStatus(status > 128, status, err);
}
