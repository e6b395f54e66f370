#pragma once
// Reads picture (*.pics) and sound (*.sounds) manifests. Every bad line becomes a
// ManifestError and is left out; the caller decides not to write anything then.
#include <string>
#include <string_view>
#include <vector>

#include "tools/assetgen/ManifestError.h"
#include "tools/assetgen/PictureEntry.h"
#include "tools/assetgen/SoundEntry.h"

namespace assetgen {

class ManifestParser {
public:
    static constexpr int kMaxSide = 4096;     // larger is a typo, and would eat memory
    static constexpr int kMaxFrames = 10000;
    static constexpr double kMinFrequency = 20;
    static constexpr double kMaxFrequency = 5000;  // chirps reach 2x; stays below 11025 Hz
    static constexpr double kMaxSeconds = 600;

    static void parsePictures(std::string_view text, const std::string& file,
                              std::vector<PictureEntry>& out, std::vector<ManifestError>& errors);
    static void parseSounds(std::string_view text, const std::string& file, std::vector<SoundEntry>& out,
                            std::vector<ManifestError>& errors);
};

}  // namespace assetgen
