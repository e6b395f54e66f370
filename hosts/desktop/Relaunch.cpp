/*
 * Starts the game again inside the running process and checks that the settings survive it. run()
 * clears scenes and sound, takes a snapshot of the store as text, reopens the store's file if it
 * has one, then calls the launch routine. That one snapshot is compared twice: after the reopening
 * with every key, and after the launch without the keys the launch writes, whose values
 * firstOffLaunchValue() checks instead. The first failed check ends the run with its kind and
 * detail.
 */
#include "hosts/desktop/Relaunch.h"

#include <cstdint>
#include <variant>

#include "engine/audio/Audio.h"
#include "engine/base/Trace.h"
#include "engine/io/SettingsStore.h"
#include "engine/platform/Application.h"
#include "engine/platform/Director.h"
#include "game/app/StartScreen.h"
#include "game/settings/SettingsKeys.h"

namespace {

// Besides the consent scene's block, the launch routine writes these two itself.
struct LaunchFlag {
    const char* key;
    bool value;
};
// Names listed here are left out of the second comparison and held to these values instead, so the
// table must match what the launch routine writes.
constexpr LaunchFlag kDelegateFlags[] = {{key::isAdLoaded, false}, {key::isHandAppear, true}};

// Values are compared as text, so this must spell them as the store's getString does: true gives
// "true", the int 3 gives "3".
std::string launchText(const std::variant<bool, int>& v) {
    if (const bool* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
    return std::to_string(std::get<int>(v));
}

bool writtenAtLaunch(const std::string& name) {
    for (const auto& entry : key::launchBlock)
        if (name == entry.key) return true;
    for (const auto& flag : kDelegateFlags)
        if (name == flag.key) return true;
    return false;
}

}  // namespace

std::map<std::string, std::string> Relaunch::storeContents() {
    const auto& store = eng::SettingsStore::instance();
    std::map<std::string, std::string> out;
    for (const std::string& k : store.keys()) out[k] = store.getString(k);
    return out;
}

std::string Relaunch::firstLost(const std::map<std::string, std::string>& before,
                                const std::map<std::string, std::string>& after, bool skipLaunchKeys) {
    // Only keys of `before` are walked, so a key that is new in `after` is no loss. The map is
    // sorted, so the first loss by name is the one reported.
    for (const auto& [name, value] : before) {
        if (skipLaunchKeys && writtenAtLaunch(name)) continue;
        auto it = after.find(name);
        if (it == after.end()) return "\"" + name + "\" (" + value + ") is gone";
        if (it->second != value) return "\"" + name + "\" was " + value + ", now " + it->second;
    }
    return "";
}

std::string Relaunch::firstOffLaunchValue() {
    const auto& store = eng::SettingsStore::instance();
    auto off = [&](const char* name, const std::string& want) -> std::string {
        if (!store.has(name)) return "\"" + std::string(name) + "\" is not written";
        const std::string got = store.getString(name);
        return got == want ? "" : "\"" + std::string(name) + "\" is " + got + ", not " + want;
    };
    for (const auto& entry : key::launchBlock)
        if (std::string why = off(entry.key, launchText(entry.value)); !why.empty()) return why;
    for (const auto& flag : kDelegateFlags)
        if (std::string why = off(flag.key, flag.value ? "true" : "false"); !why.empty()) return why;
    return "";
}

bool Relaunch::run(std::string& kind, std::string& detail) {
    // The process's first start is not counted, which is why the messages add one: the first
    // relaunch has count_ 1 and reports "launch 2".
    ++count_;
    eng::Trace::instance().record("relaunch", {{"count", static_cast<std::int64_t>(count_)}});

    // The application that quit is gone: its screens and their sounds with it.
    auto& director = eng::Director::instance();
    director.clearScenes();
    eng::Audio::instance().stopBackgroundMusic();
    eng::Audio::instance().stopAllEffects();

    // What the store holds is read back from its file, as a new start would find it.
    // A store that never opened a file keeps its values in memory, as the process does.
    auto& store = eng::SettingsStore::instance();
    // Taken after the scenes are cleared, so a value written while they go is part of what must
    // survive.
    const auto before = storeContents();
    if (store.isOpen()) {
        const std::string path = store.path();
        store.close();
        store.open(path);
        // Nothing has launched yet, so the launch keys must match here too.
        if (std::string lost = firstLost(before, storeContents(), false); !lost.empty()) {
            kind = "lost-settings";
            detail = "launch " + std::to_string(count_ + 1) + ": read back from " + path + ", " + lost;
            return false;
        }
    }

    // A player's start goes through the splash, whatever screen the first one went to.
    startOnScreen("");
    auto* app = eng::Application::instance();
    const bool launched = app && app->applicationDidFinishLaunching();
    const eng::Scene* running = director.getRunningScene();
    std::string why;
    if (!launched)
        why = "the launch routine failed";
    else if (!running || running->mainLayerName() != "Policy")
        why = "the first screen is " + (running ? running->mainLayerName() : std::string("none")) + ", not Policy";
    else
        why = firstOffLaunchValue();
    if (!why.empty()) {
        kind = "relaunch";
        detail = "launch " + std::to_string(count_ + 1) + ": " + why;
        return false;
    }
    // `before` still dates from ahead of the reopening, so this also catches a key that the launch
    // changed without being listed as its own.
    if (std::string lost = firstLost(before, storeContents(), true); !lost.empty()) {
        kind = "lost-settings";
        detail = "launch " + std::to_string(count_ + 1) + ": " + lost;
        return false;
    }
    return true;
}
