#pragma once
// From a chapter number to a new scene of its story scene class: the router behind
// the level-up popup's runSceneNumber, the chapter map, the next buttons and the
// snapshot screen's replay. It reads the chapter list, so no screen has to include
// a chapter's header; the chapters never include this one.
#include "engine/nodes/Scene.h"

/// Story scene n (a chapter of the chapter list), or nullptr for any other n.
eng::ScenePtr createStoryScene(int n);
