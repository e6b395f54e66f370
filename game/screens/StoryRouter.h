#pragma once
// From a chapter number to a new scene of its story scene class.
#include "engine/nodes/Scene.h"

/// Story scene n (1 … 10), or nullptr for any other n.
eng::ScenePtr createStoryScene(int n);
