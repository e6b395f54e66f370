/*
 * Turns touches into dressed girls. `build` resolves the nodes and creates all thumbnails hidden;
 * a category or arrow tap then changes the current category or page and lets `gridFun` show the
 * three thumbnails that match. Tapping one of them runs `dress`, which puts the picture of that
 * number on the skeleton and closes the grid through `gridFunOut`. Swaps run beside this, guarded
 * by a lock that `start` opens and each swap closes while the girls move. `build` has to come
 * before `start` and before the first touch.
 */
#include "game/frame/ItemGrid.h"

#include <cstdlib>
#include <string_view>

#include "engine/actions/Actions.h"
#include "game/base/loadAd.h"
#include "game/frame/StoryFrame.h"
#include "game/frame/TimedSteps.h"
#include "game/frame/Timelines.h"

namespace act = eng::act;
using eng::Vec2;

namespace {

constexpr const char* kRoomVoicePrefix = "sounds/decorate-room/speaking/";
constexpr const char* kSelection = "sounds/selection.mp3";

// For example "makeUp/girl1/lips/grid/", 4 and ".png" give "makeUp/girl1/lips/grid/4.png".
std::string numbered(const std::string& prefix, int n, const char* suffix = "") {
    return prefix + std::to_string(n) + suffix;
}

// Girls are counted from 0 here: with six categories, 0 to 2 give index 0 and 3 to 5 give index 1.
int girlOf(int category) { return category < kGridCategories / 2 ? 0 : 1; }

}  // namespace

ItemGrid::ItemGrid(loadAd* layer, StoryFrame& frame, const ItemGridValues& values)
    : layer_(layer), frame_(frame), values_(values) {}

// ---------------------------------------------------------------------------------
// Creation

void ItemGrid::build() {
    root_ = frame_.root();
    currentCategory = 0;
    currentPage = 0;
    swapLocked = true;

    const std::array<const char*, 2> skeletons = {"girl1SkeletonScene8.csb", "girl2SkeletonScene8.csb"};
    const std::array<const char*, 2> startAnims = {values_.girl1AnimAtStart, values_.girl2AnimAtStart};
    for (int g = 0; g < 2; ++g) {
        girls_[g] = root_->child(numbered("girl", g + 1));
        girlTimelines_[g] = attachTimeline(girls_[g], skeletons[g], startAnims[g]);

        const char* button = values_.swaps[g].button;
        eng::Node* swap = root_->child(button);
        swapTimelines_[g] = attachTimeline(swap, std::string(button) + ".csb");
        if (values_.swapButtonsAt) swap->setPosition((*values_.swapButtonsAt)[g]);
        swapButtons_[g] = TapTarget(swap);
    }

    for (int i = 0; i < kGridCategories; ++i) buttons_[i] = TapTarget(root_->child(numbered("btn", i)));

    grid_ = root_->child("grid");
    grid_->setVisible(false);
    grid_->setLocalZOrder(2);
    up_ = TapTarget(grid_->child("up"), grid_);
    down_ = TapTarget(grid_->child("down"), grid_);

    for (int c = 0; c < kGridCategories; ++c)
        for (int p = 0; p < kGridPages; ++p)
            for (int s = 0; s < kGridSlots; ++s) {
                // Pictures are numbered through both pages: page 1, slot 2 is 3 * 1 + 2 = 5.
                // `chooseItem` computes the number the same way, so thumbnail and worn picture
                // match only while the two formulas agree.
                auto thumb = eng::Sprite::create(numbered(std::string(values_.categories[c].prefix) + "grid/",
                                                          kGridSlots * p + s, ".png"));
                thumb->setPosition(values_.slots[s]);
                // Hidden until its page is shown. A thumbnail answers while it is visible
                // itself, whatever the grid's visibility: one left visible in the closed
                // grid would dress the girl from an empty spot of the screen.
                thumb->setVisible(false);
                items_[c][p][s] = thumb.get();
                itemTargets_[c][p][s] = TapTarget(thumb.get(), grid_);
                grid_->addChild(thumb, 2);
            }

    for (int c = 0; c < kGridCategories; ++c) targets_[c] = target(girlOf(c), values_.categories[c].target);
    for (std::size_t k = 0; k < values_.seconds.size(); ++k) {
        const SecondTarget& second = values_.seconds[k];
        secondTargets_[k] = target(girlOf(second.category), second.target);
    }

    resetActiveBtns();
    // `lrand48` is never negative, so the remainder by 7 stays within 0 to 6, the numbers of the
    // voice files. The endless action runs on the layer and uses this object, which must therefore
    // live as long as the action does.
    layer_->runAction(act::forever(stepsOneAfterAnother({
        {kRoomVoiceEvery,
         [this] { layer_->playEffect(numbered(kRoomVoicePrefix, static_cast<int>(lrand48() % kRoomVoices), ".mp3")); }},
    })));
}

// Walks the path one name at a time: "mainBone/headBone/lip1" steps down to mainBone, then to
// headBone, and looks up lip1 there as a sprite. A path without a slash is looked up directly
// below the girl.
eng::Sprite* ItemGrid::target(int girl, const char* path) {
    eng::Node* node = girls_[girl];
    std::string_view rest = path;
    while (true) {
        const auto slash = rest.find('/');
        // With no slash left, `slash` is npos and `substr` takes the whole rest, which is the last
        // name.
        const std::string name(rest.substr(0, slash));
        if (slash == std::string_view::npos) return node->child<eng::Sprite>(name);
        node = node->child(name);
        rest.remove_prefix(slash + 1);
    }
}

void ItemGrid::resetActiveBtns() { activeBtns_.fill(false); }

