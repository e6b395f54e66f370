#pragma once
// Story scene 9, dress-up: free play on the item grid, the makeup scene's twin. A
// swap button brings one girl or the other onto the stage, and her three category
// buttons (dress, shoes, necklace) open a grid of six items; the item tapped is put
// on her. No goal and no popup: next leads to the party, home to the chapter map.
// Made whole at creation; there is no separate entering step.
#include <string>

#include "game/base/loadAd.h"
#include "game/frame/ItemGrid.h"
#include "game/chapters/ChapterList.h"
#include "game/frame/StoryFrame.h"

class GamePlaySceneNinth : public loadAd {
public:
    static eng::ScenePtr createScene();
    bool init() override;
    void onEnterTransitionDidFinish() override;

    void gridFun() { grid.gridFun(); }
    void gridFunOut() { grid.gridFunOut(); }
    void resetActiveBtns() { grid.resetActiveBtns(); }
    /// Stops every sound; no control of this scene is bound to it.
    void eventHandler(eng::Node* sender);
    void onScreenShot(bool succeeded, const std::string& path) { frame.onScreenShot(succeeded, path); }

    const ItemGrid& itemGrid() const { return grid; }

private:
    bool onTouchBegan(eng::Touch& touch);

    StoryFrame frame{this, frameValues(9)};
    ItemGrid grid{this, frame, kDressUpGrid};
};
