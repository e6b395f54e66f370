#pragma once
// Plays the sleeping scene in-process on the real game data, the way a player would
// (touches, frames, paths and waits from ScenePlay). `playUpTo` takes a fresh scene to any step of
// the chapter by playing the steps before it, waiting each time for the hint that
// announces the next one.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/chapters/GamePlaySceneFirst.h"
#include "game/chapters/ScenePlay.h"

namespace testing_support {

class SleepingScenePlay : public ScenePlay {
protected:
    /// The steps of the chapter, each named after what the scene waits for.
    enum class Stage {
        Intro,           // just entered
        FirstBlanket,    // the hand shows the first blanket
        FirstGirl,       // girl 1 stands by the beds
        SecondBlanket,   // girl 1 is in bed
        SecondGirl,      // girl 2 stands by the beds
        PatternButton,   // girl 2 is in bed, "btn2" pulses
        PatternPanel,    // the pattern panel is in
        PuzzleButton,    // the panel is closed, "btn3" pulses
        Puzzle,          // the puzzle is in, piece 1 may be picked up
        StickButton,     // the fairy is here, "btn4" pulses
        Stick,           // the stick panel is in, part 1 may be picked up
        ColourButton,    // the hair is long, "btn5" pulses
        ColourPanel,     // the colour panel is in
        StylePanel,      // a colour is chosen, the style panel is in
        Painting,        // a style is chosen, the brush bobs
        LevelUp,         // the painting is done and the popup answers
    };

    void SetUp() override {
        ScenePlay::SetUp();
        start();
    }

    using ScenePlay::start;
    /// A fresh scene 1.
    void start() { start(&GamePlaySceneFirst::createScene); }

    // -- the chapter ---------------------------------------------------------------------
    static constexpr const char* kScene = "gamePlayScene1.csb";

    /// Plays a fresh scene up to `stage`; the colour and style chosen on the way are given.
    void playUpTo(Stage stage, int colour = 2, int style = 1) {
        for (int s = static_cast<int>(Stage::Intro); s < static_cast<int>(stage); ++s)
            if (!playStep(static_cast<Stage>(s), colour, style)) return;
    }

    /// Plays the step that leaves `from`; false (and a failure) when the next hint never came.
    bool playStep(Stage from, int colour, int style) {
        switch (from) {
            case Stage::Intro:
                return waitForAnim(kScene, "handAnim", 12);
            case Stage::FirstBlanket:
                drag("workingBlanket", "blanket0");
                return waitForAnim(kScene, "girlHandAnim", 5);
            case Stage::FirstGirl:
                tap("girl1");
                return waitForAnim(kScene, "hand2Anim", 2);
            case Stage::SecondBlanket:
                drag("workingBlanket2", "blanket1");
                return waitForAnim(kScene, "girlHand2Anim", 5);
            case Stage::SecondGirl:
                tap("girl2");
                return waitForAnim(kScene, "btn2Anim", 2);
            case Stage::PatternButton:
                tap("btn2");
                seconds(0.7);
                return true;
            case Stage::PatternPanel:
                tap("grid/crossBtn");
                return waitForAnim(kScene, "btn3Anim", 2);
            case Stage::PuzzleButton:
                tap("btn3");
                return waitForAnim("fairyPuzzle.csb", "btn1Anim", 2);
            case Stage::Puzzle:
                for (int n = 1; n <= 4; ++n) {
                    drag("fairyPuzzle/b" + std::to_string(n), "fairyPuzzle/" + std::to_string(n));
                    bool hinted = n < 4 ? waitForAnim("fairyPuzzle.csb", "btn" + std::to_string(n + 1) + "Anim", 2)
                                        : waitForAnim(kScene, "btn4Anim", 10);
                    if (!hinted) return false;
                }
                return true;
            case Stage::StickButton:
                tap("btn4");
                return waitForAnim("magicStick.csb", "btn1Anim", 2);
            case Stage::Stick:
                for (int n = 1; n <= 4; ++n) {
                    drag("magicStick/b" + std::to_string(n), "magicStick/star");
                    bool hinted = n < 4 ? waitForAnim("magicStick.csb", "btn" + std::to_string(n + 1) + "Anim", 3)
                                        : waitForAnim(kScene, "btn5Anim", 12);
                    if (!hinted) return false;
                }
                return true;
            case Stage::ColourButton:
                tap("btn5");
                seconds(0.7);
                return true;
            case Stage::ColourPanel:
                tap("colorGrid/" + std::to_string(colour));
                seconds(0.7);
                return true;
            case Stage::StylePanel:
                tap("styleGrid/" + std::to_string(style));
                seconds(0.7);
                return true;
            case Stage::Painting: {
                down(centre("redBrush"));
                const eng::Vec2 girl = centre("girl1Style");
                for (int i = 0; i < 231; ++i) move(girl + eng::Vec2(static_cast<float>(i % 2), 0));
                up(girl);
                if (!waitForAnim("levelUpMenu.csb", "enter", 3)) return false;
                frames(2);  // the popup answers from its second frame
                return true;
            }
            case Stage::LevelUp:
                return true;
        }
        return false;
    }
};

}  // namespace testing_support
