#pragma once
// Something the player carries onto a target with one finger: a blanket, a puzzle
// piece, a part of a stick, a brush, a tool. The chapters keep one per item and hand
// it their touches; what happens around the drag (sounds, hints, the next step) are
// the chapter's hooks.
//
// The item follows the finger from the first move, without a grab offset. Hit tests
// use bounding boxes in the space of the item's parent (the targets share it), and
// every touch is converted into that space, so an item inside a moved or scaled panel
// works like one on the scene's root. Let go away from the target, the item heads
// home in 0.5 s and then shows its hint again.
//
// Two kinds of target:
//  - drop: the first move that meets a target puts the item down for good (hidden
//    unless `hideOnDrop` is off, both flags cleared, `dropped`). Releasing over the
//    target without such a move sends the item home like any other release.
//  - rub (when `rubbed` is set): the item stays under the finger and every move that
//    meets a target calls `rubbed` with the first target met, until it answers true.
//
// Variations some chapters need:
//  - pickUpFrom: the press is tested on another node (the party popper is taken from
//    its button), the item itself may be hidden until then;
//  - measuredThroughParent: the item lives inside a panel while its targets are
//    beside the panel (the cake piece in "table", the mouth on the root): the item's
//    box is carried through the panel's transform (getChildRect) before the test.
//
// The trip home holds its follow-up by value, never the DragItem: an item may be
// copied, moved or sit in a container that grows while it travels.
#include <functional>
#include <optional>
#include <vector>

#include "engine/nodes/Node.h"
#include "game/frame/TapTarget.h"

class DragItem {
public:
    struct Hooks {
        std::function<void()> pickedUp{};                 ///< a press took the item
        std::function<void()> moved{};                    ///< it followed the finger, before the target test
        std::function<void()> dropped{};                  ///< a drop target was met; the item is hidden already
        std::function<bool(eng::Node* target)> rubbed{};  ///< a rub target was met; true ends the drag for good
        std::function<void()> letGo{};                    ///< released elsewhere, before it heads home
        std::function<void()> backHome{};                 ///< home again, 0.5 s after the release: the hint
    };

    DragItem() = default;
    DragItem(eng::Node* item, std::vector<eng::Node*> targets, eng::Vec2 home, Hooks hooks);

    /// The press is tested on `where` instead of the item's own box.
    DragItem& pickUpFrom(TapTarget where);
    /// The item's box is taken through its parent's transform, in the space of its targets.
    DragItem& measuredThroughParent();

    /// The item may be picked up.
    bool enabled = false;
    /// The item is under the finger (it was enabled when picked up).
    bool dragging = false;
    /// A drop hides the item (the blankets, pieces and parts); off, the chapter decides.
    bool hideOnDrop = true;

    /// The touch in world space, as the touch carries it. Each answers whether the item took part.
    bool press(eng::Vec2 world);
    bool move(eng::Vec2 world);
    bool release();

    /// The item heads home in 0.5 s; `then` runs when it arrives (a completed tool's follow-up).
    void sendHome(std::function<void()> then = {});

    eng::Node* item() const { return item_; }
    eng::Vec2 home() const { return home_; }

private:
    bool toItemSpace(eng::Vec2 world, eng::Vec2& out) const;
    eng::Rect itemBox() const;

    eng::Node* item_ = nullptr;
    std::vector<eng::Node*> targets_;
    eng::Vec2 home_;
    Hooks hooks_;
    std::optional<TapTarget> pickUp_;
    bool throughParent_ = false;
};
