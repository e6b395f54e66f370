#pragma once
// Reads back what has been drawn and saves it as a PNG. A file is written whole
// (AtomicFile), so no reader ever sees half a picture; whether it must also reach the
// disk before it takes its name is the caller's to say.
#include <string>

#include "hosts/sdl/AtomicFile.h"

struct SDL_Renderer;
struct SDL_Surface;

class FrameWriter {
public:
    /// The pixels drawn so far on `target` as a new RGBA surface (the caller frees
    /// it), or nullptr when they cannot be read.
    static SDL_Surface* read(SDL_Renderer* target);
    /// Saves `pixels` to `path`; false with the reason when it cannot (nothing is left
    /// behind). A capture the player keeps waits for the disk (the default); a test's
    /// shot need not, as the rename alone keeps it whole if the process dies.
    static bool save(SDL_Surface* pixels, const std::string& path, std::string& why,
                     AtomicFile::Sync sync = AtomicFile::Sync::Disk);
    /// read + save.
    static bool write(SDL_Renderer* target, const std::string& path, std::string& why,
                      AtomicFile::Sync sync = AtomicFile::Sync::Disk);
};
