#pragma once
// Every file the host writes is made this way: the bytes go to a fresh file created
// exclusively in the target's own folder, which then takes the target's name.
// Whatever stands at the target that is not a plain file (a device, a FIFO, a folder,
// a link) is left alone and the write refused, and nothing planted next to the target
// can redirect the write. A whole file reaches the disk before the rename unless the
// caller says it need not: the rename alone already keeps the old file or the new one
// whole if the process dies, only not if the whole system goes down.
#include <cstdio>
#include <functional>
#include <string>

class AtomicFile {
public:
    /// Fills the file through `fill` (false with the reason to give up); false with
    /// the reason when anything fails, and then nothing is left behind. Only a
    /// complete file takes the target's name.
    using Fill = std::function<bool(std::FILE* out, std::string& why)>;
    enum class Sync { Disk, None };
    static bool write(const std::string& path, const Fill& fill, std::string& why, Sync sync = Sync::Disk);
    static bool write(const std::string& path, const std::string& bytes, std::string& why, Sync sync = Sync::Disk);
    /// For a file written as the run goes (a trace): the fresh, empty file takes the
    /// target's name at once, so whatever was written is there if the run dies.
    /// Nullptr with the reason when it cannot be made.
    static std::FILE* create(const std::string& path, std::string& why);

    /// The temporary name used for `path`: hidden, beside it, and short enough for the
    /// folder however long the target's own name is (up to the system's 255 bytes).
    static std::string temporaryName(const std::string& path);

private:
    /// The open temporary file (its name in `temp`), or -1 with the reason.
    static int makeTemporary(const std::string& path, std::string& temp, std::string& why);
    /// The same opened for writing, or nullptr with the reason (nothing left behind).
    static std::FILE* openTemporary(const std::string& path, std::string& temp, std::string& why);
};
