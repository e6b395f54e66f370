#pragma once
// From a chapter number to a new scene of its story scene class: the router behind
// the level-up popup's runSceneNumber, the chapter map, the next buttons and the
// snapshot screen's replay. Only its source knows the chapter classes, so no chapter
// and no screen has to include another chapter's header; the chapters never include
// this one.
#include "engine/nodes/Scene.h"

/// Story scene n (1 … 10), or nullptr for any other n.
eng::ScenePtr createStoryScene(int n);
