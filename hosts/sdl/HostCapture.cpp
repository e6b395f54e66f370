#include "hosts/sdl/HostCapture.h"

#include <SDL.h>

#include "engine/base/Log.h"
#include "hosts/sdl/FrameWriter.h"

void HostCapture::capture(const std::string& fullPath, std::function<void(bool)> done) {
    pending_.emplace_back(fullPath, std::move(done));
}

void HostCapture::deliver(SDL_Renderer* target) {
    auto requests = std::move(pending_);
    pending_.clear();
    SDL_Surface* pixels = FrameWriter::read(target);
    for (auto& [path, done] : requests) {
        std::string why;
        // The game's own photo: the snapshot screen shows it and the player keeps it, so
        // it is on the disk before the game hears it was taken.
        bool ok = FrameWriter::save(pixels, path, why, AtomicFile::Sync::Disk);
        if (!ok) eng::log("screen capture %s failed: %s", path.c_str(), why.c_str());
        if (done) done(ok);
    }
    if (pixels) SDL_FreeSurface(pixels);
}
