#include "engine/io/SettingsStore.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Trace.h"

namespace eng {

namespace {

namespace fs = std::filesystem;

// The numbers in the type column are in every player's file: never renumber them.
enum Kind : int { kBool = 0, kInt = 1, kString = 2 };

using Stored = std::variant<bool, std::int64_t, std::string>;

// A damaged or foreign file is set aside; any other failure (missing folder, a lock
// held by another process, a read-only disk) must leave the player's file alone.
enum class Opened { Ok, NotAStore, Failed };

// What the file's bytes cause, as opposed to the disk or the system (no space, no
// permission, a lock held): our statements are fixed, so a plain error while reading
// an opened file (an unknown schema format, say) comes from the file too.
bool isDamage(int rc) {
    rc &= 0xff;
    return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB || rc == SQLITE_ERROR || rc == SQLITE_FORMAT;
}

// Owns a statement so every early return in the open sequence finalizes it.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(stmt); }
};

std::string columnText(sqlite3_stmt* stmt, int col) {
    const unsigned char* text = sqlite3_column_text(stmt, col);
    if (!text) return {};
    return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(stmt, col)));
}

bool sameText(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        char c = a[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != b[i]) return false;
    }
    return i == a.size() && !b[i];
}

// Settings files get edited by hand and written by older builds, so a text read as a
// number forgives surrounding blanks, a plus sign and the words true/false; anything
// else is not a number and the caller's default stands.
std::optional<std::int64_t> parseNumber(const std::string& s) {
    const char* blanks = " \t\r\n";
    std::size_t b = s.find_first_not_of(blanks);
    if (b == std::string::npos) return std::nullopt;
    std::size_t e = s.find_last_not_of(blanks) + 1;
    std::string t = s.substr(b, e - b);
    if (sameText(t, "true")) return 1;
    if (sameText(t, "false")) return 0;
    const char* first = t.data();
    const char* last = t.data() + t.size();
    if (*first == '+') {
        ++first;
        if (first == last || *first < '0' || *first > '9') return std::nullopt;
    }
    std::int64_t v = 0;
    auto [end, ec] = std::from_chars(first, last, v);
    if (ec != std::errc() || end != last) return std::nullopt;
    return v;
}

std::optional<int> toInt(std::int64_t v) {
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(v);
}

// Anything already at the name counts as taken, including entries we cannot even stat.
bool taken(const std::string& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found;
}

// SQLite keeps a store's uncommitted or un-checkpointed pages beside it; they belong to
// the damaged file and would be replayed into a fresh one if left behind.
const char* const kSidecars[] = {"-wal", "-shm", "-journal"};

// Moves the file (and its sidecars) to the first free `<path>.corrupt-<n>`.
// Returns the new name, or nothing (with a log line) when it could not be moved.
std::optional<std::string> setAside(const std::string& path) {
    for (int n = 1; n <= 10000; ++n) {
        std::string name = path + ".corrupt-" + std::to_string(n);
        bool free = !taken(name);
        for (const char* s : kSidecars) free = free && !taken(name + s);
        if (!free) continue;
        std::error_code ec;
        fs::rename(path, name, ec);
        if (ec) {
            log("settings: could not move %s to %s (%s)", path.c_str(), name.c_str(), ec.message().c_str());
            return std::nullopt;
        }
        for (const char* s : kSidecars) {
            if (!taken(path + s)) continue;
            fs::rename(path + s, name + s, ec);
            if (ec) {
                log("settings: moved %s to %s but could not move %s%s along (%s)", path.c_str(), name.c_str(),
                    path.c_str(), s, ec.message().c_str());
                return std::nullopt;
            }
        }
        return name;
    }
    log("settings: no free name to set %s aside under", path.c_str());
    return std::nullopt;
}

}  // namespace

struct SettingsStore::Impl {
    sqlite3* db = nullptr;
    sqlite3_stmt* put = nullptr;
    std::unordered_map<std::string, Stored> values;
    int batchDepth = 0;
    bool inBatch = false;  // a transaction is open for the batch

    void closeDb() {
        // What a batch holds so far is as written as any other completed write.
        if (db && inBatch) sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        inBatch = false;
        sqlite3_finalize(put);
        put = nullptr;
        // close_v2: a failed open may still hold a statement that its scope finalizes later.
        sqlite3_close_v2(db);
        db = nullptr;
    }

    Opened open(const std::string& path, std::string& why);
    /// `fresh`: the file holds nothing yet, and the table is still to be made.
    Opened checkSchema(std::string& why, bool& fresh);
    Opened load(std::string& why);
    void persist(const std::string& key, const Stored& value);
};

