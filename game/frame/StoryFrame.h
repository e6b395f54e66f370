#pragma once
// The frame every story scene shares: the HUD (home, next and capture buttons), the
// sound button, the completion burst and the touch sparkle, the idle expression
// sounds, the fade sprite, the touch prologue, the screen capture with its flying
// thumbnail, and the hand-over to the level-up popup. A scene owns one and calls it
// at the fixed points of its creation, entry and touches; everything the frame makes
// is a node of the scene's layer and dies with it.
#include <functional>
#include <string>

#include "engine/actions/Timeline.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/frame/FrameValues.h"

class loadAd;

class StoryFrame {
public:
    /// The scene's touch handlers, called after the frame's own part.
    struct Handlers {
        std::function<bool(eng::Touch&)> began;
        std::function<void(eng::Touch&)> moved;
        std::function<void(eng::Touch&)> ended;  ///< also for cancelled touches
    };

    StoryFrame(loadAd* layer, const FrameValues& values);

    // -- creation ---------------------------------------------------------------
    /// Empties the picture cache and writes "currScene". The scene writes its own keys next.
    void beginCreation();
    /// The world, the listeners, the HUD sprites, the sound button, the particle
    /// systems and the main node with its timeline from the scene's main file.
    /// Free play, which has no entering step, gets everything placed here: HUD and
    /// particles, the fade sprite, the exit panel and the running main node.
    void build(eng::PhysicsWorld* world, Handlers handlers);
    /// Handlers for a scene that has no activities of its own yet: the prologue and
    /// the sparkle only.
    Handlers frameOnlyHandlers();
    /// Keeps the world and puts an edge box the size of the visible area in it.
    void setPhyWorld(eng::PhysicsWorld* world);

    // -- entry --------------------------------------------------------------------
    /// HUD placed, overlay shown, idle expressions started, particles and main node in place.
    void enter();
    /// The fade sprite and the exit panel, after the scene's own set-up.
    void finishEntry();

    // -- touches --------------------------------------------------------------------
    /// What the frame's part of a touch began decided.
    struct TouchStart {
        enum class What {
            refused,  ///< the touch gate is closed: the touch is not claimed
            left,     ///< home or next took the touch: the scene is leaving
            goOn,     ///< the scene's own checks come next
        };
        What what = What::refused;
        eng::Vec2 at;  ///< the touch in the layer's space (also when it left)

        bool goOn() const { return what == What::goOn; }
        /// The touch-began handler's answer: false only when the touch was refused.
        bool claimed() const { return what != What::refused; }
    };
    /// The first part of every touch began. Scenes whose eyes follow the finger pass
    /// `eyes`: it gets the location before the buttons are tested, so the eyes move even
    /// on the touch that leaves. Typical use:
    ///     const auto start = frame.prologue(touch);
    ///     if (!start.goOn()) return start.claimed();
    TouchStart prologue(eng::Touch& touch, const std::function<void(eng::Vec2)>& eyes = {});
    /// The sparkle follows the finger (scenes that have it).
    void sparkleMoved(eng::Vec2 location);
    void sparkleEnded();

    // -- shared effects -------------------------------------------------------------
    /// "sounds/completion.mp3" and a restart of the explosion.
    void completionBurst();
    /// The level-up popup over the scene (the chapters it ends).
    void chapterEnd(int level);

    // -- capture ----------------------------------------------------------------------
    void onScreenShot2(bool succeeded, const std::string& path);
    void onScreenShot(bool succeeded, const std::string& path);
    /// A chapter its capture ends does something else with it.
    void setCaptureHandler(std::function<void(bool, const std::string&)> h) { captureHandler_ = std::move(h); }
    /// Called just before capturing (scene 10 hides its overlays).
    void setBeforeCapture(std::function<void()> h) { beforeCapture_ = std::move(h); }
    /// Takes every listener of the screen out and keeps it (scene 10 removes them all
    /// before its capture): the scene's touches, the accelerometer, the exit panel's key.
    void holdListeners();
    /// Registers again everything `holdListeners` took: the capture failed and the
    /// scene goes on.
    void giveListenersBack();

    eng::Node* root() const { return root_; }
    const eng::TimelinePtr& timeline() const { return timeline_; }
    eng::Sprite* homeButton() const { return home_; }
    eng::Sprite* nextButton() const { return next_; }
    eng::Sprite* captureButton() const { return capture_; }
    eng::ParticleSystem* explosion() const { return explosion_; }
    eng::ParticleSystem* sparkle() const { return sparkle_; }
    eng::PhysicsWorld* world() const { return world_; }
    const FrameValues& values() const { return values_; }
    int expressionNumber() const { return expression_; }

private:
    void buildStage();
    void addFadeAndExitPanel();
    void placeButtons(int z);
    void leave(const std::function<eng::ScenePtr()>& make);
    void capture();
    void flyThumbnail(const std::string& path);

    loadAd* layer_;
    const FrameValues& values_;
    eng::PhysicsWorld* world_ = nullptr;
    // Children of the layer (it owns them); kept as plain handles for the scene's life.
    eng::Sprite* home_ = nullptr;
    eng::Sprite* next_ = nullptr;
    eng::Sprite* capture_ = nullptr;
    eng::ParticleSystem* explosion_ = nullptr;
    eng::ParticleSystem* sparkle_ = nullptr;
    eng::Node* root_ = nullptr;
    eng::Sprite* fade_ = nullptr;
    eng::TimelinePtr timeline_;
    // Made at creation, added on entry: the frame holds them until then.
    eng::NodePtr pendingHome_, pendingNext_, pendingCapture_, pendingExplosion_, pendingSparkle_, pendingRoot_;
    int expression_ = 0;
    std::function<void(bool, const std::string&)> captureHandler_;
    std::function<void()> beforeCapture_;
    eng::EventDispatcher::KeptListeners heldListeners_;
};
