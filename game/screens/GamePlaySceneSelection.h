#pragma once
// The map of the chapters, a button each (the chapter list names them). Every chapter can be started at any time; a pointing
// hand marks the one after the last story scene entered. Squirrels, butterflies, a
// plant, a cloud and two flocks of pigeons keep the map alive.
#include <array>

#include "engine/actions/Timeline.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItemImage.h"
#include "engine/particles/ParticleSystem.h"
#include "game/base/loadAd.h"
#include "game/panels/exitMenu.h"

class GamePlaySceneSelection : public loadAd {
public:
    static eng::ScenePtr createScene();
    bool init() override;
    void onEnterTransitionDidFinish() override;

    /// The home and next items' action.
    void eventHandler(eng::Node* sender);

    /// "hand" + ("currScene" + 1): the marker of the chapter after the last one entered.
    static std::string nextChapterMarker();

    // What the tests look at.
    eng::Node* map() const { return bg; }
    eng::MenuItemImage* homeButton() const { return homeItem; }

private:
    void chapterButton(int n, eng::Node* button);  ///< chapter n was chosen

    // Nodes of this layer's tree, alive as long as it is.
    eng::MenuItemImage* homeItem = nullptr;
    eng::MenuItemImage* nextItem = nullptr;
    eng::Menu* buttonMenu = nullptr;
    exitMenu* exitPanel = nullptr;
    eng::Node* mapNode = nullptr;
    eng::Node* bg = nullptr;
    eng::TimelinePtr mapTimeline;
    eng::TimelinePtr cloudTimeline;
    std::array<eng::TimelinePtr, 2> flockTimelines;
    std::array<eng::TimelinePtr, 10> pigeonTimelines;
    std::array<eng::Node*, 10> pigeonNodes{};
    eng::ParticleSystem* touchBurst = nullptr;
    int chosenChapter = 0;
    bool chapterChosen = false;
};
