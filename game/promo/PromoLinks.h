#pragma once
// Where the promotion side fetches from: the maker's exit feed, promotion feed and
// privacy page. They are build settings (BRAIDORA_EXIT_FEED_URL,
// BRAIDORA_PROMOTION_FEED_URL, BRAIDORA_PRIVACY_URL), empty unless the build names
// them; an empty address sends nothing and the game behaves as with no network.
// The desktop host may point all three at one server for tests and demos.
#include <string>

class PromoLinks {
public:
    static const std::string& exitFeed();
    static const std::string& promotionFeed();
    static const std::string& privacyPage();

    /// SERVER + "/exit.txt", "/promotion.txt" and "/privacy.html" from now on.
    static void pointAt(const std::string& server);
    /// Back to the addresses the build was made with.
    static void useBuildSettings();
};
