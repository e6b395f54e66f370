package com.quillstudio.Braidora;

import android.os.Bundle;
import android.util.Log;

import org.libsdl.app.SDLActivity;

/**
 * The app's one activity: SDL's activity, which makes the window and its GL ES surface,
 * runs the game's SDL_main on a thread of its own and hands it touches, keys and the
 * lifecycle. Landscape and full screen (AndroidManifest.xml). All it adds is the ad
 * network: the game's messages go through {@link AdMessages} to the methods below.
 */
public class BraidoraActivity extends SDLActivity implements AdNetwork {
    private static final String TAG = "Braidora";

    private AdMessages messages;

    /** SDL's libraries, then the game's (gradle.properties, braidora.libraries); the last holds SDL_main. */
    @Override
    protected String[] getLibraries() {
        return new String[] {"SDL2", "SDL2_image", "SDL2_mixer", "braidora_jni"};
    }

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        // Before SDL loads the game's library: the game may send from its first frame.
        messages = new AdMessages(this, this::runOnUiThread, line -> Log.i(TAG, line));
        AndroidNDKHelper.setReceiver(messages);
        super.onCreate(savedInstanceState);
    }

    @Override
    protected void onDestroy() {
        messages.gameEnded();
        AndroidNDKHelper.setReceiver(null);
        super.onDestroy();
    }

    // ==== The ad network's SDK goes here ==========================================
    //
    // Each method is called on the UI thread for one message of the game; answer
    // through `messages`, from any thread (the SDK's callbacks):
    //
    //   game sends                  call here           answer when done
    //   "loadAdMobBanner"           loadBanner()        messages.bannerLoaded(height in pixels)
    //                                                   -> "returnFromBanner" {"bundleid":"<height>"}
    //   "showAd"                    showBanner()        none
    //   "hideAd"                    hideBanner()        none
    //   "requestAdMobInterstitial"  loadInterstitial()  messages.interstitialLoaded() -> "returnFromAD"
    //   "loadAdMobInterstitial"     showInterstitial()  messages.interstitialClosed() -> "onCloseReturn"
    //
    // The banner lies along the top of the window, over the game's surface (add its
    // view to SDL's layout, mLayout, aligned to the top): once the game has its height
    // it squeezes its screens below it. Its height is in pixels of the window, the
    // surface SDL draws on. Without an answer the game plays on: the banner band stays
    // part of the picture and the loading card leaves by itself after a few seconds.
    // Until an SDK is added, nothing is shown and nothing answers.

    @Override
    public void loadBanner() {}

    @Override
    public void showBanner() {}

    @Override
    public void hideBanner() {}

    @Override
    public void loadInterstitial() {}

    @Override
    public void showInterstitial() {}

    // ==== end of the ad network's place ===========================================
}
