#pragma once
// The event trace: every scene change, setting, sound, timeline, message, log line,
// capture and failed lookup, in order, stamped with game time. Tests read it in
// memory; the headless host writes it as JSON Lines. Names and fields are a contract.
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Value.h"

namespace eng {

struct TraceEvent {
    double t = 0;
    std::string type;
    std::vector<std::pair<std::string, Value>> fields;

    /// The field's value, or nullptr when the event has no such field.
    const Value* field(const std::string& key) const;
    /// The field as text ("" when absent).
    std::string text(const std::string& key) const;
    /// One JSON object: {"t":..,"type":..,fields...}.
    std::string toJsonLine() const;
};

class Trace {
public:
    using Fields = std::vector<std::pair<std::string, Value>>;

    static Trace& instance();

    /// Appends an event stamped with the current game time.
    void record(std::string type, Fields fields = {});
    /// "missing" {"kind","name"}.
    void missing(const std::string& kind, const std::string& name);

    /// The events kept in memory: all of them unless a reader let the older ones go
    /// (forgetBefore); the first is event number firstKept().
    const std::vector<TraceEvent>& events() const { return events_; }
    /// Events recorded since the last clear, kept or not: the number the next one gets.
    std::size_t recorded() const { return base_ + events_.size(); }
    std::size_t firstKept() const { return base_; }
    /// Lets the events numbered below `index` go: a reader that only ever looks from
    /// there on keeps memory flat however long the game runs.
    void forgetBefore(std::size_t index);
    void clear();

    /// Game seconds since launch; the director advances it.
    double now() const { return now_; }
    void setNow(double t) { now_ = t; }

    /// Called for every event as it is recorded (the host streams the file this way).
    using Sink = std::function<void(const TraceEvent&)>;
    void setSink(Sink sink) { sink_ = std::move(sink); }

    /// Number of the first event at or after number `from` matching type and fields
    /// (text compare), or npos; events already let go are not searched.
    std::size_t find(const std::string& type, const std::vector<std::pair<std::string, std::string>>& match = {},
                     std::size_t from = 0) const;
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    /// True for the event types the game records (the table in Trace.cpp, the same
    /// as the documented one): a new type is added there with the code that records it.
    static bool isKnownType(const std::string& type);

    /// Keep events in memory (on by default). A long interactive session can turn it
    /// off; with no sink either, recording costs nothing.
    void setKeep(bool keep) { keep_ = keep; }
    bool keeps() const { return keep_; }

    /// The keys of the settings written while it lives, each once, in the order first
    /// written: what a web reply's or a download's handler changed. One at a time.
    class KeysWritten {
    public:
        KeysWritten() : outer_(Trace::instance().keys_) { Trace::instance().keys_ = &keys_; }
        ~KeysWritten() { Trace::instance().keys_ = outer_; }
        KeysWritten(const KeysWritten&) = delete;
        KeysWritten& operator=(const KeysWritten&) = delete;
        /// "key1,key2" ("" when none was written).
        std::string text() const;

    private:
        std::vector<std::string> keys_;
        std::vector<std::string>* outer_;
    };

    /// Told of every name a checked lookup found ("node", "file", "animation"), so a run
    /// can list the game data it depends on. Nothing is recorded in the trace.
    using FoundSink = std::function<void(const char* kind, const std::string& name)>;
    void setFoundSink(FoundSink sink) { found_ = std::move(sink); }
    void found(const char* kind, const std::string& name) {
        if (found_) found_(kind, name);
    }

private:
    std::vector<TraceEvent> events_;
    std::size_t base_ = 0;  // number of events_[0]
    double now_ = 0;
    Sink sink_;
    FoundSink found_;
    bool keep_ = true;
    std::vector<std::string>* keys_ = nullptr;
};

}  // namespace eng
