#pragma once
// Makes the placeholder sounds: short, distinct recipes so a tester hears which
// step of a scene happened, and a seamless loop for background music.
#include <cstdint>
#include <vector>

#include "tools/assetgen/SoundEntry.h"

namespace assetgen {

class SoundSynth {
public:
    static constexpr int kSampleRate = 22050;

    /// 16-bit mono samples, exactly round(seconds * kSampleRate) of them, peaking
    /// at the entry's volume (1 = just under full scale).
    static std::vector<std::int16_t> synthesize(const SoundEntry& entry);
};

}  // namespace assetgen
