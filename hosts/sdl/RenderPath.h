#pragma once
// The two ways a frame is drawn, by one drawing code: OpenGL ES 2 through SDL (what a
// phone draws with; headless it runs on Mesa's EGL with no display) and SDL's software
// renderer (no GPU at all, and what runs under an emulator).
#include <optional>
#include <string_view>
#include <vector>

enum class RenderPath { gles, software };

/// "gles" or "software".
const char* renderPathName(RenderPath path);
/// The path a command line names, or nothing for any other word.
std::optional<RenderPath> renderPathNamed(std::string_view name);

/// The path headless runs take when none is asked for: GL ES, what a phone draws with.
/// NOTE: two builds take the software path. With the leak checker: Mesa's llvmpipe
/// allocates from code it compiles as it runs, which the checker cannot see into, so
/// every run would end in a report that is not about the game. For another processor,
/// run here under an emulator: llvmpipe's code generator makes next to no progress.
RenderPath headlessDefaultPath();
/// The paths this build draws with and checks: both, or the software one alone in the
/// builds above.
std::vector<RenderPath> checkedPaths();
