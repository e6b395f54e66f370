/*
 * Writes files through a hidden temporary that is renamed over the target. Both public routes open
 * it by the same steps and differ in when the rename comes: write does it after the stream is
 * filled and closed, create at once, handing the open stream to the caller to close. Once the
 * temporary exists, a failure before or at the rename unlinks it.
 */
#include "hosts/sdl/AtomicFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>

// A name in a folder holds at most this many bytes.
constexpr std::size_t kNameMax = NAME_MAX;
constexpr const char* kTemporaryEnd = ".XXXXXX";

std::string AtomicFile::temporaryName(const std::string& path) {
    const std::filesystem::path target(path);
    // A bare file name gets "." as its folder; staying beside the target matters because rename
    // cannot cross file systems.
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    // "." + the name + ".XXXXXX": a long name is cut so that all of it still fits.
    std::string name = target.filename().string();
    // With a limit of 255 this leaves 255 - 1 - 7 = 247 bytes for the name.
    const std::size_t room = kNameMax - 1 - std::strlen(kTemporaryEnd);
    if (name.size() > room) name.resize(room);
    return (folder / ("." + name + kTemporaryEnd)).string();
}

int AtomicFile::makeTemporary(const std::string& path, std::string& temp, std::string& why) {
    struct stat st {};
    // lstat looks at a link itself, not at what it points to. A missing target fails the call and
    // goes on.
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        why = "something other than a plain file stands there";
        return -1;
    }
    temp = temporaryName(path);
    // mkstemp replaces the six X in place, so temp then holds the real name that the callers
    // rename or unlink.
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        why = std::strerror(errno);
        return -1;
    }
    // mkstemp makes the file private; a picture is as readable as any other file here.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    return fd;
}

std::FILE* AtomicFile::openTemporary(const std::string& path, std::string& temp, std::string& why) {
    const int fd = makeTemporary(path, temp, why);
    if (fd < 0) return nullptr;
    std::FILE* out = ::fdopen(fd, "wb");
    if (!out) {
        why = std::strerror(errno);
        ::close(fd);
        ::unlink(temp.c_str());
    }
    return out;
}

std::FILE* AtomicFile::create(const std::string& path, std::string& why) {
    std::string temp;
    std::FILE* out = openTemporary(path, temp, why);
    if (!out) return nullptr;
    // The open stream stays with the file, not its name, so writing goes on after the rename.
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        why = std::strerror(errno);
        std::fclose(out);
        ::unlink(temp.c_str());
        return nullptr;
    }
    return out;
}

bool AtomicFile::write(const std::string& path, const Fill& fill, std::string& why, Sync sync) {
    std::string temp;
    std::FILE* out = openTemporary(path, temp, why);
    if (!out) return false;
    bool ok = fill(out, why);
    // fflush must come before fsync, which only covers bytes that have already left the stream's
    // buffer.
    if (ok && (std::fflush(out) != 0 || std::ferror(out) || (sync == Sync::Disk && ::fsync(::fileno(out)) != 0))) {
        why = std::strerror(errno);
        ok = false;
    }
    // The stream is closed even after a failure, but an earlier reason in why is kept.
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
