#pragma once
// The splash: the maker's animated logo with a burst and a jingle. It starts the
// promotion downloads, resets their caches, and five seconds after it was created
// moves on to the main menu.
#include "engine/actions/Timeline.h"
#include "engine/particles/ParticleSystem.h"
#include "game/base/loadAd.h"

class Splash : public loadAd {
public:
    static eng::ScenePtr createScene();
    bool init() override;
    void onEnterTransitionDidFinish() override;

    /// Starts the change to the main menu, once: a later call does nothing.
    void loadNextScene();

private:
    // Children of this layer; they live as long as it does.
    eng::Node* logo = nullptr;
    eng::TimelinePtr logoTimeline;
    eng::ParticleSystem* burst = nullptr;
    bool leaving = false;
};
