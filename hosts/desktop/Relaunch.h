#pragma once
// The game launched again in the same process, as a player who quit would start it
// again: the screens of the run before go, the settings store is read back from its
// file, and the launch routine runs as on the first start, so the consent scene
// writes its launch block again and the splash follows it. Random play goes on this
// way after a quit instead of ending there.
//
// Afterwards the consent scene must be on the screen, the launch block at its launch
// values, and every other key what it was before the quit; a run that finds
// otherwise has found a fault: "relaunch" (the game did not start again as it
// should) or "lost-settings" (the store lost or changed what it held).
#include <map>
#include <string>

class Relaunch {
public:
    /// Launches again; false with the fault's kind and what was wrong.
    bool run(std::string& kind, std::string& detail);
    int count() const { return count_; }

    /// Every key of the store with its value as text.
    static std::map<std::string, std::string> storeContents();
    /// The first key of `before` that `after` lost or holds another value for, skipping
    /// the keys the launch writes; "" when there is none.
    static std::string firstLost(const std::map<std::string, std::string>& before,
                                 const std::map<std::string, std::string>& after, bool skipLaunchKeys);
    /// The first key the launch writes that is not at its launch value; "" when all are.
    static std::string firstOffLaunchValue();

private:
    int count_ = 0;
};
