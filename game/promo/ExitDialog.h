#pragma once
// The quit dialog both exit panels show (the one of the chapter selection, the story
// scenes and the snapshot layer, and the one the main menu's promotion layer builds):
// "exitMenu.csb" plain, or "exitMenuLand.csb" with two promoted apps from the exit
// picture sheet and a rate button. It slides in and out by its timeline ("exitIn",
// "exitOut"); slid out, its buttons are far above the screen.
//
// The sheet holds four 200 x 200 tiles: id1 at (0, 0), id2 at (200, 0), id3 at
// (0, 200), id4 at (200, 200). Row 0 shows id1 and id2, row 1 id3 and id4.
//
// Not a node: the panel owning it adds the dialog's node to itself, so every node
// here dies with that panel.
#include <array>
#include <functional>
#include <string>

#include "engine/actions/Timeline.h"
#include "engine/nodes/Sprite.h"

class ExitDialog {
public:
    /// "exitMenu.csb" on `owner`, its title ("Sprite_1") moved up by 80 points.
    void buildPlain(eng::Node* owner);
    /// "exitMenuLand.csb" on `owner`, the store ids from the cached exit feed and both
    /// apps showing the sheet at "exitImagePath"; when that path is "NULL" the plain
    /// dialog replaces it (false).
    bool buildWithPromotion(eng::Node* owner);

    bool isBuilt() const { return root_ != nullptr; }
    bool hasPromotion() const { return app1_ != nullptr; }
    /// A uniform random row, and the apps' tiles for it.
    void chooseTiles();
    void play(const char* animation);

    /// The buttons under a touch at `world`, in the order they are tested; `close`
    /// runs for "no", the rate button and each app before its store page opens.
    /// "yes" ends the game. True when the touch pressed a button: it is then that
    /// button's alone.
    bool press(eng::Vec2 world, const std::function<void()>& close);

    int row() const { return row_; }
    eng::Node* root() const { return root_; }
    eng::Node* text() const { return text_; }
    eng::Node* yes() const { return yes_; }
    eng::Node* no() const { return no_; }
    eng::Node* rate() const { return rate_; }
    eng::Sprite* app1() const { return app1_; }
    eng::Sprite* app2() const { return app2_; }
    const std::array<std::string, 4>& ids() const { return ids_; }

    /// The game's own store page, opened by the rate button.
    static constexpr const char* kOwnStoreId = "com.quillstudio.Braidora";
    static constexpr float kTile = 200;

private:
    void load(eng::Node* owner, const std::string& file);

    eng::Node* root_ = nullptr;
    eng::TimelinePtr timeline_;
    eng::Node* text_ = nullptr;
    eng::Node* yes_ = nullptr;
    eng::Node* no_ = nullptr;
    eng::Node* rate_ = nullptr;
    eng::Sprite* app1_ = nullptr;
    eng::Sprite* app2_ = nullptr;
    std::array<std::string, 4> ids_;
    int row_ = 0;
};
