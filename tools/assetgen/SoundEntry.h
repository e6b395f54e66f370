#pragma once
// A sound as read from a manifest line.
#include <string>

#include "tools/assetgen/SoundKind.h"

namespace assetgen {

struct SoundEntry {
    std::string path;  // relative to the output folder
    SoundKind kind = SoundKind::Tone;
    double frequency = 440;
    double seconds = 1;
    double volume = 0.7;
    std::string manifest;
    int line = 0;
};

}  // namespace assetgen
