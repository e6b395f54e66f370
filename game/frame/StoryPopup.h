#pragma once
// The story popup "scenePopUp1" telling the chapter's story: it slides down from
// above the screen in 1 s, its voice plays, it stays, and it slides back up in 1 s.
// Then the chapter goes on (`then`, usually the first hint).
//
// Who runs the sequence matters to what can stop it: chapter 1 and chapter 7 run it
// on the layer, chapters 4 and 5 on the popup itself. The moves are always the
// popup's own.
#include <functional>
#include <string>

#include "engine/nodes/Node.h"

class Music;

class StoryPopup {
public:
    static constexpr eng::Vec2 kIn{187.1f, 263.54f};
    static constexpr eng::Vec2 kOut{187.1f, 773};  // above the top edge

    struct Show {
        std::string voice;              ///< played when the popup is in
        double after = 0;               ///< the wait before it slides in
        double stay = 4;                ///< from the voice to the slide out
        std::function<void()> then{};   ///< once it is out again
    };

    /// Runs the whole visit on `runner` (the layer or the popup itself); `sound` plays the
    /// voice and must outlive the sequence (the scene's layer). e.g.
    /// StoryPopup::show(this, scenePopUp1, this, {.voice = sfx::popup, .after = 3, .then = [this] { ready(); }});
    static void show(eng::Node* runner, eng::Node* popup, Music* sound, Show visit);
};
