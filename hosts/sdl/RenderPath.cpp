/*
 * Turns a render path into its command-line word and back, and lets one build flag settle both the
 * headless default and the paths to check, so the two always agree.
 */
#include "hosts/sdl/RenderPath.h"

const char* renderPathName(RenderPath path) { return path == RenderPath::gles ? "gles" : "software"; }

std::optional<RenderPath> renderPathNamed(std::string_view name) {
    if (name == "gles") return RenderPath::gles;
    if (name == "software") return RenderPath::software;
    return std::nullopt;
}

RenderPath headlessDefaultPath() {
#ifdef BRAIDORA_SOFTWARE_DEFAULT
    return RenderPath::software;
#else
    return RenderPath::gles;
#endif
}

std::vector<RenderPath> checkedPaths() {
    if (headlessDefaultPath() == RenderPath::software) return {RenderPath::software};
    return {RenderPath::gles, RenderPath::software};
}
