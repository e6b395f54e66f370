#pragma once
// The engine log: printf-style lines, written out (to standard error, or where the
// host sends them: SDL's log, which on a phone is Android's) and recorded in the
// trace as "log" {"text"} (the text as formatted, without a trailing newline).

namespace eng {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// Where each line goes, without its newline; nullptr: standard error.
using LogWriter = void (*)(const char* text);
void setLogWriter(LogWriter writer);

/// Silences standard error output (the trace still records every line).
void setLogQuiet(bool quiet);

}  // namespace eng
