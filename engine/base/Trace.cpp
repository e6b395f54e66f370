/*
 * Stamps events with the game time last set and passes them to the sink, the in-memory list, or
 * both. Event numbers run on from the last clear: the event at position i of the list has number
 * base_ + i, so numbers stay valid when older events are dropped. Searches compare fields as text,
 * through the same conversion that text() uses.
 */
#include "engine/base/Trace.h"

#include <algorithm>
#include <cstdio>

namespace eng {

const Value* TraceEvent::field(const std::string& key) const {
    for (auto& [k, v] : fields)
        if (k == key) return &v;
    return nullptr;
}

std::string TraceEvent::text(const std::string& key) const {
    const Value* v = field(key);
    return v ? toText(*v) : std::string();
}

std::string TraceEvent::toJsonLine() const {
    char tbuf[32];
    std::snprintf(tbuf, sizeof tbuf, "%.4f", t);
    std::string out = "{\"t\":";
    out += tbuf;
    out += ",\"type\":" + jsonQuote(type);
    for (auto& [k, v] : fields) out += "," + jsonQuote(k) + ":" + toJson(v);
    out += "}";
    return out;
}

namespace {

// Every type the game records, as the headless docs list them.
constexpr const char* kTypes[] = {"scene",   "entered", "setting", "effect", "effects-stop", "music",
                                  "music-stop", "volume", "timeline", "timeline-pause", "send", "receive",
                                  "log",     "url",     "capture", "missing", "quit",  "relaunch", "memory", "request", "download",
                                  "lifecycle"};

}  // namespace

bool Trace::isKnownType(const std::string& type) {
    for (const char* t : kTypes)
        if (type == t) return true;
    return false;
}

Trace& Trace::instance() {
    static Trace trace;
    return trace;
}

void Trace::record(std::string type, Fields fields) {
    // With neither a reader nor a sink the event is not even built, so setting keys are not
    // collected either.
    if (!keep_ && !sink_) return;
    TraceEvent ev{now_, std::move(type), std::move(fields)};
    if (keys_ && ev.type == "setting") {
        // A setting without a "key" field is collected as an empty key.
        std::string key = ev.text("key");
        if (std::find(keys_->begin(), keys_->end(), key) == keys_->end()) keys_->push_back(std::move(key));
    }
    // The sink must run before the event is moved into the list, which leaves it emptied.
    if (sink_) sink_(ev);
    if (keep_) events_.push_back(std::move(ev));
}

std::string Trace::KeysWritten::text() const {
    std::string all;
    for (const std::string& k : keys_) all += (all.empty() ? "" : ",") + k;
    return all;
}

void Trace::missing(const std::string& kind, const std::string& name) {
    record("missing", {{"kind", kind}, {"name", name}});
}

// Numbering restarts at 0, so numbers held from before no longer fit; the time and the sinks stay.
void Trace::clear() {
    events_.clear();
    base_ = 0;
}

void Trace::forgetBefore(std::size_t index) {
    if (index <= base_) return;
    // An index past the end drops what is there and no more, so base_ never passes recorded().
    const std::size_t drop = std::min(index - base_, events_.size());
    // In steps, so the events kept are not moved for every one let go; the vector's
    // storage stays and is reused.
    constexpr std::size_t kStep = 256;
    // With base_ 100 and 300 events, index 200 would drop 100 and is put off; index 400 drops all
    // 300 and base_ becomes 400. Emptying the list is done at any size, as nothing has to move.
    if (drop < kStep && drop < events_.size()) return;
    events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(drop));
    base_ += drop;
}

std::size_t Trace::find(const std::string& type, const std::vector<std::pair<std::string, std::string>>& match,
                        std::size_t from) const {
    // A start below base_ is raised to it, and one past the end skips the loop and gives npos.
    for (std::size_t i = std::max(from, base_) - base_; i < events_.size(); ++i) {
        const TraceEvent& e = events_[i];
        if (e.type != type) continue;
        bool ok = true;
        for (auto& [k, want] : match) {
            const Value* v = e.field(k);
            if (!v || toText(*v) != want) {
                ok = false;
                break;
            }
        }
        if (ok) return base_ + i;
    }
    return npos;
}

}  // namespace eng
