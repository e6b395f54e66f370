#pragma once
// A picture as read from a manifest line (plus its layer lines): one file, or a
// numbered sequence of animation frames when the line ends in x<count>.
#include <string>
#include <vector>

#include "tools/assetgen/PictureLayer.h"

namespace assetgen {

struct PictureEntry {
    std::string path;  // relative to the output folder; holds "{n}" for a sequence
    int width = 0;
    int height = 0;
    std::vector<PictureLayer> layers;  // never empty once parsed
    int frames = 0;                    // 0: a single picture, else the x<count>
    std::string manifest;              // where it came from, for messages and mtimes
    int line = 0;

    int outputCount() const { return frames == 0 ? 1 : frames; }
    /// The output path of frame n (the path itself for a single picture).
    std::string pathFor(int n) const;
};

/// Replaces every "{n}" in text by the number.
std::string withFrameNumber(const std::string& text, int n);

}  // namespace assetgen
