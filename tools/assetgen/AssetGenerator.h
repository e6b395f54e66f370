#pragma once
// The assetgen command: reads manifests and writes every picture and sound that is
// missing or older than its manifest. A bad manifest line stops the run before
// anything is written, so a typo never leaves half-updated game data behind.
#include <ostream>
#include <string>
#include <vector>

namespace assetgen {

class AssetGenerator {
public:
    static constexpr int kOk = 0;
    static constexpr int kWriteFailed = 1;
    static constexpr int kBadInput = 2;  // usage or manifest mistakes

    /// args excludes the program name:
    ///   --out DIR [--pics FILE|DIR]... [--sounds FILE|DIR]... [--mp3-encoder PROGRAM]
    /// A DIR stands for its *.pics / *.sounds files, in name order. With an encoder
    /// (lame), sounds named .mp3 are MP3 data; without one, WAVE data.
    static int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};

}  // namespace assetgen
