#pragma once
// Plays the game's own screens on the game data the build made (touches, paths and
// the trace from ScreenPlay): a screen started as the first scene, its layer, and the
// screen class running now.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/Director.h"
#include "support/ScreenPlay.h"

class ScreenFixture : public testing_support::ScreenPlay {
protected:
    /// Runs a new scene of the screen as the first scene (entered at once) and
    /// returns its layer.
    template <class L>
    L* start(eng::ScenePtr scene) {
        EXPECT_TRUE(scene) << "the screen could not be made";
        if (!scene) return nullptr;
        eng::Director::instance().runWithScene(scene);
        return layer<L>();
    }

    /// The running screen's layer, when it is an L.
    template <class L>
    static L* layer() {
        auto* scene = eng::Director::instance().getRunningScene();
        if (!scene || scene->getChildren().empty()) return nullptr;
        return dynamic_cast<L*>(scene->getChildren().front().get());
    }

    static std::string runningScreen() {
        auto* scene = eng::Director::instance().getRunningScene();
        return scene ? scene->mainLayerName() : "";
    }
};
