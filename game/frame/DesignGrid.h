#pragma once
// The hair design of chapters 5 and 6: a grid of three designs that the magazine
// brings in, picked any number of times (the last pick counts, in "styleVal") and
// confirmed with its tick; then a comb that, rubbed over the hair, fades the chosen
// design in one unit per move and reveals it. The two chapters differ only by the
// values of their `Look` row: where the grid comes and goes, how the items bounce
// and speak, and what the comb does and says.
//
// The grid has no ready flag: its items are tested on every touch and can be hit
// only while it is on screen. Its tick confirms once each time the grid comes in. Nothing is chosen before a pick, so the comb reveals
// what the scene wrote at creation ("styleVal" = 2). The comb reads "styleVal" on
// every move, as the design may be anything the store holds by then.
#include <array>
#include <functional>
#include <vector>

#include "engine/actions/Timeline.h"
#include "engine/nodes/Node.h"
#include "game/frame/DragItem.h"
#include "game/frame/Rubbing.h"
#include "game/frame/TapTarget.h"

class loadAd;

class DesignGrid {
public:
    /// How a picked item bounces: to `squeeze` in 0.15 s, a wait of 0.15 s, to `settle` in `settleSeconds`.
    struct Bounce {
        float squeeze;
        float settle;
        double settleSeconds;
    };
    /// What differs from chapter 5 to chapter 6.
    struct Look {
        eng::Vec2 gridIn;                 ///< where the magazine brings the grid (0.5 s)
        eng::Vec2 gridOut;                ///< where the tick sends it (0.75 s), off the screen
        std::array<Bounce, 3> bounces;    ///< items "1", "2", "3"
        const char* pickSound;            ///< every pick
        const char* tickSound;            ///< the tick (nullptr: silent)
        const char* confirmedVoice;       ///< 0.75 s after the tick, as the comb is ready (nullptr: none)
        const char* designPrefix;         ///< the designs' names: prefix + 1, 2, 3
        const char* combPickUpSound;      ///< (nullptr: none)
        const char* combSound;            ///< the rubbing sound
        bool combSoundBeforeCount;        ///< chapter 6 sounds on the first contact
        const char* combedSpeech;         ///< when the design is revealed (nullptr: none)
        bool combLeaves;                  ///< the comb goes off to `combLeavesTo` and hides, instead of going home
        eng::Vec2 combLeavesTo;
    };
    static const Look kFrontHair;  ///< chapter 5
    static const Look kBackHair;   ///< chapter 6

    static constexpr eng::Vec2 kCombHome{517.11f, 114.49f};
    static constexpr int kCombPauseFrame = 1080;  ///< the scene timeline stops here when the comb is taken

    /// The chapter's nodes the design works on.
    struct Parts {
        eng::Node* grid = nullptr;       ///< children "1", "2", "3", "tick"
        eng::Node* comb = nullptr;
        eng::Node* target = nullptr;     ///< the rectangle over the hair
        eng::Node* hintHand = nullptr;   ///< shown while the comb is held, hidden on contact
        std::array<eng::Node*, 3> designs{};
        /// Fade out one unit with every unit of the comb, and are hidden once combed (chapter 5).
        std::vector<eng::Node*> fadingHair;
        /// Go fully transparent once combed (chapter 6).
        std::vector<eng::Node*> clearedHair;
    };
    struct Hooks {
        std::function<void()> smile;       ///< the girl smiles
        std::function<void()> burst;       ///< the completion burst
        std::function<void()> combed;      ///< 0.5 s after the design is revealed: the rollers
    };

    /// `layer` plays the sounds and runs the timed steps; `timeline` is the scene timeline.
    void build(loadAd* layer, eng::TimelinePtr timeline, const Look& look, Parts parts, Hooks hooks);

    /// The magazine was opened: the grid comes in.
    void comeIn();
    /// Every touch began (in the layer's space, which the grid's parent shares): the
    /// items and the tick, in that order.
    void choose(eng::Vec2 at);

    // The comb, `combReady` (enabled) and `draggingComb` (dragging); touches in world space.
    bool pressComb(eng::Vec2 world) { return comb.press(world); }
    bool moveComb(eng::Vec2 world) { return comb.move(world); }
    bool releaseComb() { return comb.release(); }

    DragItem comb;
    Rubbing combing;  ///< its `count` is the scene's `rubCount` while the comb works

private:
    void pick(int n);
    void tick();
    void combPickedUp();
    bool combOnce();
    void combDone();
    eng::Node* chosenDesign() const;

    loadAd* layer_ = nullptr;
    eng::TimelinePtr timeline_;
    const Look* look_ = nullptr;
    Parts parts_;
    Hooks hooks_;
    std::array<TapTarget, 3> items_;
    TapTarget tick_;
};
