#pragma once
// Plays the show and party scene in-process up to any of its steps, waiting each time
// for the hint or voice that announces the next one.
#include "engine/nodes/Sprite.h"
#include "game/chapters/GamePlaySceneTenth.h"
#include "game/chapters/ScenePlay.h"

namespace testing_support {

class ShowScenePlay : public ScenePlay {
protected:
    /// The steps of the chapter, each named after what the scene waits for.
    enum class Stage {
        Intro,      // just entered
        Girl1,      // girl 1 answers a tap
        Girl2,      // girl 2 answers a tap
        Player,     // the music player's button pulses
        PianoFirst, // the piano's key answers for the first tune
        PianoSecond,
        Balloons,   // the balloons' button pulses
        Balloon0,   // balloon 0 waits to be pumped
        Balloon1,
        Balloon2,
        Popper,     // the popper's button pulses
        Cake,       // the cake's button pulses
        Knife,      // the knife answers
        Piece,      // a piece may be taken
        End,        // the end screen
    };
    static constexpr const char* kScene = "gamePlayScene10.csb";
    static constexpr const char* kHoldIt = "sounds/show-scene/speaking/hold-it.mp3";

    void SetUp() override {
        ScenePlay::SetUp();
        start(&GamePlaySceneTenth::createScene);
    }
    static GamePlaySceneTenth* scene() { return layer<GamePlaySceneTenth>(); }

    /// Down on the popper's button, into "papperRect", `inside` moves there, up.
    void swing(int inside) {
        const eng::Vec2 from = centre("grid/btn2"), to = centre("papperRect");
        down(from);
        move(to);
        for (int i = 1; i < inside; ++i) move(to + eng::Vec2(static_cast<float>(i % 2), 0));
        up(to);
    }

    void playUpTo(Stage stage) {
        for (int s = static_cast<int>(Stage::Intro); s < static_cast<int>(stage); ++s)
            if (!playStep(static_cast<Stage>(s))) return;
    }

    bool playStep(Stage from) {
        switch (from) {
            case Stage::Intro:
                seconds(3.2);  // the exit panel keeps the gate closed for the first 3 s
                return true;
            case Stage::Girl1:
                tap("girl1");
                seconds(9.1);
                return true;
            case Stage::Girl2:
                tap("girl2");
                return waitForAnim(kScene, "btn0Anim", 11);
            case Stage::Player:
                tap("grid/btn0");
                return waitForAnim("piano.csb", "anim1", 3);
            case Stage::PianoFirst:
                tap("piano/btn");
                return waitForAnim("piano.csb", "anim1", 7);
            case Stage::PianoSecond:
                tap("piano/btn");
                return waitForAnim(kScene, "btn1Anim", 10);
            case Stage::Balloons:
                tap("grid/btn1");
                return waitForEffect(kHoldIt, 2);
            case Stage::Balloon0:
                hold("balloon/balloon0", 4.2);
                return waitForEffect(kHoldIt, 2);
            case Stage::Balloon1:
                hold("balloon/balloon1", 4.2);
                return waitForEffect(kHoldIt, 2);
            case Stage::Balloon2:
                hold("balloon/balloon2", 4.2);
                return waitForAnim(kScene, "btn2Anim", 3);
            case Stage::Popper:
                swing(251);
                return waitForAnim(kScene, "btn3Anim", 2);
            case Stage::Cake:
                tap("grid/btn3");
                return waitForAnim(kScene, "knifeAnim", 2);
            case Stage::Knife:
                tap("table/knife");
                return waitForAnim(kScene, "cakeAnim", 3);
            case Stage::Piece: {
                down(centre("table/piece"));
                move(centre("handPEating"));
                up(centre("handPEating"));
                return waitForAnim(kScene, "completion", 3);
            }
            case Stage::End:
                return true;
        }
        return false;
    }
};

}  // namespace testing_support
