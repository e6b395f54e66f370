#pragma once
// Plays a story scene in-process on the real game data the way a player would (the
// shared screen fixture's touches, paths and trace), with what the chapters add: a
// fresh scene of a class, its layer, a finger held down, waits for a hint or a voice,
// and looks at where a node stands and how it is drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Trace.h"
#include "engine/io/SettingsStore.h"
#include "engine/platform/Director.h"
#include "game/settings/SettingsKeys.h"
#include "support/ScreenPlay.h"

namespace testing_support {

class ScenePlay : public ScreenPlay {
protected:
    /// A fresh scene from `make` and a fresh trace, with sound and effects on so that
    /// every sound is in the trace whatever the scene before it did.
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

    /// Down on `path`, held `s` seconds, up.
    void hold(const std::string& path, double s) {
        const eng::Vec2 p = centre(path);
        down(p);
        seconds(s - 1.0 / 30);
        up(p);
    }

    bool waitForAnim(const std::string& file, const std::string& anim, double seconds) {
        return waitFor("timeline", {{"file", file}, {"anim", anim}}, seconds, mark());
    }
    bool waitForEffect(const std::string& path, double seconds) {
        return waitFor("effect", {{"path", path}}, seconds, mark());
    }

    /// A tap on the path's centre; answers the game time of the press.
    double tapAt(const std::string& path) {
        const eng::Vec2 p = centre(path);
        const double t = eng::Trace::instance().now();
        tap(p);
        return t;
    }

    /// Frames pass for up to `seconds`; while the story popup "scenePopUp1" is in (at
    /// its place, (187.1, 263.54)) exactly `texts` of its "text…" children show. Answers
    /// how many frames it was in.
    int expectPopupTexts(const std::vector<std::string>& texts, double seconds) {
        eng::Node* popup = node("scenePopUp1");
        if (!popup) {
            ADD_FAILURE() << "no story popup";
            return 0;
        }
        int in = 0;
        for (int f = 0; f < static_cast<int>(seconds * 30); ++f) {
            frames(1);
            if (std::fabs(popup->getPosition().y - 263.54f) > 0.01f) continue;
            ++in;
            std::vector<std::string> shown;
            for (auto& c : popup->getChildren())
                if (c->getName().rfind("text", 0) == 0 && c->isVisible()) shown.push_back(c->getName());
            if (shown != texts) {
                ADD_FAILURE() << "after " << f << " frames the popup shows " << ::testing::PrintToString(shown);
                return in;
            }
        }
        return in;
    }

    static bool visible(const std::string& path) {
        eng::Node* n = node(path);
        if (!n) ADD_FAILURE() << "no node @" << path;
        return n && n->isVisible();
    }
    static int opacity(const std::string& path) {
        eng::Node* n = node(path);
        if (!n) ADD_FAILURE() << "no node @" << path;
        return n ? n->getOpacity() : -1;
    }
    /// Positions compared to within a twentieth of a point, the precision of the scene files.
    static ::testing::AssertionResult near(eng::Vec2 got, eng::Vec2 want, float tolerance = 0.05f) {
        if (std::fabs(got.x - want.x) <= tolerance && std::fabs(got.y - want.y) <= tolerance)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "(" << got.x << ", " << got.y << ") is not (" << want.x << ", "
                                             << want.y << ")";
    }
};

}  // namespace testing_support
