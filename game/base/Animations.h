#pragma once
// Middle class of every screen's chain: the global touch gate, the small animation
// helpers every screen calls on itself, and the change of screen with its fade.
#include <string>

#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "game/base/Music.h"
#include "game/base/loadBanner.h"

class Animations : public loadBanner {
public:
    /// Opens the touch gate: every screen, popup and panel starts with touches allowed.
    Animations();

    // -- touch gate ("touchState", one value shared by every screen) ----------------
    void enableSceneTouch();
    void disableSceneTouch();
    /// A missing key reads as open.
    bool isSceneTouchEnable() const;

    // -- helpers --------------------------------------------------------------------
    /// Forever, eased bounce-in-out: [wait t; scale to s1 in t; wait t; scale to s2 in t].
    void scaleUpDown(eng::Node* node, float t, float s1, float s2);
    /// Forever: [move by (dx, dy) in t; move back in t]; it never drifts.
    void shakeNode(eng::Node* node, float dx, float dy, float t);
    /// Puts an eye a little towards the touch, at most t points along each axis,
    /// always measured from its rest position so repeated calls never add up.
    void iMover(float t, eng::Node* node, eng::Vec2 rest, eng::Vec2 touch);
    /// The child's box carried through the parent's transform (size left unscaled),
    /// for hit tests on nodes inside a moved or scaled panel.
    static eng::Rect getChildRect(eng::Node* parent, eng::Node* child);
    /// Frame animation from prefix + 0 … count-1 + ".png" (descending when reverse),
    /// repeated `loops` times (-1: practically forever).
    void playAnimation(eng::Node* node, int count, const std::string& prefix, float frameTime, int loops,
                       bool reverse);
    void changeTexture(eng::Sprite* sprite, const std::string& path);
    /// Replaces the running scene through a 0.5 s fade over black.
    void runScene(eng::ScenePtr scene);
    void runWithInterScene(eng::ScenePtr scene);

protected:
    Music sound;
};
