#pragma once
// The level-complete popup over a finished story scene: a congratulation, the
// chapter number, one or two stars, and home, refresh and next buttons. Its
// runSceneNumber is the game's router from a chapter number to a story scene.
#include <memory>

#include "engine/actions/Timeline.h"
#include "engine/events/Touch.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "engine/particles/ParticleSystem.h"
#include "game/base/Animations.h"
#include "game/base/Music.h"

class LevelUp : public Animations, public Music {
public:
    /// A new popup, or nothing when it cannot be made. The caller adds it to the host
    /// layer (the story scenes use z 20) and then calls showLevel().
    static std::shared_ptr<LevelUp> createLevelUp(eng::Menu* menu, eng::Layer* layer, int level);
    using eng::Layer::init;  // the layer's own init stays visible: this one calls it first
    bool init(eng::Menu* menu, eng::Layer* layer, int level);

    /// The entrance: congratulation, the panel comes in, then the stars; the buttons
    /// answer from the next frame on.
    void showLevel();
    /// Story scene n (1 … 10) through the fade; any other n does nothing.
    void runSceneNumber(int n);

    bool isActive() const { return active; }
    int starCount() const { return stars; }

private:
    bool onTouchBegan(eng::Touch& touch);

    eng::NodeHandle<eng::Menu> hostMenu;
    eng::NodeHandle<eng::Layer> hostLayer;
    eng::Node* popup = nullptr;
    eng::TimelinePtr popupTimeline;
    eng::Node* panel = nullptr;
    eng::Node* home = nullptr;
    eng::Node* next = nullptr;
    eng::Node* refresh = nullptr;
    eng::Sprite* levelNo = nullptr;
    eng::ParticleSystem* star1 = nullptr;
    eng::ParticleSystem* star2 = nullptr;
    eng::ParticleSystem* star3 = nullptr;
    int level = 0;
    int stars = 0;
    bool active = false;
};
