#pragma once
// The persistent key-value store: typed values (bool, int, string) with a default
// on every read, kept in an SQLite file in the writable folder. Every write is its
// own committed transaction (or part of the batch around it), so a crash or kill at
// any moment leaves the file readable with every completed write in it. Commits go
// to the write-ahead log without waiting for the disk: a power cut may lose the last
// writes before the system flushed them, never the file. A file that cannot be opened or read
// as a store is set aside under a new name (never deleted) and a fresh store begins.
#include <memory>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

class SettingsStore {
public:
    /// The process-wide store (opened by the host through `open`).
    static SettingsStore& instance();

    SettingsStore();
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    /// Opens (or creates) the store file. A corrupt file is renamed to
    /// `<path>.corrupt-<n>` and a fresh store is created; the log says so.
    /// Returns false only when no store could be opened at all (then reads
    /// answer their defaults and writes are kept in memory for this run).
    bool open(const std::string& path);
    void close();
    bool isOpen() const;
    const std::string& path() const { return path_; }

    bool getBool(const std::string& key, bool def = false) const;
    int getInt(const std::string& key, int def = 0) const;
    std::string getString(const std::string& key, const std::string& def = "") const;
    bool has(const std::string& key) const;
    /// Every key the store holds, in sorted order.
    std::vector<std::string> keys() const;

    /// Each write records a "setting" trace event with the value typed as written.
    void setBool(const std::string& key, bool value);
    void setInt(const std::string& key, int value);
    void setString(const std::string& key, const std::string& value);

    /// Writes made between these two calls are committed together, once, at the
    /// end: a block of keys costs one commit instead of one a key. Batches nest;
    /// the outermost end commits.
    void beginBatch();
    void endBatch();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string path_;
};

}  // namespace eng
