#pragma once
// The promotion layer the main menu lays over itself: the privacy button and its
// popup (a short text with a link to the maker's privacy page), the main menu's own
// quit dialog, a popup for one promoted app and a strip cycling through four new
// apps, the last two filled from the cached promotion feed and the pictures the
// promotion downloader has put on disk. It also owns the back key while the main
// menu is shown. Its touch handler takes only a touch that presses one of its
// buttons; every other touch goes on to the main menu beneath.
#include <array>
#include <string>

#include "engine/actions/Timeline.h"
#include "engine/events/Touch.h"
#include "engine/io/WebClient.h"
#include "engine/nodes/Sprite.h"
#include "game/base/loadAd.h"
#include "game/promo/ExitDialog.h"

class mainAd : public loadAd {
public:
    static std::shared_ptr<mainAd> createmainAd(eng::Menu* menu, eng::Layer* layer);
    using eng::Layer::init;  // the layer's own init stays visible: this one calls it first
    bool init(eng::Menu* menu, eng::Layer* layer);

    /// The back key: sends a popup out, or opens or closes the quit dialog.
    void backKey();

    bool isBusy() const { return busy_; }
    bool isExitOpen() const { return exitOpen_; }
    bool modalFlag() const { return modal_; }
    int currentTile() const { return tile_; }
    const ExitDialog& dialog() const { return dialog_; }

    eng::Node* panel() const { return panel_; }
    eng::Sprite* popup() const { return ad_; }
    eng::Node* popupClose() const { return adCross_; }
    eng::Sprite* strip() const { return newImg_; }
    eng::Node* privacyButton() const { return privacyBtn_; }
    eng::Node* privacyClose() const { return modalCross_; }
    eng::Node* privacyLink() const { return link_; }
    eng::Node* privacyOk() const { return btnOk_; }

    /// Side of one tile of the new-apps strip's picture sheet.
    static constexpr int kTileSize = 150;

private:
    bool onTouchBegan(eng::Touch& touch);
    /// The privacy popup's cross, OK and link, while the popup is in (its button hidden).
    bool pressPrivacyPopup(eng::Vec2 p);
    void privacyIn();
    void privacyOut();
    void onPromotionFeedReply(const eng::WebReply& reply);
    void onExitFeedReply(const eng::WebReply& reply);
    void buildPlainExitPanel();
    void listenForBackKey();
    void startStripCycle();
    void showTile(int tile);
    /// After `seconds`: the gate opens, the menu comes back and "isAdShowing" clears;
    /// `more` runs first.
    void reopenAfter(double seconds, std::function<void()> more = {});
    void popupOut(std::function<void()> more = {});
    void closePrivacyWithPause();
    void closeExitPanel();
    void enableMenu(bool on);
    static void adShowing(bool on);

    eng::NodeHandle<eng::Layer> host_;
    eng::NodeHandle<eng::Menu> menu_;
    eng::Node* panel_ = nullptr;  // children of this layer, as are all below
    eng::TimelinePtr timeline_;
    eng::Sprite* ad_ = nullptr;
    eng::Node* adCross_ = nullptr;
    eng::Sprite* newImg_ = nullptr;
    eng::Node* newLabel_ = nullptr;
    eng::Node* privacyBtn_ = nullptr;
    eng::Node* modalCross_ = nullptr;
    eng::Node* link_ = nullptr;
    eng::Node* btnOk_ = nullptr;
    ExitDialog dialog_;

    bool busy_ = true;
    bool exitOpen_ = false;
    bool modal_ = true;
    bool firstKeyCloseDone_ = false;
    bool earlyKeyCloseAllowed_ = true;
    bool switch1_ = false, switch2_ = true;
    int useCase_ = 0, load_ = 0, show_ = 0;
    std::array<std::string, 4> stripIds_;
    std::string popupId_;
    int tile_ = 0;
    bool mainMenuMode_ = false, overlayMode_ = false;
    bool promotionReady_ = false, thumbnailsReady_ = false, exitPictureReady_ = false;
    bool keyListening_ = false;
    bool privacyPopupIn_ = false;  // "policyInComing" played last, not "policyOutGoing"
};
