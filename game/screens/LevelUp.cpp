/*
 * Builds the popup from a layout, plays its entrance and turns a press on one of its buttons into
 * a change of scene. init has to succeed before showLevel is called, because it finds the nodes
 * and the timeline that the entrance and the touch handler reach through plain pointers. The flag
 * active joins the two halves: presses are ignored until the first step of the entrance sets it.
 */
#include "game/screens/LevelUp.h"

#include <cstdlib>

#include "engine/actions/Actions.h"
#include "engine/events/EventDispatcher.h"
#include "engine/io/CSLoader.h"
#include "game/screens/StoryRouter.h"
#include "game/screens/GamePlaySceneSelection.h"

namespace act = eng::act;

std::shared_ptr<LevelUp> LevelUp::createLevelUp(eng::Menu* menu, eng::Layer* layer, int level) {
    auto popup = std::make_shared<LevelUp>();
    if (!popup->init(menu, layer, level)) return nullptr;
    return popup;
}

bool LevelUp::init(eng::Menu* menu, eng::Layer* layer, int lvl) {
    if (!Layer::init()) return false;
    hostLayer = layer;
    hostMenu = menu;
    level = lvl;

    eng::TouchListener listener;
    listener.swallow = true;
    listener.onBegan = [this](eng::Touch& t) { return onTouchBegan(t); };
    eng::EventDispatcher::instance().addTouch(std::move(listener), this);
    active = false;

    auto node = eng::CSLoader::createNode("levelUpMenu.csb");
    popup = node.get();
    // The menu may be null, as it is when story_exits::levelUp makes the popup. A given menu is
    // hidden and disabled so that it cannot be used beneath the popup.
    if (menu) {
        menu->setEnabled(false);
        menu->setVisible(false);
    }
    popup->setPosition(480, 270);
    popup->setAnchorPoint({0.5f, 0.5f});
    popup->setScale(1);
    // popup is a plain pointer, so the node has to join the tree before the local handle ends.
    addChild(node, 15);
    popup->setGlobalZOrder(10);  // above everything of the scene beneath
    popupTimeline = eng::CSLoader::createTimeline("levelUpMenu.csb");
    popup->runAction(popupTimeline);

    panel = popup->child("bg");
    home = panel->child("home");
    next = panel->child("next");
    refresh = panel->child("refresh");
    levelNo = panel->child<eng::Sprite>("levelNo");
    // Level 3 loads "levelupNumebrs/3.png"; the folder's spelling is part of the path.
    changeTexture(levelNo, "levelupNumebrs/" + std::to_string(level) + ".png");
    levelNo->setPosition(levelNo->getPosition() - eng::Vec2(0, 5));
    star1 = panel->child<eng::ParticleSystem>("particleStar1");
    star2 = panel->child<eng::ParticleSystem>("particleStar2");
    star3 = panel->child<eng::ParticleSystem>("particleStar3");
    // Held back here so that no star bursts before showLevel restarts it.
    for (auto* s : {star1, star2, star3}) s->stopSystem();
    return true;
}

void LevelUp::showLevel() {
    playEffect("congratulation.mp3");
    popupTimeline->play("enter", false);
    // Each step lands one frame after the one before: an action run from inside an
    // action starts on the next frame.
    runAction(act::call([this] {
        active = true;
        // The remainder is 0 or 1, so stars is 1 or 2 and the timeline played is "star1" or
        // "star2".
        stars = 1 + static_cast<int>(lrand48() % 2);
        popupTimeline->play("star" + std::to_string(stars), false);
        runAction(act::call([this] {
            star1->resetSystem();
            runAction(act::call([this] {
                if (stars == 2) star2->resetSystem();
            }));
        }));
    }));
}

bool LevelUp::onTouchBegan(eng::Touch& touch) {
    if (!active) return false;
    // The buttons are children of panel, so their boxes are in its coordinates and the touch has
    // to be converted to them.
    eng::Vec2 p = panel->convertToNodeSpace(touch.getLocation());
    playEffect("sounds/selection.mp3");
    if (home->getBoundingBox().containsPoint(p)) {
        // Listeners go before the next scene is created: in the other order, those the new scene
        // adds while it is built would be removed as well.
        eng::EventDispatcher::instance().removeAllListeners();
        runScene(GamePlaySceneSelection::createScene());
    } else if (refresh->getBoundingBox().containsPoint(p)) {
        eng::EventDispatcher::instance().removeAllListeners();
        runSceneNumber(level);
    } else if (next->getBoundingBox().containsPoint(p)) {
        eng::EventDispatcher::instance().removeAllListeners();
        runSceneNumber(level + 1);
    }
    return false;  // the popup never takes a touch: the scene beneath hears it too
}

void LevelUp::runSceneNumber(int n) {
    if (auto scene = createStoryScene(n)) runScene(scene);
}