void ItemGrid::start() {
    // Silencing comes first, otherwise it would cut off the opening line too.
    layer_->stopAllEffect();
    layer_->playEffect(values_.startVoice);
    scheduleOneAfterAnother(layer_, {
        {0.5, [this] { frame_.timeline()->play(values_.swaps[0].rootAnim, true); }},
        {0.5, [this] { swapLocked = false; }},
    });
}

// ---------------------------------------------------------------------------------
// Touches

void ItemGrid::touchBegan(Vec2 location) {
    // A swap locks the buttons, so the second swap button cannot answer the same touch.
    swapTo(0, location);
    swapTo(1, location);
    if (openCategory(location)) return;
    if (flipPage(location)) return;
    chooseItem(location);
}

bool ItemGrid::swapTo(int girl, Vec2 location) {
    const GirlSwap& swap = values_.swaps[girl];
    // A swap button missing from the scene file is a stand-in: never hit.
    if (swapLocked || !swapButtons_[girl].hit(location)) return false;
    swapTimelines_[girl]->play("anim", false);
    girlTimelines_[0]->play(swap.girl1Anim, true);
    girlTimelines_[1]->play(swap.girl2Anim, true);
    // Locked until the step scheduled below runs, so a second swap cannot start moves that compete
    // with these.
    swapLocked = true;
    frame_.timeline()->play(swap.rootAnim, true);
    const std::array<const GirlPlace*, 2> places = {&swap.girl1, &swap.girl2};
    for (int g = 0; g < 2; ++g) {
        const GirlPlace& place = *places[g];
        // Without a scale the girl only moves. In the makeup row the first button grows girl 1 to
        // 0.55 and shrinks girl 2 to 0.35 while both travel.
        if (place.scale)
            girls_[g]->runAction(act::spawn({act::scaleTo(kSwapTime, *place.scale), act::moveTo(kSwapTime, place.position)}));
        else
            girls_[g]->runAction(act::moveTo(kSwapTime, place.position));
    }
    scheduleFromNow(layer_, {{kSwapTime, [this] { swapLocked = false; }}});
    return true;
}

bool ItemGrid::openCategory(Vec2 location) {
    for (int i = 0; i < kGridCategories; ++i) {
        if (!shownAndHit(buttons_[i], location)) continue;
        // Has to be set before `gridFun`, which reads it to pick the thumbnails. The page is left
        // alone, so a category opens on the page last viewed.
        currentCategory = i;
        // The arrows were hidden one by one when the grid last closed, so showing the grid alone
        // would not bring them back.
        up_.node()->setVisible(true);
        down_.node()->setVisible(true);
        grid_->setVisible(true);
        gridFun();
        // Played after `gridFun`, which stops every sound and would swallow this one.
        layer_->playEffect(kSelection);
        return true;
    }
    return false;
}

// Tests only the node's own flag, not its parents', so whoever closes the grid must also hide the
// arrows and thumbnails themselves.
bool ItemGrid::shownAndHit(const TapTarget& target, Vec2 location) {
    return target.node()->isVisible() && target.hit(location);
}

bool ItemGrid::flipPage(Vec2 location) {
    if (shownAndHit(up_, location)) {
        // Wraps at the end: page 1 gives (1 + 1) % 2 = 0. The down arrow handles page 0 separately
        // to avoid going to -1.
        currentPage = (currentPage + 1) % kGridPages;
    } else if (shownAndHit(down_, location)) {
        currentPage = currentPage == 0 ? kGridPages - 1 : currentPage - 1;
    } else {
        return false;
    }
    gridFun();
    return true;
}

// Looks through both pages of the current category, but thumbnails of the page not shown are
// hidden and cannot answer.
bool ItemGrid::chooseItem(Vec2 location) {
    for (int p = 0; p < kGridPages; ++p)
        for (int s = 0; s < kGridSlots; ++s) {
            if (!shownAndHit(itemTargets_[currentCategory][p][s], location)) continue;
            dress(currentCategory, kGridSlots * p + s);
            return true;
        }
    return false;
}

void ItemGrid::dress(int category, int n) {
    layer_->playEffect(kSelection);
    frame_.explosion()->setPosition(480, 320);
    frame_.completionBurst();
    eng::Sprite* primary = targets_[category];
    primary->setVisible(true);
    layer_->changeTexture(primary, numbered(values_.categories[category].prefix, n, ".png"));
    layer_->playEffect(numbered(values_.itemVoicePrefix, n, ".mp3"));
    gridFunOut();
    // In the makeup row, item 4 of category 0 also puts "lips2/4.png" on lip2; category 1 matches
    // no row here and changes a single sprite.
    for (std::size_t k = 0; k < values_.seconds.size(); ++k)
        if (values_.seconds[k].category == category)
            layer_->changeTexture(secondTargets_[k], numbered(values_.seconds[k].prefix, n, ".png"));
}

// ---------------------------------------------------------------------------------
// The grid

void ItemGrid::gridFun() {
    // Clears all 6 * 2 * 3 = 36 thumbnails, so the caller need not know which category or page was
    // showing before.
    for (auto& category : items_)
        for (auto& page : category)
            for (eng::Sprite* item : page) item->setVisible(false);
    // Every page and category change silences what is playing, the voice line included.
    for (eng::Sprite* item : items_[currentCategory][currentPage]) {
        layer_->stopAllEffect();
        item->setVisible(true);
    }
}

// Unlike `gridFun` this stops no sound, so the selection sound and item voice started by `dress`
// carry on after the grid closes.
void ItemGrid::gridFunOut() {
    for (auto& category : items_)
        for (auto& page : category)
            for (eng::Sprite* item : page) item->setVisible(false);
    frame_.nextButton()->setVisible(true);
    frame_.captureButton()->setVisible(true);
    up_.node()->setVisible(false);
    down_.node()->setVisible(false);
    grid_->setVisible(false);
}
