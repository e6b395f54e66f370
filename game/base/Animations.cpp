/*
 * Gives the screens a touch gate, a few ready-made node actions and the change of scene. The gate
 * is a stored setting, not a member, so what one screen writes the others read, as does the sound
 * button. The node helpers do nothing on a null node; most start an action on it, while iMover
 * sets a position at once.
 */
#include "game/base/Animations.h"

#include <cstdio>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/io/SettingsStore.h"
#include "engine/platform/Director.h"
#include "game/settings/SettingsKeys.h"

using eng::SettingsStore;
namespace act = eng::act;

// The setting is shared, so building a new screen also reopens a gate that another screen had
// closed.
Animations::Animations() { SettingsStore::instance().setBool(key::touchState, true); }

void Animations::enableSceneTouch() { SettingsStore::instance().setBool(key::touchState, true); }

void Animations::disableSceneTouch() { SettingsStore::instance().setBool(key::touchState, false); }

bool Animations::isSceneTouchEnable() const { return SettingsStore::instance().getBool(key::touchState, true); }

void Animations::scaleUpDown(eng::Node* node, float t, float s1, float s2) {
    if (!node) return;
    // The easing wraps the whole sequence, so it bends the timing of waits and scales together; a
    // round lasts 4t, or 2 s for t = 0.5.
    node->runAction(act::forever(act::bounceInOut(
        act::sequence({act::wait(t), act::scaleTo(t, s1), act::wait(t), act::scaleTo(t, s2)}))));
}

void Animations::shakeNode(eng::Node* node, float dx, float dy, float t) {
    if (!node) return;
    node->runAction(act::forever(act::sequence({act::moveBy(t, {dx, dy}), act::moveBy(t, {-dx, -dy})})));
}

void Animations::iMover(float t, eng::Node* node, eng::Vec2 rest, eng::Vec2 touch) {
    if (!node) return;
    node->stopAllActions();
    eng::Node* parent = node->getParent();
    // The touch is compared in world space, so the eye's position is first carried out of its
    // parent's.
    eng::Vec2 p = parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
    eng::log("eye position  = %f,%f", p.x, p.y);
    int quadrant = 0;
    if (p.x < touch.x && p.y < touch.y) quadrant = 1;
    else if (p.x > touch.x && p.y < touch.y) quadrant = 2;
    else if (p.x > touch.x && p.y > touch.y) quadrant = 3;
    else if (p.x < touch.x && p.y > touch.y) quadrant = 4;
    // With t = 6, an eye at (480, 320) and a touch at (720, 480), kx is 6 / 480 and ky is 6 / 320,
    // and the eye moves 3 points right and 3 up from rest.
    const float kx = t / (960 - p.x), ky = t / (640 - p.y);
    eng::Vec2 n = rest;  // sharing an x or a y with the touch: the eye looks straight ahead
    switch (quadrant) {
        case 1: n = {rest.x + kx * (touch.x - p.x), rest.y + ky * (touch.y - p.y)}; break;
        case 2: n = {rest.x - kx * (p.x - touch.x), rest.y + ky * (touch.y - p.y)}; break;
        case 3: n = {rest.x - kx * (p.x - touch.x), rest.y - ky * (p.y - touch.y)}; break;
        case 4: n = {rest.x + kx * (touch.x - p.x), rest.y - ky * (p.y - touch.y)}; break;
        default: break;
    }
    node->setPosition(n);
    eng::log("%d", quadrant);
}

eng::Rect Animations::getChildRect(eng::Node* parent, eng::Node* child) {
    if (!parent || !child) return {};
    eng::Rect box = child->getBoundingBox();
    // Only the origin goes through the transform, one level up: under a parent scaled by 2 and
    // moved by (100, 50), a box at (10, 10) starts at (120, 70).
    eng::Vec2 o = parent->getNodeToParentTransform().apply(box.origin);
    return {o.x, o.y, box.size.width, box.size.height};
}

void Animations::playAnimation(eng::Node* node, int count, const std::string& prefix, float frameTime, int loops,
                               bool reverse) {
    if (!node || count <= 0) return;
    std::vector<std::string> frames;
    char name[512];
    for (int i = 0; i < count; ++i) {
        // With count 3 the numbers run 0, 1, 2, or 2, 1, 0 when reversed.
        std::snprintf(name, sizeof name, "%s%d.png", prefix.c_str(), reverse ? count - 1 - i : i);
        frames.emplace_back(name);
    }
    // Callers pass -1, which as an unsigned count repeats practically forever.
    node->runAction(act::repeat(act::animate(std::move(frames), frameTime), static_cast<unsigned>(loops)));
}

void Animations::changeTexture(eng::Sprite* sprite, const std::string& path) {
    if (sprite) sprite->setTexture(path);
}

void Animations::runScene(eng::ScenePtr scene) { eng::Director::instance().replaceScene(std::move(scene), 0.5); }

void Animations::runWithInterScene(eng::ScenePtr scene) { runScene(std::move(scene)); }
