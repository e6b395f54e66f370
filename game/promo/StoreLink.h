#pragma once
// Opens an app's page of the Android store. Store ids come from the maker's feeds,
// outside input: only a text that looks like an Android application id (letters,
// digits, underscores and dots) is opened; anything else is logged and dropped, so a
// feed cannot send the open-URL service somewhere else.
#include <string>

class StoreLink {
public:
    /// "market://details?id=" + id, when id is an application id.
    static bool open(const std::string& id);
    static bool isApplicationId(const std::string& id);
};
