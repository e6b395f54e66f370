#pragma once
// The game data and the writable folder read through SDL's file access: on the
// desktop plain files, on a phone the APK's assets for a relative path (the game data)
// and files for an absolute one (the app's storage). The desktop reads the same way,
// so what runs here is what runs there.
#include "engine/io/GameDataReader.h"

class SdlFileReader : public eng::GameDataReader {
public:
    bool canOpen(const std::string& path) override;
    bool read(const std::string& path, std::string& bytes, std::size_t limit) override;
};
