#include "game/promo/StoreLink.h"

#include "engine/base/Log.h"
#include "engine/platform/Application.h"

bool StoreLink::isApplicationId(const std::string& id) {
    // The loop below would accept an empty text, as it finds no character to reject.
    if (id.empty()) return false;
    for (char c : id) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !digit && c != '_' && c != '.') return false;
    }
    return true;
}

bool StoreLink::open(const std::string& id) {
    if (!isApplicationId(id)) {
        eng::log("store id \"%s\" is not an application id; no store page is opened", id.c_str());
        return false;
    }
    // Without an application object nothing opens and the caller gets false.
    if (auto* app = eng::Application::instance()) {
        app->openURL("market://details?id=" + id);
        return true;
    }
    return false;
}
