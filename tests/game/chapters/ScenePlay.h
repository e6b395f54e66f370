#pragma once
// Plays a story scene in-process on the real game data, the way a player would:
// touches go through the event dispatcher, time passes in whole frames, and nodes are
// found by name like the host's @PATH.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Trace.h"
#include "engine/events/EventDispatcher.h"
#include "engine/io/SettingsStore.h"
#include "engine/platform/Director.h"
#include "engine/platform/ScreenCapture.h"
#include "game/app/SettingsKeys.h"
#include "support/EngineFixture.h"

namespace testing_support {

class ScenePlay : public EngineFixture {
protected:
    using Fields = std::vector<std::pair<std::string, std::string>>;

    void SetUp() override {
        EngineFixture::SetUp();
        useGameData();
        eng::ScreenCapture::instance().setBackend(nullptr);
    }

    /// A fresh scene from `make`, with sound and effects on so that every sound is in the trace.
    void start(const std::function<eng::ScenePtr()>& make) {
        eng::Director::instance().reset();
        eng::Trace::instance().clear();
        auto& store = eng::SettingsStore::instance();
        store.setBool(key::soundState, true);
        store.setBool(key::effectState, true);
        eng::Director::instance().runWithScene(make());
    }
    /// The main layer of the running scene.
    template <class L>
    static L* layer() {
        eng::Node* scene = eng::Director::instance().getRunningScene();
        if (!scene || scene->getChildren().empty()) return nullptr;
        return dynamic_cast<L*>(scene->getChildren().front().get());
    }

    /// Names separated by '/', each searched depth-first below the one before, from the running scene.
    static eng::Node* node(const std::string& path) {
        eng::Node* n = eng::Director::instance().getRunningScene();
        std::size_t begin = 0;
        while (n && begin <= path.size()) {
            std::size_t end = path.find('/', begin);
            if (end == std::string::npos) end = path.size();
            n = n->findDescendant(path.substr(begin, end - begin));
            begin = end + 1;
        }
        return n;
    }
    /// The centre of the node's box on the screen.
    static eng::Vec2 centre(const std::string& path) {
        eng::Node* n = node(path);
        if (!n) {
            ADD_FAILURE() << "no node @" << path;
            return {};
        }
        eng::Size s = n->getContentSize();
        eng::Rect box = n->getNodeToWorldTransform().applyRect(eng::Rect(0, 0, s.width, s.height));
        return {box.midX(), box.midY()};
    }

    // -- one finger, one frame a step ------------------------------------------------
    void down(eng::Vec2 p) {
        eng::EventDispatcher::instance().touchBegan(0, p);
        frames(1);
    }
    void move(eng::Vec2 p) {
        eng::EventDispatcher::instance().touchMoved(0, p);
        frames(1);
    }
    void up(eng::Vec2 p) {
        eng::EventDispatcher::instance().touchEnded(0, p);
        frames(1);
    }
    void tap(eng::Vec2 p) {
        down(p);
        up(p);
    }
    void tap(const std::string& path) { tap(centre(path)); }
    /// Down on `path`, held `s` seconds, up.
    void hold(const std::string& path, double s) {
        const eng::Vec2 p = centre(path);
        down(p);
        seconds(s - 1.0 / 30);
        up(p);
    }

    // -- the trace -----------------------------------------------------------------------
    static std::size_t mark() { return eng::Trace::instance().events().size(); }
    static std::size_t find(const std::string& type, const Fields& match, std::size_t from = 0) {
        return eng::Trace::instance().find(type, match, from);
    }
    static int countSince(std::size_t from, const std::string& type, const Fields& match = {}) {
        int n = 0;
        for (std::size_t i = find(type, match, from); i != eng::Trace::npos; i = find(type, match, i + 1)) ++n;
        return n;
    }
    static int effectsSince(std::size_t from, const std::string& path) {
        return countSince(from, "effect", {{"path", path}});
    }
    /// Steps frames until the event is recorded (looking from `from`), at most `seconds` long.
    bool waitFor(const std::string& type, const Fields& match, double seconds, std::size_t from) {
        for (int i = 0; i <= static_cast<int>(seconds * 30); ++i) {
            if (find(type, match, from) != eng::Trace::npos) return true;
            frames(1);
        }
        ADD_FAILURE() << "no " << type << " event within " << seconds << " s";
        return false;
    }
    bool waitForAnim(const std::string& file, const std::string& anim, double seconds) {
        return waitFor("timeline", {{"file", file}, {"anim", anim}}, seconds, mark());
    }
    bool waitForEffect(const std::string& path, double seconds) {
        return waitFor("effect", {{"path", path}}, seconds, mark());
    }
};

}  // namespace testing_support
