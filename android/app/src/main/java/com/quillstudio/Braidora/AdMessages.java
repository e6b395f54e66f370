package com.quillstudio.Braidora;

import java.util.Map;
import java.util.concurrent.Executor;
import java.util.function.Consumer;

/**
 * The activity's side of the bridge's messages: each message the game sends becomes one
 * call of the ad network on the UI thread, and the network's answers become the game's
 * replies. Plain Java, so the JVM tests run it against the game's library.
 *
 * <p>Threads: the game sends on its own thread (SDL's), the network is driven on the UI
 * thread (the executor given), and its answers may come from any thread; the game's
 * entry point queues them for its next frame. Once the game has ended nothing more is
 * asked of the network and no answer is handed on.
 */
public final class AdMessages implements AndroidNDKHelper.Receiver {
    /** Where replies go: the game's entry point on a phone. False when it could not take one. */
    public interface Game {
        boolean deliver(String json);
    }

    /** Every message the game sends, with the call it makes of the network. */
    static final Map<String, Consumer<AdNetwork>> CALLS = Map.of(
        "loadAdMobBanner", AdNetwork::loadBanner,
        "showAd", AdNetwork::showBanner,
        "hideAd", AdNetwork::hideBanner,
        "requestAdMobInterstitial", AdNetwork::loadInterstitial,
        "loadAdMobInterstitial", AdNetwork::showInterstitial);

    private final AdNetwork network;
    private final Executor uiThread;
    private final Game game;
    private final Consumer<String> log;
    private volatile boolean ended;

    public AdMessages(AdNetwork network, Executor uiThread, Game game, Consumer<String> log) {
        this.network = network;
        this.uiThread = uiThread;
        this.game = game;
        this.log = log;
    }

    /** The phone's wiring: replies go to the game's entry point. */
    public AdMessages(AdNetwork network, Executor uiThread, Consumer<String> log) {
        this(network, uiThread, AndroidNDKHelper::sendToGame, log);
    }

    @Override
    public void onGameMessage(String json) {
        String name = Envelope.nameOf(json);
        if (name == null) {
            log.accept("ads: a message from the game without a name is dropped: " + clip(json));
            return;
        }
        Consumer<AdNetwork> call = CALLS.get(name);
        if (call == null) {
            log.accept("ads: no answer to \"" + name + "\"");
            return;
        }
        if (ended) return;
        uiThread.execute(() -> {
            if (ended) return;
            try {
                call.accept(network);
            } catch (RuntimeException e) {
                // The network's fault must not end the game: the message is lost, the game goes on.
                log.accept("ads: \"" + name + "\" failed in the ad network: " + e);
            }
        });
    }

    /** The banner is loaded and shown-ready, {@code heightPx} pixels of the window tall. */
    public void bannerLoaded(int heightPx) {
        if (heightPx < 0) {
            log.accept("ads: a banner height of " + heightPx + " is not passed on");
            return;
        }
        reply("returnFromBanner", Envelope.reply("returnFromBanner", "bundleid", Integer.toString(heightPx)));
    }

    /** The interstitial asked for is loaded. */
    public void interstitialLoaded() {
        reply("returnFromAD", Envelope.reply("returnFromAD"));
    }

    /** The interstitial shown has been closed: the game takes its loading card away. */
    public void interstitialClosed() {
        reply("onCloseReturn", Envelope.reply("onCloseReturn"));
    }

    /** The game has quit (the activity is going): later messages and answers are dropped. */
    public void gameEnded() {
        ended = true;
    }

    private void reply(String name, String json) {
        if (ended) {
            log.accept("ads: \"" + name + "\" dropped: the game has ended");
        } else if (!game.deliver(json)) {
            log.accept("ads: \"" + name + "\" dropped: the game's library is not loaded");
        }
    }

    private static String clip(String s) {
        if (s == null) return "null";
        return s.length() > 80 ? s.substring(0, 80) + "..." : s;
    }
}
