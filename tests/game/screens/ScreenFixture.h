#pragma once
// Plays the game's own screens on the game data the build made: touches where a node
// is drawn, the screen class running now, and game time in frames.
#include <gtest/gtest.h>

#include <string>

#include "engine/events/EventDispatcher.h"
#include "engine/io/SettingsStore.h"
#include "engine/io/WebClient.h"
#include "engine/platform/Director.h"
#include "support/EngineFixture.h"

class ScreenFixture : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        useGameData();
        // As every launch leaves them: sound and effects on, the touch gate open.
        auto& store = eng::SettingsStore::instance();
        store.setBool("soundState", true);
        store.setBool("effectState", true);
        store.setBool("touchState", true);
        eng::WebClient::instance().reset();
    }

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

    /// The middle of the node as drawn, in design points.
    static eng::Vec2 centreOf(const eng::Node* node) {
        const eng::Size s = node->getContentSize();
        const eng::Rect box = node->getNodeToWorldTransform().applyRect(eng::Rect(0, 0, s.width, s.height));
        return {box.midX(), box.midY()};
    }

    static void tap(eng::Vec2 p) {
        auto& events = eng::EventDispatcher::instance();
        events.touchBegan(0, p);
        events.touchEnded(0, p);
    }
    static void tap(const eng::Node* node) { tap(centreOf(node)); }

    /// Game time of the first event of that type (and field) after `from`, or -1.
    static double timeOf(const std::string& type, const std::string& key = "", const std::string& value = "",
                         std::size_t from = 0) {
        std::vector<std::pair<std::string, std::string>> match;
        if (!key.empty()) match.emplace_back(key, value);
        auto i = eng::Trace::instance().find(type, match, from);
        return i == eng::Trace::npos ? -1 : eng::Trace::instance().events()[i].t;
    }
};
