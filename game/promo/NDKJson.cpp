/*
 * Converts values to jansson trees and back by recursion, and writes trees as compact text.
 * Outgoing text is repaired only after jansson refuses it. Incoming numbers and booleans become
 * strings, so their types do not survive a round trip.
 */
#include "game/promo/NDKJson.h"

#include <cstdlib>
#include <locale>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/base/Utf8.h"

namespace ndk {

namespace {

// jansson only takes valid UTF-8; anything else would make the whole message unwritable.
std::string repairedUtf8(const std::string& s) {
    bool replaced = false;
    std::string out = eng::validUtf8(s, &replaced);
    if (replaced) eng::log("NDKHelper: text that is not UTF-8 sent with its bad bytes replaced: \"%s\"", out.c_str());
    return out;
}

// Sizes are passed along so that a NUL inside the text does not cut it short.
json_t* stringJson(const std::string& s) {
    if (json_t* j = json_stringn(s.data(), s.size())) return j;
    std::string fixed = repairedUtf8(s);
    return json_stringn(fixed.data(), fixed.size());
}

// The caller owns the returned reference; the _new calls take over the child's reference, even
// when they fail.
json_t* newJson(const NDKValue& v) {
    switch (v.kind) {
        case NDKValue::Kind::String:
            return stringJson(v.string);
        case NDKValue::Kind::Array: {
            json_t* a = json_array();
            for (auto& item : v.array) json_array_append_new(a, newJson(item));
            return a;
        }
        case NDKValue::Kind::Dictionary: {
            json_t* o = json_object();
            for (auto& [k, item] : v.dictionary) {
                json_t* value = newJson(item);
                if (json_object_setn_new(o, k.data(), k.size(), value) != 0) {
                    // The failed call has already released `value`, so the item is converted
                    // again. Two keys that become equal once repaired share one entry, and the
                    // later one wins.
                    std::string key = repairedUtf8(k);
                    json_object_setn_new(o, key.data(), key.size(), newJson(item));
                }
            }
            return o;
        }
    }
    return json_null();
}

// The text a default C++ stream gives a double (six significant digits), whatever
// locale the process runs in.
std::string realText(double d) {
    // 1234567.0 becomes "1.23457e+06" and 2.0 becomes "2". The classic locale keeps the decimal
    // point from turning into a comma.
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << d;
    return out.str();
}

}  // namespace

Json toJson(const NDKValue& value) { return Json(newJson(value)); }

// `json` must not be a null pointer, since its type is read at once; a JSON null is fine and gives
// nothing.
std::optional<NDKValue> fromJson(const json_t* json) {
    switch (json_typeof(json)) {
        case JSON_OBJECT: {
            NDKValue v;
            v.kind = NDKValue::Kind::Dictionary;
            const char* key;
            size_t keyLen;
            json_t* item;
            // const_cast: jansson's iteration macros take a non-const object but only read it.
            json_object_keylen_foreach(const_cast<json_t*>(json), key, keyLen, item) {
                if (auto converted = fromJson(item)) v.dictionary[std::string(key, keyLen)] = std::move(*converted);
            }
            return v;
        }
        case JSON_ARRAY: {
            NDKValue v;
            v.kind = NDKValue::Kind::Array;
            // Nulls are skipped, so later elements move down: [1,null,2] becomes "1", "2".
            for (size_t i = 0; i < json_array_size(json); ++i)
                if (auto converted = fromJson(json_array_get(json, i))) v.array.push_back(std::move(*converted));
            return v;
        }
        case JSON_STRING:
            return NDKValue::text(std::string(json_string_value(json), json_string_length(json)));
        case JSON_INTEGER:
            return NDKValue::text(std::to_string(json_integer_value(json)));
        case JSON_REAL:
            return NDKValue::text(realText(json_real_value(json)));
        case JSON_TRUE:
            return NDKValue::text("1");
        case JSON_FALSE:
            return NDKValue::text("0");
        case JSON_NULL:
            break;
    }
    return std::nullopt;
}

std::string dump(const json_t* json) {
    if (!json) return {};
    // JSON_ENCODE_ANY lets a bare string or number through too, as when a message's parameters are
    // not an object or array.
    char* text = json_dumps(json, JSON_COMPACT | JSON_ENSURE_ASCII | JSON_ENCODE_ANY);
    if (!text) return {};
    std::string out = text;
    std::free(text);
    return out;
}

}  // namespace ndk
