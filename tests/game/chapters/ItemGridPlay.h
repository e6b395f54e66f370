#pragma once
// Plays the makeup or the dress-up scene in-process on the real game data: touches go
// through the event dispatcher one frame a step, time passes in whole frames, nodes
// are found by name like the host's @PATH, and the grid's unnamed thumbnails by the
// picture they show.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/base/Trace.h"
#include "engine/events/EventDispatcher.h"
#include "engine/io/SettingsStore.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Director.h"
#include "engine/platform/ScreenCapture.h"
#include "game/app/SettingsKeys.h"
#include "support/EngineFixture.h"

namespace testing_support {

class ItemGridPlay : public EngineFixture {
protected:
    using Fields = std::vector<std::pair<std::string, std::string>>;

    void SetUp() override {
        EngineFixture::SetUp();
        useGameData();
        eng::ScreenCapture::instance().setBackend(nullptr);
        auto& store = eng::SettingsStore::instance();
        store.setBool(key::soundState, true);
        store.setBool(key::effectState, true);
    }

    /// Runs a fresh scene; its entering fade is over at once.
    void start(eng::ScenePtr scene) {
        eng::Trace::instance().clear();
        eng::Director::instance().runWithScene(std::move(scene));
        frames(1);
    }
    /// Opens the touch gate whoever closed it (the exit panel shuts it for its first seconds).
    static void openGate() { eng::SettingsStore::instance().setBool(key::touchState, true); }

    /// Names separated by '/', each searched depth-first below the one before.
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
    /// The thumbnail of the grid showing this picture.
    static eng::Sprite* thumbnail(const std::string& picture) {
        eng::Node* grid = node("grid");
        if (!grid) return nullptr;
        for (auto& child : grid->getChildren())
            if (auto* s = dynamic_cast<eng::Sprite*>(child.get()); s && s->getTextureName() == picture) return s;
        return nullptr;
    }
    static eng::Vec2 centre(eng::Node* n) {
        if (!n) {
            ADD_FAILURE() << "no such node";
            return {};
        }
        eng::Size s = n->getContentSize();
        eng::Rect box = n->getNodeToWorldTransform().applyRect(eng::Rect(0, 0, s.width, s.height));
        return {box.midX(), box.midY()};
    }

    void tap(eng::Vec2 p) {
        eng::EventDispatcher::instance().touchBegan(0, p);
        frames(1);
        eng::EventDispatcher::instance().touchEnded(0, p);
        frames(1);
    }
    void tap(const std::string& path) { tap(centre(node(path))); }
    void tapThumbnail(const std::string& picture) { tap(centre(thumbnail(picture))); }

    static std::size_t mark() { return eng::Trace::instance().events().size(); }
    static int countSince(std::size_t from, const std::string& type, const Fields& match = {}) {
        int n = 0;
        auto& trace = eng::Trace::instance();
        for (std::size_t i = trace.find(type, match, from); i != eng::Trace::npos; i = trace.find(type, match, i + 1)) ++n;
        return n;
    }
    static int effectsSince(std::size_t from, const std::string& path) {
        return countSince(from, "effect", {{"path", path}});
    }
    /// The pictures of the thumbnails on show, in slot order.
    static std::vector<std::string> shownThumbnails() {
        std::vector<std::string> shown;
        if (eng::Node* grid = node("grid"))
            for (auto& child : grid->getChildren())
                if (auto* s = dynamic_cast<eng::Sprite*>(child.get()); s && s->isVisible() && child->getName().empty())
                    shown.push_back(s->getTextureName());
        return shown;
    }
};

}  // namespace testing_support