Opened SettingsStore::Impl::open(const std::string& path, std::string& why) {
    auto fail = [&](int rc) {
        why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        closeDb();
        return isDamage(rc) ? Opened::NotAStore : Opened::Failed;
    };
    // A link at the store's name would put the store, its log and its lock file
    // wherever the link points.
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(path, ec))) {
        why = "it is a link, which is not followed";
        return Opened::NotAStore;
    }
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW,
                             nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    // Another copy of the game may hold the lock for a moment; waiting beats giving up.
    sqlite3_busy_timeout(db, 1000);
    // Until the file is known to be ours nothing may write to it: a file we set aside
    // must keep the bytes the player had, so no checkpoint on close and no journal switch yet.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    {
        Statement check;
        // The full check, not the quick one: an index that disagrees with its table reads
        // fine but refuses every write ("malformed"), and the player's settings would
        // then be lost at every launch. A store is a few pages; the check costs nothing.
        rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check(1)", -1, &check.stmt, nullptr);
        if (rc != SQLITE_OK) return fail(rc);
        rc = sqlite3_step(check.stmt);
        if (rc != SQLITE_ROW) return fail(rc);
        std::string verdict = columnText(check.stmt, 0);
        if (verdict != "ok") {
            why = "integrity check: " + verdict;
            closeDb();
            return Opened::NotAStore;
        }
    }

    // A header asking for a newer writer (byte 18) makes SQLite take a writable file as
    // read-only: every setting would then be refused, and lost, at every launch.
    if (sqlite3_db_readonly(db, "main") == 1 && ::access(path.c_str(), W_OK) == 0) {
        why = "its header makes the file read-only";
        closeDb();
        return Opened::NotAStore;
    }

    bool fresh = false;
    Opened schema = checkSchema(why, fresh);
    if (schema != Opened::Ok) {
        closeDb();
        return schema;
    }

    // WAL with normal sync: a commit is in the log (the system's file cache) when the
    // write returns, so a kill of the game, even halfway through a commit, keeps every
    // completed write and never damages the file; only the checkpoints wait for the
    // disk. A power cut may lose the writes of the last moments, never the file. Where
    // WAL is unavailable the rollback journal syncs on commit instead.
    // A file that holds nothing yet has nothing to lose: its switch to the log and its
    // table need not wait for the disk (a new log's first commit would, twice).
    if (fresh) sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    const char* synchronous = "PRAGMA synchronous=FULL";
    {
        Statement mode;
        std::string journal;
        if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &mode.stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(mode.stmt) == SQLITE_ROW)
            journal = columnText(mode.stmt, 0);
        synchronous = sameText(journal, "wal") ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL";
        if (!fresh) rc = sqlite3_exec(db, synchronous, nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) {
        // The log stays beside the store when it closes (emptied by the checkpoint):
        // made afresh at every launch, its first commit would wait for the disk twice,
        // once for the log and once for the folder that holds it.
        // Its size stays bounded: after each checkpoint (every thousand pages) it is
        // written again from the start. Cut short, it would count as made afresh.
        int persist = 1;
        sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
    }
    if (rc == SQLITE_OK && fresh) {
        rc = sqlite3_exec(db, "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)",
                          nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_exec(db, synchronous, nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) return fail(rc);

    Opened loaded = load(why);
    if (loaded != Opened::Ok) {
        closeDb();
        return loaded;
    }

    rc = sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO settings(key, type, value) VALUES(?1, ?2, ?3)", -1, &put,
                            nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return Opened::Ok;
}

// A store holds exactly our one table; an empty database (a new file) gets it created.
Opened SettingsStore::Impl::checkSchema(std::string& why, bool& fresh) {
    auto failed = [&](int rc) {
        why = sqlite3_errmsg(db);
        return isDamage(rc) ? Opened::NotAStore : Opened::Failed;
    };
    std::vector<std::string> tables;
    std::string foreign;  // the first thing in the file the game does not make
    {
        // Everything the schema holds: a trigger or a view runs with every write we
        // make (a trigger may delete the rows), so only our table and its key's index pass.
        Statement list;
        int rc = sqlite3_prepare_v2(db, "SELECT type, name FROM sqlite_master", -1, &list.stmt, nullptr);
        if (rc != SQLITE_OK) return failed(rc);
        while ((rc = sqlite3_step(list.stmt)) == SQLITE_ROW) {
            const std::string type = columnText(list.stmt, 0), name = columnText(list.stmt, 1);
            if (type == "table") {
                tables.push_back(name);
            } else if (!(type == "index" && name == "sqlite_autoindex_settings_1") && foreign.empty()) {
                foreign = type + " " + name;
            }
        }
        if (rc != SQLITE_DONE) return failed(rc);
    }
    if (!foreign.empty()) {
        why = "it holds a " + foreign + " the game did not make";
        return Opened::NotAStore;
    }
    if (tables.empty()) {
        // Made once the journal is the write-ahead log: one commit to the log instead
        // of two rollback-journal commits, each waiting for the disk.
        fresh = true;
        return Opened::Ok;
    }
    if (tables.size() != 1 || tables[0] != "settings") {
        why = "it holds other tables";
        return Opened::NotAStore;
    }
    Statement info;
    int rc = sqlite3_prepare_v2(db, "PRAGMA table_info(settings)", -1, &info.stmt, nullptr);
    if (rc != SQLITE_OK) return failed(rc);
    const char* const expected[] = {"key", "type", "value"};
    std::size_t n = 0;
    bool matches = true;
    while ((rc = sqlite3_step(info.stmt)) == SQLITE_ROW) {
        std::string name = columnText(info.stmt, 1);
        bool keyIsPrimary = sqlite3_column_int(info.stmt, 5) == 1;
        if (n >= 3 || name != expected[n] || (n == 0) != keyIsPrimary) matches = false;
        ++n;
    }
    if (rc != SQLITE_DONE) return failed(rc);
    if (!matches || n != 3) {
        why = "its settings table has other columns";
        return Opened::NotAStore;
    }
    return Opened::Ok;
}

Opened SettingsStore::Impl::load(std::string& why) {
    Statement rows;
    int rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM settings", -1, &rows.stmt, nullptr);
    int skipped = 0;
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(rows.stmt)) == SQLITE_ROW) {
            sqlite3_stmt* s = rows.stmt;
            int valueType = sqlite3_column_type(s, 2);
            int kind = sqlite3_column_int(s, 1);
            bool numeric = (kind == kBool || kind == kInt) && valueType == SQLITE_INTEGER;
            bool text = kind == kString && valueType == SQLITE_TEXT;
            if (sqlite3_column_type(s, 0) != SQLITE_TEXT || sqlite3_column_type(s, 1) != SQLITE_INTEGER ||
                (!numeric && !text)) {
                ++skipped;
                continue;
            }
            std::string key = columnText(s, 0);
            if (kind == kBool)
                values[key] = sqlite3_column_int64(s, 2) != 0;
            else if (kind == kInt)
                values[key] = static_cast<std::int64_t>(sqlite3_column_int64(s, 2));
            else
                values[key] = columnText(s, 2);
        }
    }
    if (rc != SQLITE_DONE) {
        why = sqlite3_errmsg(db);
        return isDamage(rc) ? Opened::NotAStore : Opened::Failed;
    }
    // Such rows stay in the file untouched until the game writes those keys again.
    if (skipped) log("settings: skipped %d unreadable entries in %s", skipped, sqlite3_db_filename(db, "main"));
    return Opened::Ok;
}

