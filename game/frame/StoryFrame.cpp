/*
 * Makes the shared parts of a story scene in two phases: `build` creates the sprites, particles
 * and main node and parks them in pending pointers, and `enter` hands them to the layer. With
 * `freePlay` set, `build` does the placing as well. After that each touch passes through
 * `prologue`, which refuses it, leaves for another scene, or lets the scene go on, perhaps
 * starting a capture on the way. The plain node pointers are set only in `build`, so entry,
 * touches and captures all need it to have run.
 */
#include "game/frame/StoryFrame.h"

#include <cstdlib>

#include "engine/actions/Actions.h"
#include "engine/events/EventDispatcher.h"
#include "engine/io/CSLoader.h"
#include "engine/io/SettingsStore.h"
#include "engine/io/TextureCache.h"
#include "engine/platform/Director.h"
#include "engine/platform/ScreenCapture.h"
#include "game/base/loadAd.h"
#include "game/frame/StoryExits.h"
#include "game/panels/exitMenu.h"
#include "game/settings/SettingsKeys.h"

namespace act = eng::act;
using eng::Vec2;

// Each capture is written under this one name, so a texture cached from an earlier capture would
// show the old picture.
static constexpr const char* kCaptureFile = "GalleryImageName.png";

// What the frame makes at creation waits in `pending` until entry adds it to the layer.
template <class T>
static T* keepUntilEntry(std::shared_ptr<T> node, eng::NodePtr& pending) {
    // The raw pointer is read before the move empties `node`; from then on `pending` keeps the
    // object alive.
    T* raw = node.get();
    pending = std::move(node);
    return raw;
}

// `values_` is a reference, so the caller's FrameValues must outlive the frame.
StoryFrame::StoryFrame(loadAd* layer, const FrameValues& values) : layer_(layer), values_(values) {}

// Belongs before `build`, since emptying the cache later would drop the pictures `build` has just
// loaded.
void StoryFrame::beginCreation() {
    eng::TextureCache::instance().removeAllTextures();
    eng::SettingsStore::instance().setInt(key::currScene, values_.currScene);
}

void StoryFrame::setPhyWorld(eng::PhysicsWorld* world) {
    world_ = world;
    // A null world is accepted: it is stored, no edge box is made, and `build` then skips its
    // contact listener.
    if (!world_) return;
    auto size = eng::Director::instance().getVisibleSize();
    auto edge = eng::Node::create();
    edge->setPosition(size.width / 2, size.height / 2);
    world_->addEdgeBox(edge.get(), size, 3);
    layer_->addChild(edge);
}

void StoryFrame::build(eng::PhysicsWorld* world, Handlers handlers) {
    auto& events = eng::EventDispatcher::instance();
    if (values_.physics) {
        setPhyWorld(world);
        if (world_)
            world_->addContactListener({[] { return false; }, [] { return false; }, [] {}});
        events.addAccel({[](const eng::Acceleration&) {}}, layer_);
    }
    eng::TouchListener touch;
    touch.swallow = true;
    touch.onBegan = handlers.began;
    touch.onMoved = handlers.moved;
    touch.onEnded = handlers.ended;
    touch.onCancelled = handlers.ended;  // a cancelled touch is an ended one
    events.addTouch(std::move(touch), layer_);

    home_ = keepUntilEntry(eng::Sprite::create("home.png"), pendingHome_);
    capture_ = keepUntilEntry(eng::Sprite::create("capture.png"), pendingCapture_);
    // Without a next scene `next_` stays null, which is why its later uses test it first.
    if (values_.hasNext) next_ = keepUntilEntry(eng::Sprite::create("next_btn.png"), pendingNext_);
    layer_->addSoundButton(values_.sound, layer_);
    explosion_ = keepUntilEntry(eng::ParticleSystem::create("particles/explosion.plist"), pendingExplosion_);
    sparkle_ = keepUntilEntry(eng::ParticleSystem::create("particles/tinyExp.plist"), pendingSparkle_);
    const std::string mainFile = "gamePlayScene" + std::to_string(values_.scene) + ".csb";
    root_ = keepUntilEntry(eng::CSLoader::createNode(mainFile), pendingRoot_);
    timeline_ = eng::CSLoader::createTimeline(mainFile);

    // Has to come last, because placing needs every pending node and the timeline made above.
    if (values_.freePlay) buildStage();
}

