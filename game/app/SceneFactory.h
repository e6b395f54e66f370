#pragma once
// Screens by the class name of their main layer, for hosts that start on one screen.
#include <string>
#include <vector>

#include "engine/nodes/Scene.h"

/// A new scene of the named screen class, or nullptr for a name the game does not have.
eng::ScenePtr createSceneByName(const std::string& className);
/// Every name createSceneByName knows.
std::vector<std::string> sceneClassNames();
