#pragma once
// Story scene 8, makeup: free play on the item grid. The girls stand on a stage, a
// swap button brings one or the other to the front, and her three category buttons
// (lips, blush, lenses) open a grid of six items; the item tapped goes on her face.
// No goal and no popup: next leads to the dress-up, home to the chapter map.
// Made whole at creation; there is no separate entering step.
#include <string>

#include "game/base/loadAd.h"
#include "game/frame/ItemGrid.h"
#include "game/chapters/ChapterList.h"
#include "game/frame/StoryFrame.h"

class GamePlaySceneEight : public loadAd {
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

    StoryFrame frame{this, frameValues(8)};
    ItemGrid grid{this, frame, kMakeupGrid};
};
