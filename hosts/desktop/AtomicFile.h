#pragma once
// Writes a whole file or nothing: the bytes go to a fresh file created exclusively
// in the target's own folder, and only a complete one is renamed onto the target.
// Whatever stands at the target that is not a plain file (a device, a folder, a
// link) is left alone and the write refused, and nothing planted next to the target
// can redirect the write. The file reaches the disk before the rename unless the
// caller says it need not: the rename alone already keeps the old file or the new one
// whole if the process dies, only not if the whole system goes down.
#include <cstdio>
#include <functional>
#include <string>

class AtomicFile {
public:
    /// Fills the file through `fill` (false with the reason to give up); false with
    /// the reason when anything fails, and then nothing is left behind.
    using Fill = std::function<bool(std::FILE* out, std::string& why)>;
    enum class Sync { Disk, None };
    static bool write(const std::string& path, const Fill& fill, std::string& why, Sync sync = Sync::Disk);
    static bool write(const std::string& path, const std::string& bytes, std::string& why, Sync sync = Sync::Disk);
};
