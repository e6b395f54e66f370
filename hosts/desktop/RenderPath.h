#pragma once
// The two ways a frame is drawn, by one drawing code: OpenGL ES 2 through SDL (what a
// phone draws with; headless it runs on Mesa's EGL with no display) and SDL's software
// renderer (no GPU at all, and what runs under an emulator).
#include <optional>
#include <string_view>

enum class RenderPath { gles, software };

/// "gles" or "software".
const char* renderPathName(RenderPath path);
/// The path a command line names, or nothing for any other word.
std::optional<RenderPath> renderPathNamed(std::string_view name);
