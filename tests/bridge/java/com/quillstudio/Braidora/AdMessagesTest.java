package com.quillstudio.Braidora;

import java.util.ArrayList;
import java.util.List;
import java.util.Objects;

/**
 * The activity's message handling on its own, without the game's library: which call
 * each message makes of the ad network, the replies' exact texts, and what is dropped.
 * The library is never loaded here, so a reply is also what the app sends before the
 * game's library has loaded. Exits non-zero on any failure.
 */
public class AdMessagesTest {
    static int passed, failed;

    static void checkEq(Object got, Object want, String what) {
        if (Objects.equals(got, want)) {
            passed++;
        } else {
            failed++;
            System.out.println("FAILED " + what + "\n    got:  " + got + "\n    want: " + want);
        }
    }

    static final class Network implements AdNetwork {
        final List<String> calls = new ArrayList<>();
        boolean throwing;

        private void note(String call) {
            calls.add(call);
            if (throwing) throw new IllegalStateException("no network");
        }

        public void loadBanner() { note("loadBanner"); }
        public void showBanner() { note("showBanner"); }
        public void hideBanner() { note("hideBanner"); }
        public void loadInterstitial() { note("loadInterstitial"); }
        public void showInterstitial() { note("showInterstitial"); }
    }

    static String message(String name) {
        return "{\"calling_method_name\":\"" + name + "\"}";
    }

    static void eachMessageMakesItsCall() {
        String[][] cases = {
            {"{\"calling_method_name\":\"loadAdMobBanner\",\"calling_method_params\":{\"bundleid\":\"loadADMob\"}}", "loadBanner"},
            {message("showAd"), "showBanner"},
            {message("hideAd"), "hideBanner"},
            {"{\"calling_method_params\":{\"bundleid\":\"loadADMob\"},\"calling_method_name\":\"requestAdMobInterstitial\"}",
             "loadInterstitial"},
            {" {\n\"calling_method_name\" : \"loadAdMobInterstitial\", \"calling_method_params\":[1,{\"a\":null}]} ",
             "showInterstitial"},
        };
        for (String[] c : cases) {
            Network network = new Network();
            List<String> log = new ArrayList<>();
            List<Runnable> ui = new ArrayList<>();
            AdMessages m = new AdMessages(network, ui::add, json -> true, log::add);
            m.onGameMessage(c[0]);
            checkEq(network.calls, List.of(), "not on the game's thread: " + c[1]);
            ui.forEach(Runnable::run);
            checkEq(network.calls, List.of(c[1]), "the call for " + c[0]);
            checkEq(log, List.of(), "nothing logged for " + c[1]);
        }
    }

    static void repliesAreTheGamesEnvelopes() {
        List<String> sent = new ArrayList<>();
        List<String> log = new ArrayList<>();
        AdMessages m = new AdMessages(new Network(), Runnable::run, json -> sent.add(json), log::add);
        m.bannerLoaded(64);
        m.bannerLoaded(0);
        m.bannerLoaded(-1);
        m.interstitialLoaded();
        m.interstitialClosed();
        checkEq(sent, List.of(
            "{\"calling_method_name\":\"returnFromBanner\",\"calling_method_params\":{\"bundleid\":\"64\"}}",
            "{\"calling_method_name\":\"returnFromBanner\",\"calling_method_params\":{\"bundleid\":\"0\"}}",
            "{\"calling_method_name\":\"returnFromAD\"}",
            "{\"calling_method_name\":\"onCloseReturn\"}"), "reply texts");
        checkEq(log, List.of("ads: a banner height of -1 is not passed on"), "a negative height is dropped");
        checkEq(Envelope.reply("x\"\u00e9", "k", "a\\b"),
                "{\"calling_method_name\":\"x\\\"\\u00e9\",\"calling_method_params\":{\"k\":\"a\\\\b\"}}", "escaping");
    }

    // Messages the game would never send, and a network that fails: dropped with a line,
    // and the next message works.
    static void badMessagesAndAFailingNetwork() {
        String deep = "{\"calling_method_params\":" + "[".repeat(100000) + "]".repeat(100000)
            + ",\"calling_method_name\":\"showAd\"}";
        String[][] cases = {
            {null, "ads: a message from the game without a name is dropped: null"},
            {"", "ads: a message from the game without a name is dropped: "},
            {"showAd", "ads: a message from the game without a name is dropped: showAd"},
            {"{\"calling_method_name\":\"showAd\"", "ads: a message from the game without a name is dropped: {\"calling_method_name\":\"showAd\""},
            {"{\"calling_method_name\":\"showAd\"} x", "ads: a message from the game without a name is dropped: {\"calling_method_name\":\"showAd\"} x"},
            {"{\"calling_method_name\":5}", "ads: a message from the game without a name is dropped: {\"calling_method_name\":5}"},
            {"[\"showAd\"]", "ads: a message from the game without a name is dropped: [\"showAd\"]"},
            {deep, "ads: a message from the game without a name is dropped: " + deep.substring(0, 80) + "..."},
            {message("share"), "ads: no answer to \"share\""},
            {message(""), "ads: no answer to \"\""},
        };
        for (String[] c : cases) {
            Network network = new Network();
            List<String> log = new ArrayList<>();
            AdMessages m = new AdMessages(network, Runnable::run, json -> true, log::add);
            m.onGameMessage(c[0]);
            checkEq(network.calls, List.of(), "no call for " + c[0]);
            checkEq(log, List.of(c[1]), "the line for " + c[0]);
        }

        Network network = new Network();
        List<String> log = new ArrayList<>();
        AdMessages m = new AdMessages(network, Runnable::run, json -> true, log::add);
        network.throwing = true;
        m.onGameMessage(message("showAd"));
        network.throwing = false;
        m.onGameMessage(message("hideAd"));
        checkEq(network.calls, List.of("showBanner", "hideBanner"), "the next message after a failure");
        checkEq(log, List.of("ads: \"showAd\" failed in the ad network: java.lang.IllegalStateException: no network"),
                "the failure logged");
    }

    // Without the game's library, as before SDL has loaded it: the app's own wiring drops
    // each reply with a line and throws nothing.
    static void beforeTheLibraryIsLoaded() {
        List<String> log = new ArrayList<>();
        AdMessages m = new AdMessages(new Network(), Runnable::run, log::add);
        try {
            m.bannerLoaded(50);
            m.interstitialClosed();
        } catch (Throwable t) {
            checkEq(t.toString(), null, "nothing thrown");
        }
        checkEq(AndroidNDKHelper.sendToGame(message("returnFromAD")), false, "the entry point says it took nothing");
        checkEq(log, List.of("ads: \"returnFromBanner\" dropped: the game's library is not loaded",
                             "ads: \"onCloseReturn\" dropped: the game's library is not loaded"), "each drop logged");
    }

    public static void main(String[] args) {
        eachMessageMakesItsCall();
        repliesAreTheGamesEnvelopes();
        badMessagesAndAFailingNetwork();
        beforeTheLibraryIsLoaded();
        System.out.println(passed + " passed, " + failed + " failed");
        System.exit(failed == 0 ? 0 : 1);
    }
}
