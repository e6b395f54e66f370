#pragma once
// Where a story scene's frame leads, and what it puts over the scene at the end: the
// next chapter, the chapter map, the level-up popup. They are screens of the layer
// above the chapters, so the frame knows them only by these three calls; the screens'
// library gives them (StoryExits.cpp there), and the game's one library joins the two.
#include "engine/nodes/Scene.h"

class loadAd;

namespace story_exits {

/// A new scene of chapter n, or nullptr when there is none.
eng::ScenePtr chapter(int n);
/// A new chapter map.
eng::ScenePtr map();
/// The level-up popup for `level` over `layer`.
void levelUp(loadAd* layer, int level);

}  // namespace story_exits
