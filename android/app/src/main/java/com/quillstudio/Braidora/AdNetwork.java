package com.quillstudio.Braidora;

/**
 * What the game asks of the ad network, one call per message it sends. {@link AdMessages}
 * calls these on the UI thread; each answer goes back through the AdMessages given to the
 * network, from any thread. A network that never answers is safe: the game's loading card
 * leaves by itself and the screens stay unsqueezed.
 */
public interface AdNetwork {
    /** "loadAdMobBanner": load a banner for the top of the screen; once its height is known, {@link AdMessages#bannerLoaded}. */
    void loadBanner();

    /** "showAd": show the loaded banner. */
    void showBanner();

    /** "hideAd": hide the banner. */
    void hideBanner();

    /** "requestAdMobInterstitial": load an interstitial; once it is ready, {@link AdMessages#interstitialLoaded}. */
    void loadInterstitial();

    /**
     * "loadAdMobInterstitial": show the loaded interstitial, if there is one; when it has
     * been closed, {@link AdMessages#interstitialClosed}. With none ready, do nothing.
     */
    void showInterstitial();
}
