#pragma once
// The engine log: printf-style lines, written to standard error and recorded in
// the trace as "log" {"text"} (the text as formatted, without a trailing newline).

namespace eng {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// Silences standard error output (the trace still records every line).
void setLogQuiet(bool quiet);

}  // namespace eng