void SettingsStore::Impl::persist(const std::string& key, const Stored& value) {
    if (!put) return;
    sqlite3_reset(put);
    sqlite3_bind_text64(put, 1, key.data(), key.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    if (auto* b = std::get_if<bool>(&value)) {
        sqlite3_bind_int(put, 2, kBool);
        sqlite3_bind_int(put, 3, *b ? 1 : 0);
    } else if (auto* i = std::get_if<std::int64_t>(&value)) {
        sqlite3_bind_int(put, 2, kInt);
        sqlite3_bind_int64(put, 3, *i);
    } else {
        const std::string& s = std::get<std::string>(value);
        sqlite3_bind_int(put, 2, kString);
        sqlite3_bind_text64(put, 3, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    int rc = sqlite3_step(put);
    if (rc != SQLITE_DONE)
        log("settings: could not save \"%s\" (%s); it is kept in memory for this run", key.c_str(),
            sqlite3_errmsg(db));
    sqlite3_reset(put);
}

SettingsStore& SettingsStore::instance() {
    static SettingsStore store;
    return store;
}

SettingsStore::SettingsStore() : impl_(std::make_unique<Impl>()) {}

SettingsStore::~SettingsStore() { close(); }

bool SettingsStore::open(const std::string& path) {
    // Writes made while no file was open are newer than what the file holds; they go in
    // once it opens instead of being lost.
    std::unordered_map<std::string, Stored> unsaved;
    if (!isOpen()) unsaved.swap(impl_->values);
    close();
    path_ = path;

    std::string why;
    Opened result = impl_->open(path, why);
    if (result == Opened::NotAStore) {
        // Only a plain file or a link is ever moved (a link is moved itself, whatever it
        // points to): a folder or device at the path is not ours to touch.
        std::error_code ec;
        std::optional<std::string> aside;
        const fs::file_status at = fs::symlink_status(path, ec);
        if (fs::is_regular_file(at) || fs::is_symlink(at)) aside = setAside(path);
        if (aside) {
            log("settings: %s is not a usable settings store (%s); set it aside as %s and started a fresh store",
                path.c_str(), why.c_str(), aside->c_str());
            result = impl_->open(path, why);
        } else {
            result = Opened::Failed;
        }
    }
    if (result != Opened::Ok) {
        log("settings: could not open %s (%s); settings are kept in memory for this run", path.c_str(), why.c_str());
        impl_->values = std::move(unsaved);
        return false;
    }
    for (auto& [key, value] : unsaved) {
        impl_->persist(key, value);
        impl_->values[key] = std::move(value);
    }
    return true;
}

void SettingsStore::close() {
    impl_->closeDb();
    impl_->values.clear();
    path_.clear();
}

bool SettingsStore::isOpen() const { return impl_->db != nullptr; }

bool SettingsStore::has(const std::string& key) const { return impl_->values.count(key) != 0; }

std::vector<std::string> SettingsStore::keys() const {
    std::vector<std::string> out;
    out.reserve(impl_->values.size());
    for (const auto& entry : impl_->values) out.push_back(entry.first);
    std::sort(out.begin(), out.end());
    return out;
}

bool SettingsStore::getBool(const std::string& key, bool def) const {
    auto it = impl_->values.find(key);
    if (it == impl_->values.end()) return def;
    if (auto* b = std::get_if<bool>(&it->second)) return *b;
    if (auto* i = std::get_if<std::int64_t>(&it->second)) return *i != 0;
    std::optional<std::int64_t> n = parseNumber(std::get<std::string>(it->second));
    return n ? *n != 0 : def;
}

int SettingsStore::getInt(const std::string& key, int def) const {
    auto it = impl_->values.find(key);
    if (it == impl_->values.end()) return def;
    if (auto* b = std::get_if<bool>(&it->second)) return *b ? 1 : 0;
    std::optional<std::int64_t> n;
    if (auto* i = std::get_if<std::int64_t>(&it->second))
        n = *i;
    else
        n = parseNumber(std::get<std::string>(it->second));
    std::optional<int> v = n ? toInt(*n) : std::nullopt;
    return v ? *v : def;
}

std::string SettingsStore::getString(const std::string& key, const std::string& def) const {
    auto it = impl_->values.find(key);
    if (it == impl_->values.end()) return def;
    if (auto* b = std::get_if<bool>(&it->second)) return *b ? "true" : "false";
    if (auto* i = std::get_if<std::int64_t>(&it->second)) return std::to_string(*i);
    return std::get<std::string>(it->second);
}

void SettingsStore::beginBatch() {
    if (impl_->batchDepth++ > 0 || !impl_->db) return;
    impl_->inBatch = sqlite3_exec(impl_->db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    // Without the batch every write still commits on its own.
    if (!impl_->inBatch) log("settings: could not begin a batch (%s)", sqlite3_errmsg(impl_->db));
}

void SettingsStore::endBatch() {
    if (impl_->batchDepth == 0 || --impl_->batchDepth > 0 || !impl_->inBatch) return;
    impl_->inBatch = false;
    if (sqlite3_exec(impl_->db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        log("settings: could not save a batch of settings (%s); they are kept in memory for this run",
            sqlite3_errmsg(impl_->db));
        sqlite3_exec(impl_->db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

void SettingsStore::setBool(const std::string& key, bool value) {
    impl_->values[key] = value;
    impl_->persist(key, value);
    Trace::instance().record("setting", {{"key", key}, {"value", value}});
}

void SettingsStore::setInt(const std::string& key, int value) {
    impl_->values[key] = std::int64_t{value};
    impl_->persist(key, std::int64_t{value});
    Trace::instance().record("setting", {{"key", key}, {"value", std::int64_t{value}}});
}

void SettingsStore::setString(const std::string& key, const std::string& value) {
    impl_->values[key] = value;
    impl_->persist(key, value);
    Trace::instance().record("setting", {{"key", key}, {"value", value}});
}

}  // namespace eng
