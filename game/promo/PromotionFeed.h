#pragma once
// The promotion feed as the maker's server writes it: fields separated by "|", each
// "name=value" (split at every "=", the text after the last one is the value),
// recognised by position:
//   1, 2  "on" or anything else: the cross-promotion panel's two switches
//   3 … 5 the overlay's "useCase", "load" and "show"
//   6     the four store ids of the new-apps strip, separated by ","
//   7     the thumbnail sheet's address (may be empty)
//   8     the popup app's store id
//   9     the promotion picture's address (may be empty)
// The feed is outside input: an overlay value it cannot be trusted with is logged and
// replaced by its launch value, so no feed can keep the loading card up.
#include <array>
#include <string>

struct PromotionFeed {
    bool switch1 = false;
    bool switch2 = false;
    int useCase = 2;
    int load = 5;
    int show = 1;
    std::array<std::string, 4> stripIds;
    std::string thumbnail;
    std::string popupId;
    std::string picture;

    static PromotionFeed parse(const std::string& text);

    /// "useCase": 1, 2 or 3; anything else (logged) is 2.
    static int useCaseFrom(const std::string& value);
    /// "load" and "show": a decimal integer of seconds from 0 to 30; anything else
    /// (logged) is `launchValue`.
    static int secondsFrom(const char* key, const std::string& value, int launchValue);
    /// The same bounds for a value already in the store (the Android side shares it).
    static int checkedUseCase(int value);
    static int checkedSeconds(const char* key, int value, int launchValue);
};
