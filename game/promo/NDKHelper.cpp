#include "game/promo/NDKHelper.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/io/SettingsStore.h"
#include "engine/platform/Director.h"
#include "game/promo/BannerSqueeze.h"
#include "game/promo/NDKHelperJni.h"
#include "game/promo/NDKJson.h"
#include "game/settings/SettingsKeys.h"

NDKValue NDKValue::text(std::string s) {
    NDKValue v;
    v.string = std::move(s);
    return v;
}

NDKValue NDKValue::dict(std::map<std::string, NDKValue> d) {
    NDKValue v;
    v.kind = Kind::Dictionary;
    v.dictionary = std::move(d);
    return v;
}

const NDKValue* NDKValue::get(const std::string& key) const {
    if (kind != Kind::Dictionary) return nullptr;
    auto it = dictionary.find(key);
    return it == dictionary.end() ? nullptr : &it->second;
}

namespace {

std::vector<NDKCallbackNode>& entries() {
    static std::vector<NDKCallbackNode> list;
    return list;
}

std::function<void(const std::string&)>& nativeSide() {
    static std::function<void(const std::string&)> side;
    return side;
}

// The banner height arrives as text. It is read the way atoi reads (leading blanks,
// a sign, digits up to the first other character, 0 for none), except that a number
// too large for an int is held at the nearest end instead of wrapping.
int bannerHeightOf(const NDKValue& value) {
    const long long v = std::strtoll(value.string.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// The envelope and the parameters' own text (for the trace), from one conversion.
struct Outgoing {
    std::string envelope;
    std::string params;
};

Outgoing outgoing(const std::string& name, const NDKValue* params) {
    Outgoing out;
    ndk::Json root(json_object());
    json_object_set_new(root.get(), "calling_method_name", ndk::toJson(NDKValue::text(name)).release());
    if (params) {
        ndk::Json p = ndk::toJson(*params);
        out.params = ndk::dump(p.get());
        json_object_set_new(root.get(), "calling_method_params", p.release());
    }
    out.envelope = ndk::dump(root.get());
    return out;
}

// jansson stops at 2048 levels by itself, but a Java thread may have 1 MB of stack or
// less, which parsing, converting and copying the parameters do not fit at that depth
// (the java launcher's main thread overflows at 2000). No message nests more than a
// few levels.
constexpr int kMaxNesting = 64;

// The line of the first bracket past kMaxNesting levels, or 0 when the text stays within.
// Brackets inside strings do not count; for text jansson would parse this far, the
// count is its own nesting depth.
int tooDeepAtLine(const std::string& text) {
    int depth = 0, line = 1;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (c == '\n') ++line;
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxNesting) return line;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return 0;
}

}  // namespace

void NDKHelper::AddSelector(const std::string& group, const std::string& name,
                            std::function<void(eng::Node*, const NDKValue*)> selector, eng::Node* target) {
    entries().push_back({std::move(selector), name, group, eng::NodeHandle<eng::Node>(target)});
}

void NDKHelper::RemoveSelectorsInGroup(const std::string& group) {
    std::erase_if(entries(), [&](const NDKCallbackNode& e) { return e.group == group; });
}

void NDKHelper::HandleMessage(const std::string* name, const NDKValue* params) {
    if (!name) return;
    auto& list = entries();
    auto it = std::find_if(list.begin(), list.end(), [&](const NDKCallbackNode& e) { return e.name == *name; });
    if (it == list.end()) return;

    // The banner reply is taken here, whatever the name it came under: the height is
    // stored for the screens, which squeeze themselves from now on.
    if (const NDKValue* height = params ? params->get("bundleid") : nullptr) {
        const int adData = bannerHeightOf(*height);
        auto& store = eng::SettingsStore::instance();
        store.setInt(key::adData, adData);
        store.setBool(key::scaleY, true);
        logBannerSqueeze(adData);
        // Sending may bring a reply at once, and that reply may change the list: `it` is
        // not used past this point.
        SendMessageWithParams("hideAd", nullptr);
        eng::log("breaked here");
        return;
    }

    eng::NodeHandle<eng::Node> target = it->target;
    eng::Node* node = target.get();
    if (!node) return;
    auto selector = it->selector;
    // The selector runs on the next frame, when the caller's parameters are long gone.
    std::shared_ptr<const NDKValue> data = params ? std::make_shared<const NDKValue>(*params) : nullptr;
    node->runAction(eng::act::call([selector, target, data] {
        if (eng::Node* n = target.get(); n && selector) selector(n, data.get());
    }));
}

std::string NDKHelper::Envelope(const std::string& name, const NDKValue* params) {
    return outgoing(name, params).envelope;
}

void NDKHelper::SendMessageWithParams(const std::string& name, const NDKValue* params) {
    if (name.empty()) return;
    Outgoing out = outgoing(name, params);
    if (out.envelope.empty()) {
        eng::log("NDKHelper: \"%s\" could not be written as JSON and is not sent", name.c_str());
        return;
    }
    eng::Trace::Fields fields{{"name", name}};
    if (params) fields.emplace_back("params", eng::RawJson{out.params});
    eng::Trace::instance().record("send", std::move(fields));

    if (ndk::hasJavaVM()) {
        ndk::sendToJava(name, out.envelope);
        return;
    }
    // A copy: the side may replace itself while it handles the message.
    if (auto side = nativeSide()) side(out.envelope);
}

bool NDKHelper::ReceiveTextOnAnyThread(std::string text) {
    auto& director = eng::Director::instance();
    if (director.isGameThread()) {
        ReceiveText(text);
        return true;
    }
    // The game is single-threaded: a reply on another thread waits for its next frame.
    return director.queueFromAnyThread([text = std::move(text)] { ReceiveText(text); });
}

void NDKHelper::ReceiveText(const std::string& text) {
    if (const int line = tooDeepAtLine(text)) {
        eng::Trace::instance().record("receive", {{"text", text}});
        std::fprintf(stderr, "error: on line %d: nested deeper than %d levels\n", line, kMaxNesting);
        return;
    }
    json_error_t error;
    ndk::Json root(json_loadb(text.data(), text.size(), 0, &error));
    if (!root) {
        eng::Trace::instance().record("receive", {{"text", text}});
        std::fprintf(stderr, "error: on line %d: %s\n", error.line, error.text);
        return;
    }
    // Both keys are looked up on objects only; anything else has neither.
    const json_t* nameJson = json_object_get(root.get(), "calling_method_name");
    const json_t* paramsJson = json_object_get(root.get(), "calling_method_params");
    std::optional<std::string> name;
    if (json_is_string(nameJson)) name.emplace(json_string_value(nameJson), json_string_length(nameJson));
    std::optional<NDKValue> params = paramsJson ? ndk::fromJson(paramsJson) : std::nullopt;

    eng::Trace::Fields fields{{"name", name.value_or("")}};
    if (params) fields.emplace_back("params", eng::RawJson{ndk::dump(paramsJson)});
    eng::Trace::instance().record("receive", std::move(fields));

    HandleMessage(name ? &*name : nullptr, params ? &*params : nullptr);
}

void NDKHelper::SetNativeSide(std::function<void(const std::string& text)> side) { nativeSide() = std::move(side); }

std::size_t NDKHelper::SelectorCount() { return entries().size(); }

void NDKHelper::Reset() { entries().clear(); }
