#pragma once
// Conversions between the bridge's values and jansson's, both ways. The Android side
// only knows strings, arrays and dictionaries, so every JSON scalar it sends arrives
// here as text.
#include <jansson.h>

#include <memory>
#include <optional>
#include <string>

#include "game/promo/NDKHelper.h"

namespace ndk {

struct JsonRelease {
    void operator()(json_t* j) const { json_decref(j); }
};
/// Owns one reference to a JSON value.
using Json = std::unique_ptr<json_t, JsonRelease>;

/// The JSON value of an engine value. Text that is not valid UTF-8 has its bad bytes
/// replaced by U+FFFD (with a log line) so that the message can still be written.
Json toJson(const NDKValue& value);

/// The engine value of a JSON value; nothing for null, which the caller leaves out.
std::optional<NDKValue> fromJson(const json_t* json);

/// Compact text with every non-ASCII character escaped as \uXXXX; "" if it cannot be written.
std::string dump(const json_t* json);

}  // namespace ndk
