/*
 * Answers the game's JSON messages in place of the phone, with a banner and an interstitial drawn
 * as plain boxes. onMessage changes state at once or queues a reply with a due time; tick hands
 * over the replies that are due, and they return to the game as JSON through NDKHelper. A press on
 * the close box ends the interstitial without waiting for tick. draw paints the current state over
 * the frame.
 */
#include "hosts/desktop/AndroidSide.h"

#include <SDL.h>
#include <jansson.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string_view>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"
#include "engine/text/BitmapFont.h"
#include "game/promo/NDKHelper.h"

namespace {

using eng::BitmapFont;

// Game time is a whole number of frames; this only absorbs rounding in the sums.
constexpr double kSlack = 1e-6;

constexpr SDL_Color kBannerBar{16, 40, 120, 255};
constexpr SDL_Color kCard{70, 24, 96, 255};
constexpr SDL_Color kCloseBox{230, 230, 230, 255};
constexpr SDL_Color kDarkInk{24, 24, 24, 255};
constexpr SDL_Color kLightInk{255, 255, 255, 255};

// Drops the one reference that json_loadb hands out. What json_object_get returns is borrowed from
// the root and must not be released.
struct JsonRelease {
    void operator()(json_t* j) const { json_decref(j); }
};

// A share of the frame rather than fixed pixels: the window reports presses in its
// own coordinates, which a high-density display scales against the drawn pixels.
SDL_Rect closeBox(int w, int h) {
    // In a frame of 1280 by 720 the side is 720 × 0.12 = 86.4, rounded to 86, and the margin is 86
    // / 4 = 21, which puts the box at (1173, 21). The side never falls below 8.
    const int side = std::max(8, static_cast<int>(std::lround(std::min(w, h) * 0.12)));
    const int margin = side / 4;
    return {w - margin - side, margin, side, side};
}

void fill(SDL_Renderer* r, const SDL_Rect& box, SDL_Color c) {
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
    SDL_RenderFillRect(r, &box);
}

// Centred in `box`, as large as the font's own fitting allows.
void label(SDL_Renderer* r, std::string_view text, const SDL_Rect& box, SDL_Color ink) {
    const BitmapFont::Layout layout = BitmapFont::fit(text, box.w, box.h);
    const int s = layout.scale;
    SDL_SetRenderDrawColor(r, ink.r, ink.g, ink.b, ink.a);
    // The first function gives each line its own left edge, so lines of different widths are
    // centred one by one. The second draws a font dot as a square with the layout's scale as its
    // side.
    BitmapFont::eachDot(
        layout, box.y + (box.h - layout.height) / 2, [&](int lineWidth) { return box.x + (box.w - lineWidth) / 2; },
        [&](int x, int y) {
            const SDL_Rect dot{x, y, s, s};
            SDL_RenderFillRect(r, &dot);
        });
}

}  // namespace

AndroidSide::AndroidSide(Setup setup) : setup_(setup) {}

void AndroidSide::onMessage(const std::string& envelope) {
    json_error_t error;
    std::unique_ptr<json_t, JsonRelease> root(json_loadb(envelope.data(), envelope.size(), 0, &error));
    const json_t* nameJson = root ? json_object_get(root.get(), "calling_method_name") : nullptr;
    // Covers three cases at once: text that does not parse, a missing name and a name that is not
    // a string. The first two arrive here as null.
    if (!json_is_string(nameJson)) {
        eng::log("android side: a message without a name is dropped: %s", envelope.c_str());
        return;
    }
    const std::string name = json_string_value(nameJson);

    if (name == "loadAdMobBanner") {
        // A height of zero means no banner, and then no reply is sent at all.
        if (reportedHeight() != 0) schedule(Reply::Banner, kBannerDelay);
    } else if (name == "showAd") {
        bannerWanted_ = true;
    } else if (name == "hideAd") {
        bannerWanted_ = false;
    } else if (name == "requestAdMobInterstitial") {
        // The stand-in always has an interstitial ready: nothing to fetch.
    } else if (name == "loadAdMobInterstitial") {
        // A negative time switches interstitials off. A request while one is up is ignored, so it
        // cannot lead to a second close reply.
        if (setup_.interstitialSeconds < 0 || interstitialUp_) return;
        interstitialUp_ = true;
        // Without a window nobody can press the close box, so a timed reply closes the card
        // instead.
        if (setup_.headless) schedule(Reply::CloseInterstitial, setup_.interstitialSeconds);
    } else {
        eng::log("android side: no answer to \"%s\"", name.c_str());
    }
}

