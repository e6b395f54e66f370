#pragma once
// Plays a story scene in-process on the real game data the way a player would (the
// shared screen fixture's touches, paths and trace), with what the chapters add: a
// fresh scene of a class, its layer, a finger held down, waits for a hint or a voice.
#include <functional>
#include <string>

#include "engine/base/Trace.h"
#include "engine/platform/Director.h"
#include "engine/platform/ScreenCapture.h"
#include "support/ScreenPlay.h"

namespace testing_support {

class ScenePlay : public ScreenPlay {
protected:
    void SetUp() override {
        ScreenPlay::SetUp();
        eng::ScreenCapture::instance().setBackend(nullptr);  // a capture fails here
    }

    /// A fresh scene from `make`.
    void start(const std::function<eng::ScenePtr()>& make) {
        eng::Director::instance().reset();
        eng::Trace::instance().clear();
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
};

}  // namespace testing_support
