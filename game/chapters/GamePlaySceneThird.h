#pragma once
// Story scene 3, shampoo making. Eight ingredients are hidden about the picture; a
// bobbing sparkle marks the one to find, and each is dragged into the basket while a
// progress bar fills by an eighth. Then, on the making panel, seven taps make the
// shampoo (wood, bowl, fire, two colours, the spoon, the bottle), and pouring it makes
// the girl's hair long. The level-up popup for level 3 follows.
//
// Unlike scenes 1 and 2 this one looks its nodes up while the layer is made, after
// the frame has loaded the scene file. Each step's end enables the next after the
// delays the story gives, as timed steps on the layer that die with the scene.
#include <array>
#include <functional>

#include "engine/actions/Timeline.h"
#include "game/base/loadAd.h"
#include "game/frame/DragItem.h"
#include "game/chapters/ChapterList.h"
#include "game/frame/StoryFrame.h"
#include "game/frame/TapTarget.h"

class GamePlaySceneThird : public loadAd {
public:
    static eng::ScenePtr createScene();
    using eng::Layer::init;  // the layer's own init stays visible: this one calls it first
    bool init(eng::PhysicsWorld* world);
    void onEnter() override;
    void onEnterTransitionDidFinish() override;

private:
    // -- touches (the location is in the layer's space, `world` as the touch carries it)
    bool onTouchBegan(eng::Touch& touch);
    void onTouchMoved(eng::Touch& touch);
    void onTouchEnded(eng::Touch& touch);

    // -- creation
    void lookUpNodes();
    void makeIngredients();

    // -- the ingredients, N = 0 … 7
    void ingredientPickedUp(int n);
    void ingredientInBasket(int n);
    void ingredientLetGo(int n);
    void bobShiner();
    void praise();
    void allIngredientsFound();

    // -- making the shampoo, in the order of the steps
    /// The step's delay after its press: `first`, the completion burst, the next flag and
    /// hint, then `then`.
    void stepDoneAfter(int step, const std::function<void()>& first = {}, const std::function<void()>& then = {});
    void addWood();
    void setBowl();
    void lightFire();
    void pourFirstColor();
    void pourGreenColor();
    void stir();
    void pourShampoo();

    StoryFrame frame{this, frameValues(3)};

    // Looked up when the layer is made; children of the scene root (it owns them).
    eng::Node* root = nullptr;
    eng::Node* scenePopUp1 = nullptr;
    eng::Node* shiner = nullptr;
    eng::Node* basket = nullptr;
    eng::Node* bar = nullptr;
    eng::TimelinePtr barTimeline;
    eng::Node* owl = nullptr;
    eng::Node* part2 = nullptr;
    eng::TimelinePtr panelTimeline;
    eng::Node* girl = nullptr;
    eng::TimelinePtr girlTimeline;
    eng::Node* woods = nullptr;
    std::array<eng::Node*, 3> bowl{};  // its back and its two front parts
    eng::Node* btn4 = nullptr;
    eng::Node* steam = nullptr;
    eng::Node* hairParticle = nullptr;

    /// One per ingredient: its `enabled` says ingredient N may be picked up
    /// (ingredientEnabled), its `dragging` that it is under the finger (draggingIngredient).
    std::array<DragItem, 8> ingredients;
    /// Where each making step is pressed, in the order of the steps, and whether it may
    /// be pressed now (`enabled`, all off when the scene is made): `woodButtonEnabled`,
    /// `bowlButtonEnabled`, `fireButtonEnabled`, `firstColorEnabled`,
    /// `greenColorEnabled`, `spoonEnabled`, `bottleEnabled`.
    std::array<TapTarget, 7> makingTargets;
};
