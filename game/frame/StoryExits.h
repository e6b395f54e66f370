#pragma once
// Where a story scene leads, and what it puts over the scene at the end: the next
// chapter, the chapter map, the level-up popup, the snapshot screen after the last
// chapter's capture. They are screens of the layer above the chapters, so the frame
// and the chapters know them only by these calls; the screens' layer gives them
// (screens/StoryExits.cpp), and the game's one library joins the two.
#include "engine/nodes/Scene.h"

class loadAd;

namespace story_exits {

/// A new scene of chapter n, or nullptr when there is none.
eng::ScenePtr chapter(int n);
/// A new chapter map.
eng::ScenePtr map();
/// The level-up popup for `level` over `layer`.
void levelUp(loadAd* layer, int level);
/// A new snapshot screen, showing the capture just written.
eng::ScenePtr snapshot();

}  // namespace story_exits