// Free play has no entering step: everything is in place once they are made.
void StoryFrame::buildStage() {
    placeButtons(2);
    layer_->loadInterAd(layer_, layer_, nullptr);
    explosion_->setPosition(480, 320);
    sparkle_->setPosition(480, 320);
    layer_->addChild(std::move(pendingExplosion_), 6);
    layer_->addChild(std::move(pendingSparkle_), 6);
    explosion_->stopSystem();
    sparkle_->stopSystem();
    addFadeAndExitPanel();
    root_->setAnchorPoint({0.5f, 0.5f});
    root_->setPosition(480, 320);
    layer_->addChild(std::move(pendingRoot_), 0);
    root_->runAction(timeline_);  // running, not paused at a frame
}

// The lambdas capture the frame itself, so it must live as long as the listener that holds them. A
// touch that presses home or next still counts as claimed.
StoryFrame::Handlers StoryFrame::frameOnlyHandlers() {
    return {[this](eng::Touch& t) { return prologue(t).claimed(); },
            [this](eng::Touch& t) { sparkleMoved(layer_->convertToNodeSpace(t.getLocation())); },
            [this](eng::Touch&) { sparkleEnded(); }};
}

// The pending pointers act as guards, so a button is added only while it still waits here. Free
// play passes z 2 and `enter` passes 1.
void StoryFrame::placeButtons(int z) {
    if (pendingHome_) {
        home_->setPosition(values_.home);
        layer_->addChild(std::move(pendingHome_), z);
    }
    if (pendingNext_) {
        next_->setPosition(values_.next);
        next_->setScale(1);
        layer_->addChild(std::move(pendingNext_), z);
    }
    // Scenes 1-4 make the capture sprite but never show it.
    if (pendingCapture_ && values_.hasCapture) {
        capture_->setPosition(values_.capture);
        layer_->addChild(std::move(pendingCapture_), z);
    }
}

void StoryFrame::enter() {
    if (!values_.freePlay) {
        placeButtons(1);
        layer_->loadInterAd(layer_, layer_, nullptr);
    }
    // One round lasts 12 s: a number from 0 to 12 is drawn, its sound plays 2 s later, and 10 s
    // pass before the next draw. Sounds therefore come at about 2, 14 and 26 s, and
    // `expressionNumber` already gives the new number before it is heard.
    layer_->runAction(act::forever(act::sequence({
        act::call([this] { expression_ = static_cast<int>(lrand48() % 13); }),
        act::wait(2),
        act::call([this] { layer_->playEffect("expressions/" + std::to_string(expression_) + ".mp3"); }),
        act::wait(10),
    })));
    explosion_->setPosition(480, 320);
    sparkle_->setPosition(480, 320);
    if (pendingExplosion_) layer_->addChild(std::move(pendingExplosion_), 5);
    if (pendingSparkle_) layer_->addChild(std::move(pendingSparkle_), 6);
    // Both systems stay quiet from here until `resetSystem`: the explosion waits for
    // `completionBurst`, the sparkle for a touch.
    explosion_->stopSystem();
    sparkle_->stopSystem();
    root_->setPosition(480, 320);
    root_->setAnchorPoint({0.5f, 0.5f});
    if (pendingRoot_) layer_->addChild(std::move(pendingRoot_), 0);
    root_->runAction(timeline_);
    // The timeline is attached to the root first and only then held at frame 0, where it waits to
    // be played.
    timeline_->gotoFrameAndPause(0);
}

