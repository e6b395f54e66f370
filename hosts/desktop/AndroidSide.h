#pragma once
// The desktop's stand-in for the Android half of the app: it takes the messages the
// game sends through the bridge, answers them as the Java side would (through the
// same entry point and parser as a real JNI call), and draws the Android views that
// sit above the game: the banner along the top and the interstitial over everything.
// Due times are game time, so a headless run answers at exactly the same frame
// every time.
#include <optional>
#include <string>
#include <vector>

struct SDL_Renderer;

class AndroidSide {
public:
    struct Setup {
        /// The banner height reported in pixels; unset: a tenth of the window height;
        /// 0: the banner never answers, as on a phone without a network.
        std::optional<int> bannerHeight;
        /// Seconds of game time after which a headless run closes the interstitial by
        /// itself; negative: no interstitial is ever shown (and none answers).
        double interstitialSeconds = 2;
        /// In a window nobody waits out the interstitial: the player closes it.
        bool headless = true;
    };

    /// How long the banner takes to measure itself and answer.
    static constexpr double kBannerDelay = 0.5;

    explicit AndroidSide(Setup setup);

    /// One envelope from the game (the text NDKHelper::SendMessageWithParams writes).
    void onMessage(const std::string& envelope);
    /// Hands over the replies that are due by now; the host calls it once a frame.
    void tick();
    /// The banner strip and the interstitial card over a frame of w x h pixels.
    void draw(SDL_Renderer* target, int w, int h) const;
    /// A press at pixel (x, y) of a w x h frame: true when the interstitial takes it
    /// (the game must not see that touch). A press on its close button closes it.
    bool press(int x, int y, int w, int h);

    bool bannerShown() const { return bannerLoaded_ && bannerWanted_; }
    bool interstitialShown() const { return interstitialUp_; }

private:
    struct Reply {
        enum Kind { Banner, CloseInterstitial } kind;
        double due;
    };

    void schedule(Reply::Kind kind, double after);
    void deliver(Reply::Kind kind);
    void closeInterstitial();
    /// The banner height in pixels of the window as it is now.
    int reportedHeight() const;

    Setup setup_;
    std::vector<Reply> replies_;
    int bannerHeight_ = 0;       // as last reported
    bool bannerLoaded_ = false;  // a height was reported
    bool bannerWanted_ = false;  // "showAd" came after the last "hideAd"
    bool interstitialUp_ = false;
};
