#pragma once
// The closing screen of the last chapter: the picture its capture wrote, full screen,
// with two pulsing buttons, home (to the main menu) and replay (the last chapter).
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItemImage.h"
#include "engine/nodes/Sprite.h"
#include "game/base/loadAd.h"
#include "game/panels/exitMenu.h"

class GamePlaySceneSnapShot : public loadAd {
public:
    /// The capture's file in the writable folder.
    static constexpr const char* kPictureFile = "GalleryImageName.png";

    static eng::ScenePtr createScene();
    bool init() override;

    /// The home and replay items' action.
    void eventHandler(eng::Node* sender);

    // What the tests look at.
    eng::Sprite* picture() const { return photo; }
    eng::MenuItemImage* homeButton() const { return homeItem; }
    eng::MenuItemImage* replayButton() const { return replayItem; }

private:
    // Nodes of this layer's tree, alive as long as it is.
    eng::MenuItemImage* homeItem = nullptr;
    eng::MenuItemImage* replayItem = nullptr;
    eng::Menu* menu = nullptr;
    eng::Sprite* photo = nullptr;
    exitMenu* exitPanel = nullptr;
};
