#pragma once
// The exit panel: the quit dialog the back key slides in and out on the chapter
// selection, in the story scenes and on the snapshot layer. "yes" quits, "no" closes
// it. Once the promotion downloader has the exit feed cached and its picture sheet on
// disk, the panel is built with two promoted apps and a rate button, each opening a
// page of the Android store.
//
// For its first 3 s the panel is busy: the touch gate is closed and its buttons are
// ignored (the back key works as soon as the panel is built). Its touch handler never
// takes a touch, so touches also reach the screen beneath.
#include <array>
#include <string>

#include "engine/actions/Timeline.h"
#include "engine/events/Touch.h"
#include "engine/io/WebClient.h"
#include "engine/nodes/Sprite.h"
#include "game/base/loadAd.h"

class exitMenu : public loadAd {
public:
    /// A new panel for `layer` (the caller adds it); `menu` (may be null) is disabled
    /// while the panel is open.
    static std::shared_ptr<exitMenu> createExitMenu(eng::Menu* menu, eng::Layer* layer);
    bool init(eng::Menu* menu, eng::Layer* layer);

    /// The back key: opens the panel when it is closed, closes it when it is open.
    void toggle();
    bool isOpen() const { return open_; }
    bool isBusy() const { return busy_; }
    /// The panel has been built (before that the back key does nothing).
    bool isBuilt() const { return panel_ != nullptr; }
    /// Built with the promoted apps.
    bool hasPromotion() const { return app1_ != nullptr; }
    int row() const { return row_; }

    eng::Node* panel() const { return panel_; }
    eng::Node* textNode() const { return text_; }
    eng::Node* yesButton() const { return yes_; }
    eng::Node* noButton() const { return no_; }
    eng::Node* rateButton() const { return rate_; }
    eng::Sprite* app1() const { return app1_; }
    eng::Sprite* app2() const { return app2_; }

    /// The game's own store page, opened by the rate button.
    static constexpr const char* kOwnStoreId = "com.quillstudio.Braidora";
    /// Side of one tile of the exit picture sheet.
    static constexpr float kTile = 200;

private:
    bool onTouchBegan(eng::Touch& touch);
    void onExitFeedReply(const eng::WebReply& reply);
    void buildPlainPanel();
    void buildPromotionPanel();
    /// Loads `file` as the panel node with its timeline paused at frame 0.
    void loadPanel(const std::string& file);
    void listenForBackKey();
    void openPanel();
    void closePanel();

    eng::NodeHandle<eng::Layer> host_;
    eng::NodeHandle<eng::Menu> menu_;
    eng::Node* panel_ = nullptr;  // child of this panel layer, as are all below
    eng::TimelinePtr timeline_;
    eng::Node* text_ = nullptr;
    eng::Node* yes_ = nullptr;
    eng::Node* no_ = nullptr;
    eng::Node* rate_ = nullptr;
    eng::Sprite* app1_ = nullptr;
    eng::Sprite* app2_ = nullptr;
    std::array<std::string, 4> ids_;
    int row_ = 0;
    bool open_ = false;
    bool busy_ = true;
    bool keyListening_ = false;
    bool mainMenuMode_ = false, overlayMode_ = false, pictureReady_ = false;
};
