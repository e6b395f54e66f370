#pragma once
// Writes 16-bit mono PCM in a RIFF/WAVE container, whatever the file's extension:
// the audio host tells formats apart by their content.
#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

class WavWriter {
public:
    static std::vector<std::uint8_t> encode(const std::vector<std::int16_t>& samples, int sampleRate);
    static bool write(const std::string& path, const std::vector<std::int16_t>& samples, int sampleRate,
                      std::string& error);
};

}  // namespace assetgen
