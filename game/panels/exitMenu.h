#pragma once
// The exit panel: the quit dialog the back key slides in and out on the chapter
// selection, in the story scenes and on the snapshot layer. "yes" quits, "no" closes
// it. Once the promotion downloader has the exit feed cached and its picture sheet on
// disk, the dialog comes with two promoted apps and a rate button, each opening a
// page of the Android store.
//
// For its first 3 s the panel is busy: the touch gate is closed and its buttons are
// ignored (the back key works as soon as the dialog is built). Its touch handler
// takes only a touch that presses one of its buttons; every other touch reaches the
// screen beneath.
#include "engine/events/Touch.h"
#include "engine/io/WebClient.h"
#include "game/base/loadAd.h"
#include "game/promo/ExitDialog.h"

class exitMenu : public loadAd {
public:
    /// A new panel for `layer` (the caller adds it); `menu` (may be null) is disabled
    /// while the panel is open.
    static std::shared_ptr<exitMenu> createExitMenu(eng::Menu* menu, eng::Layer* layer);
    using eng::Layer::init;  // the layer's own init stays visible: this one calls it first
    bool init(eng::Menu* menu, eng::Layer* layer);

    /// The back key: opens the panel when it is closed, closes it when it is open.
    void toggle();
    bool isOpen() const { return open_; }
    bool isBusy() const { return busy_; }
    /// The dialog has been built (before that the back key does nothing).
    bool isBuilt() const { return dialog_.isBuilt(); }
    const ExitDialog& dialog() const { return dialog_; }

private:
    bool onTouchBegan(eng::Touch& touch);
    void onExitFeedReply(const eng::WebReply& reply);
    void buildPlainPanel();
    void listenForBackKey();
    void openPanel();
    void closePanel();

    eng::NodeHandle<eng::Layer> host_;
    eng::NodeHandle<eng::Menu> menu_;
    ExitDialog dialog_;
    bool open_ = false;
    bool busy_ = true;
    bool keyListening_ = false;
    bool mainMenuMode_ = false, overlayMode_ = false, pictureReady_ = false;
};
