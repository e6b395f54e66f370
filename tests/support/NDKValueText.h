#pragma once
// A bridge value written out as JSON-like text, so a test can compare what a
// selector received with one string.
#include <string>

#include "engine/base/Value.h"
#include "game/promo/NDKHelper.h"

namespace testing_support {

inline std::string describe(const NDKValue& v) {
    switch (v.kind) {
        case NDKValue::Kind::String:
            return eng::jsonQuote(v.string);
        case NDKValue::Kind::Array: {
            std::string out = "[";
            for (auto& item : v.array) out += (out.size() > 1 ? "," : "") + describe(item);
            return out + "]";
        }
        case NDKValue::Kind::Dictionary: {
            std::string out = "{";
            for (auto& [k, item] : v.dictionary) out += (out.size() > 1 ? "," : "") + eng::jsonQuote(k) + ":" + describe(item);
            return out + "}";
        }
    }
    return {};
}

}  // namespace testing_support
