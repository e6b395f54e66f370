/*
 * Both overloads share one path: the byte-string form wraps its data in a filler and calls the
 * other, which makes the temporary file, fills it, flushes, closes and renames. A single ok flag
 * carries the outcome through those steps, so the first failure gives the reason and later ones
 * leave it alone.
 */
#include "hosts/desktop/AtomicFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

bool AtomicFile::write(const std::string& path, const Fill& fill, std::string& why, Sync sync) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        why = "something other than a plain file stands there";
        return false;
    }
    const std::filesystem::path target(path);
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    // Sharing the target's folder keeps the rename inside one filesystem, which it needs.
    // "out/a.png" goes through "out/.a.png." plus six characters that mkstemp writes into temp
    // itself.
    std::string temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    // mkstemp makes the file private; a picture is as readable as any other file here.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    std::FILE* out = ::fdopen(fd, "wb");
    if (!out) {
        why = std::strerror(errno);
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    }
    bool ok = fill(out, why);
    if (ok && (std::fflush(out) != 0 || std::ferror(out) || (sync == Sync::Disk && ::fsync(::fileno(out)) != 0))) {
        why = std::strerror(errno);
        ok = false;
    }
    // Closed even after a failure, since the stream owns fd by now. A late write error can still
    // surface here, in time to stop the rename.
    if (std::fclose(out) != 0 && ok) {
        why = std::strerror(errno);
        ok = false;
    }
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
        why = std::strerror(errno);
        ok = false;
    }
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

bool AtomicFile::write(const std::string& path, const std::string& bytes, std::string& why, Sync sync) {
    return write(
        path,
        [&bytes](std::FILE* out, std::string& err) {
            if (std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size()) return true;
            err = std::strerror(errno);
            return false;
        },
        why, sync);
}
