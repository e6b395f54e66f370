#include "engine/io/Downloader.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include <stdlib.h>
#include <unistd.h>

#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/io/CurlEasy.h"
#include "engine/io/CurlMulti.h"

namespace eng {

namespace {

constexpr const char* kPartMark = ".part-";
constexpr std::size_t kPartUnique = 6;  // mkstemp's XXXXXX

// "<name>.part-" and six letters or digits, as mkstemp fills them in.
bool isPartOf(const std::string& file, const std::string& name) {
    const std::string start = name + kPartMark;
    if (file.size() != start.size() + kPartUnique || file.compare(0, start.size(), start) != 0) return false;
    return std::all_of(file.begin() + static_cast<std::ptrdiff_t>(start.size()), file.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

struct Transfer {
    CURL* easy = nullptr;  // null: refused before starting, fails at the next poll
    Downloader::Unit unit;
    std::string partPath;
    std::FILE* file = nullptr;
    std::int64_t written = 0;
    bool tooLong = false;
    std::string refusal;
};

std::size_t store(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    if (t->written + static_cast<std::int64_t>(n) > Downloader::kMaxFile) {
        t->tooLong = true;
        return 0;
    }
    if (!t->file || std::fwrite(data, 1, n, t->file) != n) return 0;
    t->written += static_cast<std::int64_t>(n);
    return n;
}

void discard(Transfer& t) {
    if (t.file) std::fclose(t.file);
    t.file = nullptr;
    if (!t.partPath.empty()) {
        std::error_code ec;
        std::filesystem::remove(t.partPath, ec);
    }
}

std::vector<Downloader*>& live() {
    static std::vector<Downloader*> all;
    return all;
}

}  // namespace

struct Downloader::Impl {
    CurlMulti multi;
    std::vector<std::unique_ptr<Transfer>> transfers;

    ~Impl() { drop(); }
    void drop() {
        for (auto& t : transfers) {
            if (t->easy) multi.end(t->easy);
            discard(*t);
        }
        transfers.clear();
        multi.close();
    }
};

Downloader::Downloader(Callbacks callbacks, double connectTimeout)
    : impl_(std::make_unique<Impl>()), callbacks_(std::move(callbacks)), connectTimeout_(connectTimeout) {
    live().push_back(this);
}

Downloader::~Downloader() { std::erase(live(), this); }

void Downloader::pollAll() {
    // By index, without a copy (this runs every frame): a callback that makes or ends
    // a downloader changes the list, and the walk then ends where the list does.
    auto& all = live();
    for (std::size_t i = 0; i < all.size(); ++i) all[i]->poll();
}

std::size_t Downloader::pending() const { return impl_->transfers.size(); }

void Downloader::cancelAll() { impl_->drop(); }

void Downloader::startBatch(const std::vector<Unit>& units) {
    for (const Unit& unit : units) {
        auto t = std::make_unique<Transfer>();
        t->unit = unit;
        if (!curl::fetchable(unit.url)) {
            t->refusal = unit.url.empty() ? "no address" : "only http and https addresses are fetched";
            impl_->transfers.push_back(std::move(t));
            continue;
        }
        // Only a plain file at the destination is ever replaced: the rename would put a
        // picture where a folder, a device or a link of someone else's stands.
        std::error_code ec;
        const auto standing = std::filesystem::symlink_status(unit.path, ec);
        if (std::filesystem::exists(standing) && !std::filesystem::is_regular_file(standing)) {
            t->refusal = unit.path + " is not a plain file; it is left as it is";
            impl_->transfers.push_back(std::move(t));
            continue;
        }
        // A fresh file of our own next to the destination (created exclusively, so a link
        // planted at a fixed name cannot turn the write to another file).
        std::string part = unit.path + kPartMark + std::string(kPartUnique, 'X');
        const int fd = ::mkstemp(part.data());
        t->file = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
        if (!t->file) {
            if (fd >= 0) {
                ::close(fd);
                std::filesystem::remove(part, ec);
            }
            t->refusal = "cannot write next to " + unit.path;
            impl_->transfers.push_back(std::move(t));
            continue;
        }
        t->partPath = part;
        t->easy = impl_->multi.makeEasy(unit.url, connectTimeout_, store, t.get());
        if (!t->easy) {
            discard(*t);
            t->refusal = "the downloader could not start";
            impl_->transfers.push_back(std::move(t));
            continue;
        }
        // Slow is fine, silent is not: less than one byte a second for the stall time fails.
        CurlLibrary::get()->easy_setopt(t->easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        CurlLibrary::get()->easy_setopt(t->easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(std::max(1.0, stallTimeout_)));
        impl_->multi.add(t->easy);
        impl_->transfers.push_back(std::move(t));
    }
}

bool Downloader::settleAll(int ms) {
    bool going = false;
    for (Downloader* d : live()) going = d->impl_->multi.settle(ms) || going;
    return going;
}

void Downloader::poll() {
    if (impl_->transfers.empty()) return;
    struct Outcome {
        Unit unit;
        bool ok = false;
        std::string message;
        long status = 0;
        std::int64_t bytes = 0;
    };
    std::vector<std::pair<CURL*, CURLcode>> ended;
    impl_->multi.perform([&](CURL* easy, CURLcode code) { ended.emplace_back(easy, code); });
    // Heard in the order the units were started, not the order they ended in: downloads
    // that end in the same frame always come the same way round.
    std::vector<Outcome> outcomes;
    for (auto& slot : impl_->transfers) {
        if (!slot->easy) {
            outcomes.push_back({slot->unit, false, slot->refusal});
            slot.reset();
            continue;
        }
        auto done = std::find_if(ended.begin(), ended.end(), [&](const auto& e) { return e.first == slot->easy; });
        if (done == ended.end()) continue;
        const CURLcode code = done->second;
        std::unique_ptr<Transfer> t = std::move(slot);
        long status = 0;
        CurlLibrary::get()->easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
        impl_->multi.end(t->easy);
        t->easy = nullptr;
        Outcome o{t->unit, false, "", status, t->written};
        if (code != CURLE_OK) {
            o.message = t->tooLong ? "the file is longer than a picture can be" : CurlLibrary::get()->easy_strerror(code);
        } else if (status != 200) {
            o.message = "status " + std::to_string(status);
        } else if (std::fclose(t->file) != 0) {
            t->file = nullptr;
            o.message = "cannot finish " + t->partPath;
        } else {
            t->file = nullptr;
            std::error_code ec;
            std::filesystem::rename(t->partPath, t->unit.path, ec);
            if (ec)
                o.message = "cannot move the file into place: " + ec.message();
            else
                o.ok = true;
        }
        if (!o.ok) discard(*t);
        outcomes.push_back(std::move(o));
    }
    std::erase_if(impl_->transfers, [](const std::unique_ptr<Transfer>& p) { return !p; });
    // Callbacks come once the list is settled: one may start the next batch.
    for (auto& o : outcomes) {
        Trace::KeysWritten keys;
        if (o.ok) {
            if (callbacks_.onSuccess) callbacks_.onSuccess(o.unit.url, o.unit.path, o.unit.tag);
        } else if (callbacks_.onError) {
            callbacks_.onError({o.unit.url, o.unit.path, o.unit.tag, o.message});
        }
        Trace::Fields fields = {{"url", o.unit.url},
                                {"tag", o.unit.tag},
                                {"path", o.unit.path},
                                {"ok", o.ok},
                                {"status", std::int64_t{o.status}},
                                {"bytes", o.bytes},
                                {"keys", keys.text()}};
        if (!o.message.empty()) fields.emplace_back("error", o.message);
        Trace::instance().record("download", std::move(fields));
    }
}

std::size_t Downloader::removeStaleParts(const std::string& folder, const std::vector<std::string>& names) {
    std::size_t removed = 0;
    std::error_code ec;
    namespace fs = std::filesystem;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string file = it->path().filename().string();
        if (!std::any_of(names.begin(), names.end(), [&](const std::string& n) { return isPartOf(file, n); })) continue;
        // What is not a plain file was not made by a download.
        std::error_code kind;
        if (!it->is_regular_file(kind) || it->is_symlink(kind)) continue;
        std::error_code gone;
        if (fs::remove(it->path(), gone)) ++removed;
    }
    if (removed > 0) log("downloads: removed %zu partial files an earlier run left in %s", removed, folder.c_str());
    return removed;
}

}  // namespace eng