// In free play `buildStage` has already added both, so this is for the other scenes; a call there
// would add a second pair.
void StoryFrame::finishEntry() { addFadeAndExitPanel(); }

void StoryFrame::addFadeAndExitPanel() {
    auto fade = eng::Sprite::create("black.png");
    fade->setAnchorPoint({0, 0});
    fade->setScale(9.8f, 10);
    fade->setPosition(0, 640);  // just above the visible area
    fade_ = fade.get();
    layer_->addChild(fade, 20);
    // At z 100 the panel lies over the fade at 20 and over the buttons and particles, which use 6
    // or less.
    layer_->addChild(exitMenu::createExitMenu(nullptr, layer_), 100);
}

// Takes a function rather than a finished scene so that the making can be delayed until the old
// listeners are removed.
void StoryFrame::leave(const std::function<eng::ScenePtr()>& make) {
    // The next screen registers its own listeners while it is made, so it is made
    // only once this screen's are gone.
    eng::EventDispatcher::instance().removeAllListeners();
    if (values_.freePlay)
        layer_->runScene(make());
    else
        layer_->runWithInterScene(make());
}

// The order is fixed: touch gate, eyes, leaving buttons, capture, sparkle. A tap on the capture
// button does not end the touch; the result is still `goOn`, so the scene's own checks see the
// same point.
StoryFrame::TouchStart StoryFrame::prologue(eng::Touch& touch, const std::function<void(Vec2)>& eyes) {
    if (!layer_->isSceneTouchEnable()) return {};
    const Vec2 location = layer_->convertToNodeSpace(touch.getLocation());
    if (eyes) eyes(location);

    // A button that was made but not yet placed has no parent and cannot be hit.
    auto homeHit = [&] { return home_->getParent() && home_->getBoundingBox().containsPoint(location); };
    auto nextHit = [&] { return next_ && next_->getParent() && next_->getBoundingBox().containsPoint(location); };
    auto pressHome = [&] {
        // Outside free play the gate closes against further taps, and stopping the layer's actions
        // ends the endless expression sounds and any other steps it runs.
        if (!values_.freePlay) {
            layer_->disableSceneTouch();
            layer_->stopAllActions();
        }
        // Effects are stopped before the selection sound starts, otherwise it would be cut off
        // too.
        layer_->stopAllEffect();
        layer_->playEffect("sounds/selection.mp3");
        if (values_.homeRestartsMusic) {
            layer_->stopbackGroundMusic();
            layer_->playbackGroundMusic("sounds/bg.mp3");
        }
        leave(&story_exits::map);
    };
    auto pressNext = [&] {
        if (!values_.freePlay) layer_->disableSceneTouch();
        layer_->stopAllEffect();
        if (values_.nextPlaysSelection) layer_->playEffect("sounds/selection.mp3");
        leave([n = values_.scene + 1] { return story_exits::chapter(n); });
    };
    // Free play looks at next before home.
    const TouchStart left{TouchStart::What::left, location};
    if (values_.freePlay && nextHit()) {
        pressNext();
        return left;
    }
    if (homeHit()) {
        pressHome();
        return left;
    }
    // Should the two boxes overlap, home wins here, while in free play next does.
    if (!values_.freePlay && nextHit()) {
        pressNext();
        return left;
    }
    if (values_.hasCapture && capture_->getParent() && capture_->isVisible() &&
        capture_->getBoundingBox().containsPoint(location))
        capture();
    if (!values_.freePlay) {
        sparkle_->setPosition(location);
        sparkle_->resetSystem();
    }
    return {TouchStart::What::goOn, location};
}

void StoryFrame::sparkleMoved(Vec2 location) {
    if (!values_.freePlay) sparkle_->setPosition(location);
}

void StoryFrame::sparkleEnded() {
    if (!values_.freePlay) sparkle_->stopSystem();
}

