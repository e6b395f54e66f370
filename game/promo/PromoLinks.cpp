/*
 * Keeps the three addresses in one process-wide set that starts with the build's values and is
 * replaced as a whole at run time.
 */
#include "game/promo/PromoLinks.h"

#ifndef BRAIDORA_EXIT_FEED_URL
#define BRAIDORA_EXIT_FEED_URL ""
#endif
#ifndef BRAIDORA_PROMOTION_FEED_URL
#define BRAIDORA_PROMOTION_FEED_URL ""
#endif
#ifndef BRAIDORA_PRIVACY_URL
#define BRAIDORA_PRIVACY_URL ""
#endif

namespace {

struct Links {
    std::string exitFeed = BRAIDORA_EXIT_FEED_URL;
    std::string promotionFeed = BRAIDORA_PROMOTION_FEED_URL;
    std::string privacyPage = BRAIDORA_PRIVACY_URL;
};

// The set is assigned in place, so references already handed out by the getters read the new
// addresses.
Links& links() {
    static Links l;
    return l;
}

}  // namespace

const std::string& PromoLinks::exitFeed() { return links().exitFeed; }
const std::string& PromoLinks::promotionFeed() { return links().promotionFeed; }
const std::string& PromoLinks::privacyPage() { return links().privacyPage; }

void PromoLinks::pointAt(const std::string& server) {
    std::string base = server;
    while (!base.empty() && base.back() == '/') base.pop_back();
    // The order follows the fields of Links; "host//" gives "host/exit.txt".
    links() = {base + "/exit.txt", base + "/promotion.txt", base + "/privacy.html"};
}

void PromoLinks::useBuildSettings() { links() = Links{}; }
