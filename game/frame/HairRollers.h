#pragma once
// The four rollers of chapters 5 and 6, set one after the other once the comb has
// revealed the design: each is carried onto the hair and placed on its first touch
// of it; a while after it is placed the next one is pointed out, and after the
// fourth the chapter's last tool. The tools, their pause frames, hints and homes are
// the same in both chapters; what differs is the `Look` row: the pick-up sound and
// when it plays, the sound of the first roller going in, what shows the placed
// roller and how long until the next one.
//
// A roller let go away from the hair hides the hint hand, heads home and shows its
// own hint again.
#include <array>
#include <functional>

#include "engine/actions/Timeline.h"
#include "engine/nodes/Node.h"
#include "game/frame/DragItem.h"

class loadAd;

class HairRollers {
public:
    /// What differs from chapter 5 to chapter 6: each chapter holds its own row.
    struct Look {
        const char* pickUpSound;
        bool pickUpSoundLast;                 ///< after the pause instead of before the hint hand shows
        const char* firstPlacedSound;         ///< roller 1 only, as it goes in (nullptr: none)
        std::array<const char*, 4> working;   ///< played once on the scene timeline when placed (nullptr: none)
        double nextAfter;                     ///< from one roller placed to the next one ready
    };
    /// The chapter's nodes the rollers work with.
    struct Parts {
        eng::Node* root = nullptr;      ///< holds "roller1" … "roller4"
        eng::Node* target = nullptr;    ///< the rectangle over the hair
        eng::Node* hintHand = nullptr;  ///< shown while a roller is held
        /// Set opaque when the roller with the same number is placed (chapter 5; nullptr: none).
        std::array<eng::Node*, 4> onHead{};
    };
    struct Hooks {
        std::function<void()> smile;  ///< the girl smiles
        std::function<void()> burst;  ///< the completion burst
        std::function<void()> allIn;  ///< after the fourth roller's burst: the last tool
    };

    /// `layer` plays the sounds and runs the timed steps; `timeline` is the scene
    /// timeline; `look` is kept by reference (a chapter's constant row).
    void build(loadAd* layer, eng::TimelinePtr timeline, const Look& look, Parts parts, Hooks hooks);

    /// The first roller may be picked up, and is pointed out.
    void start() { ready(0); }

    // Every touch, in world space: the rollers in their order.
    void press(eng::Vec2 world);
    void move(eng::Vec2 world);
    void release();

    std::array<DragItem, 4> rollers;  ///< `rollerReady` (enabled) / `draggingRoller` (dragging)

private:
    void ready(int n);
    void pickedUp(int n);
    void placed(int n);
    void settled(int n);

    loadAd* layer_ = nullptr;
    eng::TimelinePtr timeline_;
    const Look* look_ = nullptr;
    Parts parts_;
    Hooks hooks_;
};
