#pragma once
// The free-play stage of the makeup and dress-up chapters: two girls, two swap
// buttons that bring one or the other to the front, six category buttons (three per
// girl) and a grid of six items in two pages of three. Tapping an item dresses the
// girl with it: the sprite on her skeleton takes the item's picture, with the
// completion burst and a voice line, and the grid closes. A random voice line comes
// every 7 s. The two chapters differ only by their ItemGridValues.
//
// The scene owns one, builds it at creation and hands it every touch that passed the
// frame. All timed behaviour runs as actions of the scene's layer.
#include <array>
#include <string>

#include "engine/actions/Timeline.h"
#include "engine/nodes/Sprite.h"
#include "game/frame/ItemGridValues.h"
#include "game/frame/TapTarget.h"

class loadAd;
class StoryFrame;

class ItemGrid {
public:
    ItemGrid(loadAd* layer, StoryFrame& frame, const ItemGridValues& values);
    ItemGrid(const ItemGrid&) = delete;
    ItemGrid& operator=(const ItemGrid&) = delete;

    /// Looks up the stage in the scene's root (the frame has loaded it), starts the
    /// girls' and the swap buttons' timelines, makes the thumbnails, finds the targets
    /// and starts the voice every 7 s.
    void build();
    /// Once the scene's entering fade is over: the opening line, then the first girl's
    /// buttons and, a second after the fade, the swap buttons.
    void start();
    /// The stage's part of a touch began (`location` in the layer's space): swaps,
    /// categories, page arrows, items, in that order; at most one of them answers.
    void touchBegan(eng::Vec2 location);

    /// Shows the current page of the current category (and stops every sound).
    void gridFun();
    /// Closes the grid and brings back the next and capture buttons.
    void gridFunOut();
    /// Clears the six per-button flags; nothing in these scenes sets or reads them.
    void resetActiveBtns();

    int currentCategory = 0;
    int currentPage = 0;   ///< 0 or 1; kept when the category changes
    bool swapLocked = true;

private:
    bool swapTo(int girl, eng::Vec2 location);
    bool openCategory(eng::Vec2 location);
    bool flipPage(eng::Vec2 location);
    bool chooseItem(eng::Vec2 location);
    void dress(int category, int n);
    /// Buttons, arrows and thumbnails answer only while they are visible themselves.
    static bool shownAndHit(const TapTarget& target, eng::Vec2 location);
    eng::Sprite* target(int girl, const char* path);

    loadAd* layer_;
    StoryFrame& frame_;
    const ItemGridValues& values_;

    // Nodes of the scene file and the thumbnails, owned by the scene graph.
    eng::Node* root_ = nullptr;
    std::array<eng::Node*, 2> girls_{};
    std::array<eng::TimelinePtr, 2> girlTimelines_;
    std::array<eng::TimelinePtr, 2> swapTimelines_;
    std::array<TapTarget, 2> swapButtons_;
    std::array<TapTarget, kGridCategories> buttons_;
    eng::Node* grid_ = nullptr;
    TapTarget up_, down_;  ///< in the grid, hit in the root's space
    template <class T>
    using PerItem = std::array<std::array<std::array<T, kGridSlots>, kGridPages>, kGridCategories>;
    PerItem<eng::Sprite*> items_{};
    PerItem<TapTarget> itemTargets_;
    std::array<eng::Sprite*, kGridCategories> targets_{};
    std::array<eng::Sprite*, 2> secondTargets_{};
    std::array<bool, kGridCategories> activeBtns_{};
};
