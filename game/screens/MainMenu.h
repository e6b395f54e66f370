#pragma once
// The title screen: the two heroines and the fairy, eyes that follow the finger, the
// first girl's long hair flashing through random colours segment by segment, a sparkle
// under the finger, and the play, more-games and sound buttons. The back key belongs
// to the cross-promotion panel laid over it.
#include <array>

#include "engine/actions/Timeline.h"
#include "engine/events/Touch.h"
#include "engine/nodes/Sprite.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/base/loadAd.h"
#include "game/panels/mainAd.h"

class MainMenu : public loadAd {
public:
    static constexpr int kHairSegments = 16;
    static constexpr const char* kStoreAddress = "market://search?q=pub:Quill+Studio";

    static eng::ScenePtr createScene();
    using eng::Layer::init;  // the layer's own init stays visible: this one calls it first
    bool init(eng::PhysicsWorld* world);
    void onEnter() override;
    void onEnterTransitionDidFinish() override;

    /// Segment k (1 … 16) of the first girl's hair gets a random colour.
    void recolourHair(int k);

    // What the tests look at.
    eng::Node* eye(int i) const { return eyes[i]; }
    eng::Vec2 eyeRest(int i) const { return eyeRests[i]; }
    eng::Node* hairSegment(int k) const { return hair[k - 1]; }
    eng::Node* playButton() const { return playBtn; }
    eng::Node* moreGamesButton() const { return moreGames; }
    eng::ParticleSystem* touchSparkle() const { return sparkle; }

private:
    bool onTouchBegan(eng::Touch& touch);
    void onTouchMoved(eng::Touch& touch);
    void onTouchEnded(eng::Touch& touch);
    void eyesFollow(eng::Vec2 location);
    void leaveForTheMap();

    eng::PhysicsBody* edgeBox = nullptr;
    // Nodes of this layer's tree, alive as long as it is.
    eng::Node* mainNode = nullptr;
    eng::TimelinePtr mainTimeline;
    eng::Node* girl1AndFairy = nullptr;
    eng::TimelinePtr girl1Timeline;
    eng::Node* girl2 = nullptr;
    eng::TimelinePtr girl2Timeline;
    eng::Node* title = nullptr;
    eng::TimelinePtr titleTimeline;
    eng::Node* playBtn = nullptr;
    eng::TimelinePtr playTimeline;
    eng::Node* moreGames = nullptr;
    eng::TimelinePtr moreGamesTimeline;
    std::array<eng::Node*, 3> eyes{};
    std::array<eng::Vec2, 3> eyeRests{};
    std::array<eng::Node*, kHairSegments> hair{};
    eng::ParticleSystem* sparkle = nullptr;
    eng::NodePtr pendingSparkle;  // made at creation, added on entry
    eng::Sprite* fade = nullptr;
    mainAd* promoPanel = nullptr;
};