void AndroidSide::schedule(Reply::Kind kind, double after) { replies_.push_back({kind, eng::Clock::now() + after}); }

void AndroidSide::tick() {
    // A reply due at 2.0 is delivered even if the clock's sum has come to 1.9999999.
    const double now = eng::Clock::now() + kSlack;
    std::vector<Reply::Kind> due;
    // Due replies are collected and removed in one pass. A reply scheduled during delivery joins
    // the list afterwards and waits for a later tick.
    std::erase_if(replies_, [&](const Reply& r) {
        if (r.due > now) return false;
        due.push_back(r.kind);
        return true;
    });
    // A reply may bring the next message at once (the banner's brings "hideAd"): the
    // list is settled before anything is handed over.
    for (Reply::Kind kind : due) deliver(kind);
}

void AndroidSide::deliver(Reply::Kind kind) {
    if (kind == Reply::CloseInterstitial) {
        closeInterstitial();
        return;
    }
    // Measured again at delivery, so a window resized since the request reports its new height.
    bannerHeight_ = reportedHeight();
    bannerLoaded_ = true;
    // The state above is set first because the game may send its next message from inside this
    // call. The height travels as text: 64 becomes "64".
    NDKHelper::ReceiveText(R"({"calling_method_name":"returnFromBanner","calling_method_params":{"bundleid":")" +
                           std::to_string(bannerHeight_) + R"("}})");
}

void AndroidSide::closeInterstitial() {
    if (!interstitialUp_) return;
    // Cleared before the game is told, since it may ask for the next interstitial from inside the
    // reply and would be refused while the flag is up.
    interstitialUp_ = false;
    // A timed close still waiting would otherwise end a later interstitial too early.
    std::erase_if(replies_, [](const Reply& r) { return r.kind == Reply::CloseInterstitial; });
    NDKHelper::ReceiveText(R"({"calling_method_name":"onCloseReturn"})");
}

// While the interstitial is up, it takes each press, also those outside the close box, and returns
// true. w and h have to be in the same coordinates as x and y.
bool AndroidSide::press(int x, int y, int w, int h) {
    if (!interstitialUp_) return false;
    const SDL_Rect box = closeBox(w, h);
    const SDL_Point at{x, y};
    if (SDL_PointInRect(&at, &box)) closeInterstitial();
    return true;
}

int AndroidSide::reportedHeight() const {
    // A height given in the setup wins, zero included. Otherwise it is a tenth of the frame: 720
    // gives 72, and with no view the assumed 640 gives 64.
    if (setup_.bannerHeight) return *setup_.bannerHeight;
    const eng::GLView* view = eng::Director::instance().getOpenGLView();
    const double height = view ? view->getFrameSize().height : 640.0;
    return static_cast<int>(std::lround(height / 10));
}

void AndroidSide::draw(SDL_Renderer* target, int w, int h) const {
    if (!bannerShown() && !interstitialUp_) return;
    // The renderer is shared with the rest of the frame, so its colour and blend mode are saved
    // here and put back at the end.
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    SDL_GetRenderDrawColor(target, &r, &g, &b, &a);
    SDL_GetRenderDrawBlendMode(target, &blend);
    SDL_SetRenderDrawBlendMode(target, SDL_BLENDMODE_NONE);

    if (bannerShown() && bannerHeight_ > 0) {
        const SDL_Rect bar{0, 0, w, std::min(bannerHeight_, h)};
        fill(target, bar, kBannerBar);
        label(target, "BANNER AD", bar, kLightInk);
    }
    // Drawn after the banner, so the full-frame card covers it.
    if (interstitialUp_) {
        const SDL_Rect card{0, 0, w, h};
        fill(target, card, kCard);
        label(target, "INTERSTITIAL AD", {w / 6, h / 4, w - 2 * (w / 6), h / 2}, kLightInk);
        // The same function serves press, so the box that is seen and the box that reacts stay at
        // the same share of the frame.
        const SDL_Rect close = closeBox(w, h);
        fill(target, close, kCloseBox);
        label(target, "X", close, kDarkInk);
    }

    SDL_SetRenderDrawBlendMode(target, blend);
    SDL_SetRenderDrawColor(target, r, g, b, a);
}