void StoryFrame::capture() {
    // Both branches block a second capture while this one is pending: a hidden button fails the
    // `isVisible` test in `prologue`, and a closed gate refuses the touch outright.
    // `onScreenShot2` undoes both.
    if (values_.freePlay) {
        capture_->setVisible(false);
    } else {
        layer_->disableSceneTouch();
        layer_->stopAllEffect();
    }
    layer_->playEffect("sounds/camera.mp3");
    if (beforeCapture_) beforeCapture_();
    static_cast<eng::Node*>(layer_)->setScale(1, 1);  // the capture shows the whole screen, without the banner squeeze
    // The callback may come later, so it checks the layer before touching `this`; that relies on
    // the frame living as long as its layer. A handler set by the scene replaces `onScreenShot2`,
    // so reopening the gate and restoring the buttons and scale become its task.
    eng::ScreenCapture::instance().captureScreen(
        [this, alive = eng::NodeHandle<eng::Node>(layer_)](bool ok, const std::string& path) {
            if (!alive.alive()) return;  // the scene left before the picture was written
            if (captureHandler_)
                captureHandler_(ok, path);
            else
                onScreenShot2(ok, path);
        },
        kCaptureFile);
}

// Call `giveListenersBack` before holding again, since a second call overwrites the kept set.
void StoryFrame::holdListeners() { heldListeners_ = eng::EventDispatcher::instance().takeAllListeners(); }

void StoryFrame::giveListenersBack() {
    eng::EventDispatcher::instance().restoreListeners(heldListeners_);
    heldListeners_.clear();
}

// The scene is restored before success is looked at, so play goes on after a failed capture as
// well.
void StoryFrame::onScreenShot2(bool succeeded, const std::string& path) {
    layer_->enableSceneTouch();
    home_->setVisible(true);
    if (next_) next_->setVisible(true);
    capture_->setVisible(true);
    layer_->showSoundBtn();
    layer_->setSceneScale(layer_);
    if (!succeeded) return;
    flyThumbnail(path);
}

void StoryFrame::onScreenShot(bool succeeded, const std::string& path) { onScreenShot2(succeeded, path); }

void StoryFrame::flyThumbnail(const std::string& path) {
    eng::TextureCache::instance().removeTexture(path);  // the file was just written again
    auto thumb = eng::Sprite::create(path);
    eng::Sprite* t = thumb.get();
    t->setPosition(480, 320);
    layer_->addChild(thumb, 5);
    eng::Size pic = t->getContentSize();
    // The scale below divides by both sizes.
    if (pic.width <= 0 || pic.height <= 0) return;
    // Half the screen, in design points whatever the window's pixel size.
    eng::Size screen = eng::Director::instance().getVisibleSize();
    // With a 960-point screen and a picture 1920 wide, 960 / 1920 * 0.5 gives 0.25, so it shows
    // 480 points wide.
    t->setScale(screen.width / pic.width * 0.5f, screen.height / pic.height * 0.5f);
    auto* view = eng::Director::instance().getOpenGLView();
    float viewScaleY = view ? view->getScaleY() : 1.f;
    // The move down takes 0.5 s but the shrinking takes 1 s, and the spawn ends with the longer
    // one. The z order thus drops to 0 about 2.2 s after the start, with the picture already below
    // the screen. The thumbnail runs this itself, so the captured pointer is valid whenever a step
    // runs.
    t->runAction(act::sequence({
        act::wait(1),
        act::spawn({act::cubicIn(act::moveTo(0.5, {480, -130})), act::scaleTo(1, 0.15f / viewScaleY)}),
        act::wait(0.2),
        act::call([t] { t->setLocalZOrder(0); }),
    }));
}

void StoryFrame::completionBurst() {
    layer_->playEffect("sounds/completion.mp3");
    explosion_->resetSystem();
}

// Does nothing in chapters that do not end with the popup.
void StoryFrame::chapterEnd(int level) {
    if (values_.levelUpEndsIt) story_exits::levelUp(layer_, level);
}
