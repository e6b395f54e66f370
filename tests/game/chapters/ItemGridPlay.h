#pragma once
// Plays the makeup or the dress-up scene in-process on the real game data, the way
// every screen test does, and finds the grid's unnamed thumbnails by the picture they
// show.
#include <string>
#include <utility>
#include <vector>

#include "engine/nodes/Sprite.h"
#include "engine/platform/Director.h"
#include "engine/platform/ScreenCapture.h"
#include "support/ScreenPlay.h"

namespace testing_support {

class ItemGridPlay : public ScreenPlay {
protected:
    void SetUp() override {
        ScreenPlay::SetUp();
        eng::ScreenCapture::instance().setBackend(nullptr);
    }

    /// Runs a fresh scene; its entering fade is over at once.
    void start(eng::ScenePtr scene) {
        eng::Trace::instance().clear();
        eng::Director::instance().runWithScene(std::move(scene));
        frames(1);
    }
    /// Opens the touch gate whoever closed it (the exit panel shuts it for its first seconds).
    static void openGate() { eng::SettingsStore::instance().setBool("touchState", true); }

    /// The thumbnail of the grid showing this picture.
    static eng::Sprite* thumbnail(const std::string& picture) {
        if (eng::Node* grid = node("grid"))
            for (auto& child : grid->getChildren())
                if (auto* s = dynamic_cast<eng::Sprite*>(child.get()); s && s->getTextureName() == picture) return s;
        ADD_FAILURE() << "no thumbnail " << picture;
        return nullptr;
    }
    void tapThumbnail(const std::string& picture) {
        if (eng::Sprite* s = thumbnail(picture)) tap(s);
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
