/*
 * Formats each line once and hands the same text to the output and the trace.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "engine/base/Trace.h"

namespace eng {

static bool quiet = false;
static LogWriter writer = nullptr;

void setLogQuiet(bool q) { quiet = q; }

void setLogWriter(LogWriter w) { writer = w; }

void log(const char* format, ...) {
    char buf[1024];
    va_list args;
    va_start(args, format);
    // At most 1023 characters fit beside the terminator; a longer line is cut, in the trace as
    // well.
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    std::string text = buf;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    // Quiet mutes the host's writer too, not just standard error.
    if (!quiet) {
        if (writer)
            writer(text.c_str());
        else
            std::fprintf(stderr, "%s\n", text.c_str());
    }
    Trace::instance().record("log", {{"text", text}});
}

}  // namespace eng
