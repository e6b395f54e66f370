/*
 * Turns the promotion feed's text into a PromotionFeed. parse() cuts the text at "|", reduces each
 * field to its value with valueOf() and then reads the values purely by position, so the names in
 * front of "=" play no part. The number fields go through useCaseFrom() and secondsFrom(), which
 * log an unusable text and fall back; the two checked functions hold plain ints to the same
 * ranges.
 */
#include "game/promo/PromotionFeed.h"

#include <vector>

#include "engine/base/Log.h"
#include "game/promo/FeedText.h"

namespace {

constexpr int kMaxSeconds = 30;

// A field without "=" is taken whole; "a=b= 7 " gives "7", because the search runs from the right.
std::string valueOf(const std::string& field) {
    const std::size_t eq = field.rfind('=');
    return feedText::trimmed(eq == std::string::npos ? field : field.substr(eq + 1));
}

// Digits only, at most two of them: "07", "30"; not "+5", "5s", "" or "100".
bool smallDecimal(const std::string& v, int& out) {
    // Two digits at most keep the sum at 99 or less, so it cannot overflow.
    if (v.empty() || v.size() > 2) return false;
    out = 0;
    for (char c : v) {
        if (c < '0' || c > '9') return false;
        // "30" runs 0, 3, 30. A text such as "5s" fails with 5 already in `out`, so callers read
        // it only after a true result.
        out = out * 10 + (c - '0');
    }
    return true;
}

}  // namespace

int PromotionFeed::useCaseFrom(const std::string& value) {
    int n = 0;
    if (smallDecimal(value, n) && n >= 1 && n <= 3) return n;
    eng::log("promotion feed: \"useCase\" '%s' is not 1, 2 or 3; 2 is used", value.c_str());
    return 2;
}

int PromotionFeed::secondsFrom(const char* key, const std::string& value, int launchValue) {
    int n = 0;
    if (smallDecimal(value, n) && n <= kMaxSeconds) return n;
    eng::log("promotion feed: \"%s\" '%s' is not a whole number of seconds from 0 to %d; %d is used", key,
             value.c_str(), kMaxSeconds, launchValue);
    return launchValue;
}

int PromotionFeed::checkedUseCase(int value) {
    if (value >= 1 && value <= 3) return value;
    eng::log("\"useCase\" %d is not 1, 2 or 3; 2 is used", value);
    return 2;
}

int PromotionFeed::checkedSeconds(const char* key, int value, int launchValue) {
    if (value >= 0 && value <= kMaxSeconds) return value;
    eng::log("\"%s\" %d is not a number of seconds from 0 to %d; %d is used", key, value, kMaxSeconds, launchValue);
    return launchValue;
}

PromotionFeed PromotionFeed::parse(const std::string& text) {
    PromotionFeed feed;
    std::vector<std::string> values;
    for (const std::string& field : feedText::split(text, '|')) values.push_back(valueOf(field));
    // Also cuts off fields past the ninth, and makes the indexes 0 to 8 below valid for every
    // input, even an empty one.
    values.resize(9);  // a short feed leaves the missing fields empty
    feed.switch1 = values[0] == "on";
    feed.switch2 = values[1] == "on";
    feed.useCase = useCaseFrom(values[2]);
    feed.load = secondsFrom("load", values[3], 5);
    feed.show = secondsFrom("show", values[4], 1);
    const std::vector<std::string> ids = feedText::split(values[5], ',');
    // The shorter list ends the loop: missing ids stay empty and a fifth one is ignored.
    for (std::size_t i = 0; i < feed.stripIds.size() && i < ids.size(); ++i) feed.stripIds[i] = feedText::trimmed(ids[i]);
    feed.thumbnail = values[6];
    feed.popupId = values[7];
    feed.picture = values[8];
    return feed;
}
