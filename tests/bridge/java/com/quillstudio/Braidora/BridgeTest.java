package com.quillstudio.Braidora;

import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.Objects;

/**
 * The message bridge through a real Java VM: the game library is loaded as Android
 * loads it, replies come in through AndroidNDKHelper.CPPNativeCallHandler and messages
 * go out through AndroidNDKHelper.RecieveCppMessage. The test natives drive the game.
 * Arguments: the game library, then the test natives. Exits non-zero on any failure.
 */
public class BridgeTest {
    // -- the test natives ---------------------------------------------------------------
    /** A fresh engine on a 960 x 1000 window, a banner screen running, the store in `storePath`. */
    static native void setUp(String storePath);
    static native void tearDown();
    /** Sends `name` with a dictionary of the key/value pairs (UTF-8), or without parameters for null. */
    static native void sendUtf8(byte[] name, byte[][] keyValues);
    /** A selector for `name` on a new node of the running screen; its calls are "id params". */
    static native int listen(String group, String name);
    /** Takes the node of selector `id` out of the scene for good. */
    static native void release(int id);
    static native void removeGroup(String group);
    static native void frames(int n);
    /** The engine as just after loading: no game thread yet, the screen out of any scene. */
    static native void beforeStartUp();
    /** The library's native entry, as the platform's start-up calls it on the game's thread. */
    static native void nativeEntry();
    /** Runs the screen as the first scene. */
    static native void runScreen();
    static native byte[][] takeCalls();
    static native byte[][] takeLogs();
    static native int settingInt(String key);
    static native boolean settingBool(String key);
    static native void setBool(String key, boolean value);
    static native void setInt(String key, int value);
    static native void captureStderr();
    static native byte[] capturedStderr();
    static native void sendFromDetachedThread(String name);
    static native void sendWithPendingException(String name);
    /** The running screen's setSceneScale on itself. */
    static native void squeezeScreen();
    static native float screenScaleY();

    static final String BANNER_REQUEST =
        "{\"calling_method_name\":\"loadAdMobBanner\",\"calling_method_params\":{\"bundleid\":\"loadADMob\"}}";
    static final String SHOW_AD = "{\"calling_method_name\":\"showAd\"}";
    static final String HIDE_AD = "{\"calling_method_name\":\"hideAd\"}";

    static int passed, failed;
    static String current = "";

    static void check(boolean ok, String what) {
        if (ok) {
            passed++;
        } else {
            failed++;
            System.out.println("FAILED " + current + ": " + what);
        }
    }

    static void checkEq(Object got, Object want, String what) {
        check(Objects.equals(got, want), what + "\n    got:  " + got + "\n    want: " + want);
    }

    static List<String> strings(byte[][] lines) {
        List<String> out = new ArrayList<>();
        for (byte[] l : lines) out.add(new String(l, StandardCharsets.UTF_8));
        return out;
    }

    static byte[] utf8(String s) {
        return s.getBytes(StandardCharsets.UTF_8);
    }

    static void send(String name, String... keyValues) {
        byte[][] kv = null;
        if (keyValues != null) {
            kv = new byte[keyValues.length][];
            for (int i = 0; i < keyValues.length; i++) kv[i] = utf8(keyValues[i]);
        }
        sendUtf8(utf8(name), kv);
    }

    static void reply(String text) {
        AndroidNDKHelper.CPPNativeCallHandler(text);
    }

    static String reply(String name, String params) {
        return "{\"calling_method_name\":\"" + name + "\",\"calling_method_params\":" + params + "}";
    }

    static boolean loggedStart(List<String> logs, String start) {
        for (String l : logs) if (l.startsWith(start)) return true;
        return false;
    }

    // -- the checks -----------------------------------------------------------------------

    static void exactTexts() {
        squeezeScreen();  // "bannerAllowed" is set: asks for a banner
        checkEq(RecordingSide.received, List.of(BANNER_REQUEST), "banner request");
        send("showAd", (String[]) null);
        checkEq(RecordingSide.last(), SHOW_AD, "no parameters");
        send("share", "word", "caf\u00e9 \ud83d\ude00", "quote", "a\"b");
        checkEq(RecordingSide.last(),
                "{\"calling_method_name\":\"share\",\"calling_method_params\":"
                    + "{\"quote\":\"a\\\"b\",\"word\":\"caf\\u00E9 \\uD83D\\uDE00\"}}",
                "non-ASCII escaped");
        send("", "k", "v");
        checkEq(RecordingSide.received.size(), 3, "an empty name sends nothing");
    }

    static void firstMatchingSelectorOnly() {
        int a = listen("g1", "done");
        int b = listen("g2", "done");
        reply(reply("done", "{\"k\":\"v\"}"));
        checkEq(strings(takeCalls()), List.of(), "selectors wait for the next frame");
        frames(1);
        checkEq(strings(takeCalls()), List.of(a + " {\"k\":\"v\"}"), "first entry only");

        removeGroup("g1");
        reply(reply("done", "\"x\""));
        frames(1);
        checkEq(strings(takeCalls()), List.of(b + " \"x\""), "removed group skipped");

        int c = listen("g3", "done");
        release(b);
        reply(reply("done", "\"x\""));
        frames(2);
        checkEq(strings(takeCalls()), List.of(), "released target: nothing, and no later entry either");
        removeGroup("g2");
        reply("{\"calling_method_name\":\"done\"}");
        frames(1);
        checkEq(strings(takeCalls()), List.of(c + " -"), "no parameters");
    }

    static void bannerHeightReply() {
        listen("g", "anything");
        String[][] cases = {
            {"\"50\"", "50"}, {"50", "50"}, {"\"x7\"", "0"}, {"\"99999999999\"", "2147483647"},
            {"\"-99999999999\"", "-2147483648"},
        };
        for (String[] c : cases) {
            RecordingSide.received.clear();
            setBool("scaleY", false);
            reply(reply("anything", "{\"bundleid\":" + c[0] + "}"));
            checkEq(Integer.toString(settingInt("adData")), c[1], "adData from " + c[0]);
            check(settingBool("scaleY"), "scaleY after " + c[0]);
            checkEq(RecordingSide.received, List.of(HIDE_AD), "hideAd after " + c[0]);
        }
        frames(1);
        checkEq(strings(takeCalls()), List.of(), "the bridge takes the banner reply itself");
        List<String> logs = strings(takeLogs());
        check(logs.contains("breaked here"), "log: breaked here");
        check(logs.contains("ad size form java 50.000000"), "log: ad size");
        check(logs.contains("device scene height 1000"), "log: height");
        check(logs.contains("scale of scene 0.950000"), "log: factor");
    }

    static void incomingConversions() {
        int id = listen("g", "conv");
        String[][] cases = {
            {"{\"i\":42,\"neg\":-7,\"r\":1.5,\"s\":0.30000000000000004,\"e\":1e-7,\"big\":123456789.0}",
             "{\"big\":\"1.23457e+08\",\"e\":\"1e-07\",\"i\":\"42\",\"neg\":\"-7\",\"r\":\"1.5\",\"s\":\"0.3\"}"},
            {"{\"t\":true,\"f\":false,\"n\":null}", "{\"f\":\"0\",\"t\":\"1\"}"},
            {"[1,null,[2,{\"k\":null,\"o\":{\"x\":\"y\"}}]]", "[\"1\",[\"2\",{\"o\":{\"x\":\"y\"}}]]"},
            {"\"caf\u00e9 \ud83d\ude00\"", "\"caf\u00e9 \ud83d\ude00\""},  // raw UTF-16 from Java
            {"\"caf\\u00e9 \\ud83d\\ude00\"", "\"caf\u00e9 \ud83d\ude00\""},  // escaped
            {"\"a\ud800b\"", "\"a\ufffdb\""},  // a lone surrogate cannot be UTF-8
            {"null", "-"},
        };
        String deepest = "[".repeat(63) + "]".repeat(63);  // 64 levels with the envelope
        cases = Arrays.copyOf(cases, cases.length + 1);
        cases[cases.length - 1] = new String[] {deepest, deepest};
        for (String[] c : cases) {
            reply(reply("conv", c[0]));
            frames(1);
            checkEq(strings(takeCalls()), List.of(id + " " + c[1]), "params " + (c[0].length() > 60 ? c[0].substring(0, 60) + "..." : c[0]));
        }
    }

    static void malformedTexts() {
        listen("g", "r");
        listen("g", "returnFromBanner");
        setInt("adData", 7);
        setBool("scaleY", false);
        String deep = "[".repeat(100000) + "]".repeat(100000);
        String[][] cases = {
            {"{\"calling_method_name\":\"r\",\"calling_method_params\":{\"bundleid\":\"5\"",
             "error: on line 1: '}' expected near end of file\n"},
            {"hello", "error: on line 1: '[' or '{' expected near 'hello'\n"},
            {"", "error: on line 1: '[' or '{' expected near end of file\n"},
            {"{\n\"calling_method_name\":\n}", "error: on line 3: unexpected token near '}'\n"},
            {reply("returnFromBanner", "{\"bundleid\":1e400}"), "error: on line 1: real number overflow near '1e400'\n"},
            {reply("returnFromBanner", "{\"bundleid\":99999999999999999999}"),
             "error: on line 1: too big integer near '99999999999999999999'\n"},
            {reply("returnFromBanner", deep), "error: on line 1: nested deeper than 64 levels\n"},
            {reply("returnFromBanner", "[".repeat(64) + "]".repeat(64)), "error: on line 1: nested deeper than 64 levels\n"},
            {"{\"calling_method_name\":5,\"calling_method_params\":{\"bundleid\":\"5\"}}", ""},
            {"{\"calling_method_name\":null,\"calling_method_params\":{\"bundleid\":\"5\"}}", ""},
            {"{\"calling_method_name\":[\"r\"]}", ""},
            {"{}", ""},
            {"[\"returnFromBanner\",{\"bundleid\":\"5\"}]", ""},
            {reply("nobody", "{\"bundleid\":\"5\"}"), ""},
            {null, ""},
        };
        for (String[] c : cases) {
            String what = c[0] == null ? "null" : c[0].length() > 60 ? c[0].substring(0, 60) + "..." : c[0];
            RecordingSide.received.clear();
            captureStderr();
            reply(c[0]);
            String err = new String(capturedStderr(), StandardCharsets.UTF_8);
            frames(1);
            checkEq(err, c[1], "stderr for " + what);
            checkEq(strings(takeCalls()), List.of(), "no selector for " + what);
            checkEq(RecordingSide.received, List.of(), "nothing sent for " + what);
            checkEq(settingInt("adData"), 7, "adData kept for " + what);
            check(!settingBool("scaleY"), "scaleY kept for " + what);
        }
    }

    static void javaExceptionLeavesTheGameRunning() {
        int id = listen("g", "done");
        try {
            send("explode", (String[]) null);
        } catch (Throwable t) {
            check(false, "the exception reached Java: " + t);
        }
        List<String> logs = strings(takeLogs());
        check(loggedStart(logs, "NDKHelper: \"explode\" was lost: RecieveCppMessage threw java.lang.IllegalStateException: handler failed"),
              "log line for the exception: " + logs);
        send("showAd", (String[]) null);
        checkEq(RecordingSide.last(), SHOW_AD, "next message delivered");
        reply(reply("done", "\"x\""));
        frames(1);
        checkEq(strings(takeCalls()), List.of(id + " \"x\""), "replies still routed");
    }

    static void pendingExceptionAndDetachedThread() {
        try {
            sendWithPendingException("showAd");
        } catch (Throwable t) {
            check(false, "the pending exception reached Java: " + t);
        }
        sendFromDetachedThread("showAd");
        checkEq(RecordingSide.received, List.of(), "neither was sent");
        List<String> logs = strings(takeLogs());
        check(loggedStart(logs, "NDKHelper: \"showAd\" not sent: a Java exception was pending (java.lang.IllegalStateException: pending)"),
              "pending: " + logs);
        check(loggedStart(logs, "NDKHelper: \"showAd\" not sent: this thread is not attached to the Java VM"),
              "detached: " + logs);
        send("showAd", (String[]) null);
        checkEq(RecordingSide.received, List.of(SHOW_AD), "then sent as usual");
    }

    static void answerWithinTheRequest() {
        RecordingSide.answerTo = "loadAdMobBanner";
        RecordingSide.answer = reply("returnFromBanner", "{\"bundleid\":\"64\"}");
        squeezeScreen();
        checkEq(RecordingSide.received, List.of(BANNER_REQUEST, HIDE_AD), "request, then hideAd from the reply");
        checkEq(settingInt("adData"), 64, "adData");
        checkEq(screenScaleY(), 1.0f, "the reply does not squeeze");
        squeezeScreen();
        checkEq(RecordingSide.last(), SHOW_AD, "the next squeeze shows the banner");
        checkEq(screenScaleY(), 1.0f - 64.0f / 1000.0f, "squeezed by the banner's share of the window");
    }

    // Java threads of their own (a network callback, a timer) may call the entry point at
    // once: each reply waits for the game's next frame and none is lost or torn.
    static void repliesFromManyThreadsAtOnce() {
        final int threads = 8, each = 200;
        int id = listen("g", "many");
        List<Thread> started = new ArrayList<>();
        for (int t = 0; t < threads; t++) {
            final int n = t;
            Thread th = new Thread(() -> {
                for (int i = 0; i < each; i++) reply(reply("many", "\"" + n + "-" + i + "\""));
            });
            started.add(th);
            th.start();
        }
        boolean running = true;
        while (running) {
            frames(1);  // the game's thread keeps playing meanwhile
            running = false;
            for (Thread th : started) running |= th.isAlive();
        }
        for (Thread th : started) {
            try {
                th.join();
            } catch (InterruptedException e) {
                check(false, "interrupted");
            }
        }
        frames(2);
        List<String> calls = strings(takeCalls());
        checkEq(calls.size(), threads * each, "every reply arrived");
        int[] next = new int[threads];
        boolean inOrder = true;
        for (String c : calls) {
            String[] parts = c.substring((id + " \"").length(), c.length() - 1).split("-");
            int n = Integer.parseInt(parts[0]), i = Integer.parseInt(parts[1]);
            inOrder &= i == next[n];
            next[n] = i + 1;
        }
        check(inOrder, "each thread's replies in the order it sent them");
        reply(reply("many", "\"main\""));
        frames(1);
        checkEq(strings(takeCalls()), List.of(id + " \"main\""), "the game's own thread is still handled at once");
    }

    /** Runs every body on a thread of its own at once and waits for them all. */
    static void together(List<Runnable> bodies) {
        List<Thread> started = new ArrayList<>();
        for (Runnable r : bodies) {
            Thread th = new Thread(r);
            started.add(th);
            th.start();
        }
        for (Thread th : started) {
            try {
                th.join();
            } catch (InterruptedException e) {
                check(false, "interrupted");
            }
        }
    }

    static List<Runnable> senders(int threads, int each, String name, String tag) {
        List<Runnable> bodies = new ArrayList<>();
        for (int t = 0; t < threads; t++) {
            final int n = t;
            bodies.add(() -> {
                for (int i = 0; i < each; i++) reply(reply(name, "\"" + tag + n + "-" + i + "\""));
            });
        }
        return bodies;
    }

    // Java threads may reply while the game is still starting: before the native entry
    // has run, and after it but before the first frame. Every reply waits for the first
    // frame; none is handled on the thread that sent it.
    static void repliesBeforeTheFirstFrame() {
        final int threads = 8, each = 100;
        int id = listen("g", "early");
        beforeStartUp();
        setInt("adData", 7);
        reply(reply("early", "{\"bundleid\":\"50\"}"));
        checkEq(settingInt("adData"), 7, "before the native entry even this thread waits");
        together(senders(threads, each, "early", "a"));
        nativeEntry();
        together(senders(threads, each, "early", "b"));
        checkEq(settingInt("adData"), 7, "nothing handled before a frame");
        checkEq(RecordingSide.received, List.of(), "nothing sent before a frame");
        runScreen();
        frames(2);
        checkEq(settingInt("adData"), 50, "the banner height at the first frame");
        checkEq(RecordingSide.received, List.of(HIDE_AD), "hideAd at the first frame");
        List<String> calls = strings(takeCalls());
        checkEq(calls.size(), 2 * threads * each, "every early reply arrived");
        check(calls.stream().allMatch(c -> c.startsWith(id + " ")), "all on the selector");
        reply(reply("early", "{\"bundleid\":\"51\"}"));
        checkEq(settingInt("adData"), 51, "the thread of the native entry is handled at once");
        checkEq(strings(takeCalls()), List.of(), "no call without a frame");
    }

    // The game's thread ends (the platform stops it) and Java threads started afterwards
    // reply: the system may hand them the old thread's id, but they are not the game's.
    static void repliesAfterTheGameThreadEnded() {
        int id = listen("g", "late");
        together(List.of(() -> {
            nativeEntry();
            frames(2);
        }));
        setInt("adData", 7);
        List<Runnable> bodies = new ArrayList<>();
        for (int t = 0; t < 20; t++) bodies.add(() -> reply(reply("late", "{\"bundleid\":\"60\"}")));
        for (Runnable r : bodies) together(List.of(r));  // one after another, each a new thread
        together(senders(4, 50, "late", "c"));
        checkEq(settingInt("adData"), 7, "replies from later threads wait for a frame");
        checkEq(RecordingSide.received, List.of(), "nothing sent from a later thread");
        together(List.of(() -> {
            nativeEntry();
            frames(2);
        }));
        checkEq(settingInt("adData"), 60, "handled by the next game thread's frame");
        checkEq(RecordingSide.received.size(), 20, "a hideAd for each banner reply");
        List<String> calls = strings(takeCalls());
        checkEq(calls.size(), 200, "every other reply arrived");
        check(calls.stream().allMatch(c -> c.startsWith(id + " ")), "all on the selector");
    }

    // -- the activity's message handling (AdMessages) against the game -------------------

    /** An ad network that notes each call; its UI thread is a queue the test runs. */
    static final class FakeNetwork implements AdNetwork {
        final List<String> calls = new ArrayList<>();
        public void loadBanner() { calls.add("loadBanner"); }
        public void showBanner() { calls.add("showBanner"); }
        public void hideBanner() { calls.add("hideBanner"); }
        public void loadInterstitial() { calls.add("loadInterstitial"); }
        public void showInterstitial() { calls.add("showInterstitial"); }
    }

    static final List<Runnable> uiThread = new ArrayList<>();
    static final List<String> activityLog = new ArrayList<>();

    static void runUiThread() {
        while (!uiThread.isEmpty()) uiThread.remove(0).run();
    }

    static AdMessages wiredActivity(FakeNetwork network) {
        uiThread.clear();
        activityLog.clear();
        AdMessages messages = new AdMessages(network, uiThread::add, activityLog::add);
        AndroidNDKHelper.setReceiver(messages);
        return messages;
    }

    // The game's messages reach the network on the UI thread, never on the game's, and the
    // network's answers come back into the game: the banner's at once from the game's
    // thread, the interstitial's from another thread at the next frame.
    static void activityMessagesThroughTheGame() {
        FakeNetwork network = new FakeNetwork();
        AdMessages messages = wiredActivity(network);
        squeezeScreen();  // asks for a banner
        checkEq(network.calls, List.of(), "nothing is asked of the network on the game's thread");
        runUiThread();
        checkEq(network.calls, List.of("loadBanner"), "the banner is loaded on the UI thread");
        messages.bannerLoaded(64);
        checkEq(settingInt("adData"), 64, "the banner's height reached the game");
        runUiThread();
        checkEq(network.calls, List.of("loadBanner", "hideBanner"), "the game's hideAd hid it");
        squeezeScreen();
        runUiThread();
        checkEq(network.calls.get(network.calls.size() - 1), "showBanner", "the next squeeze shows it");
        checkEq(screenScaleY(), 1.0f - 64.0f / 1000.0f, "squeezed below the banner");

        int loaded = listen("AdSelectors", "returnFromAD");
        int closed = listen("AdSelectors", "onCloseReturn");
        network.calls.clear();
        send("requestAdMobInterstitial", "bundleid", "loadADMob");
        send("loadAdMobInterstitial", "bundleid", "loadADMob");
        runUiThread();
        checkEq(network.calls, List.of("loadInterstitial", "showInterstitial"), "interstitial calls in order");
        together(List.of(messages::interstitialLoaded, messages::interstitialClosed));
        frames(2);  // taken from the queue at the first, the selectors' actions run at the next
        List<String> calls = strings(takeCalls());
        check(calls.contains(loaded + " -") && calls.contains(closed + " -") && calls.size() == 2,
              "both interstitial answers reached their selectors: " + calls);
        checkEq(activityLog, List.of(), "nothing logged");
    }

    // After the game has ended, neither a message nor a late answer of the network goes
    // through, and the game, started again, is as it was.
    static void activityAfterTheGameEnded() {
        FakeNetwork network = new FakeNetwork();
        AdMessages messages = wiredActivity(network);
        int closed = listen("AdSelectors", "onCloseReturn");
        send("loadAdMobInterstitial", "bundleid", "loadADMob");
        messages.gameEnded();
        runUiThread();
        checkEq(network.calls, List.of(), "a call waiting for the UI thread is not made once the game has ended");
        setInt("adData", 7);
        messages.bannerLoaded(50);
        together(List.of(messages::interstitialClosed));
        send("showAd", (String[]) null);
        runUiThread();
        frames(2);
        checkEq(settingInt("adData"), 7, "a late banner height changes nothing");
        checkEq(strings(takeCalls()), List.of(), "a late close reaches no selector (" + closed + ")");
        checkEq(network.calls, List.of(), "nothing asked of the network");
        checkEq(activityLog, List.of("ads: \"returnFromBanner\" dropped: the game has ended",
                                     "ads: \"onCloseReturn\" dropped: the game has ended"), "each drop logged");
    }

    public static void main(String[] args) throws Exception {
        System.load(args[0]);
        System.load(args[1]);
        Path dir = Files.createTempDirectory("braidora-bridge");
        Map<String, Runnable> tests = new LinkedHashMap<>();
        tests.put("exactTexts", BridgeTest::exactTexts);
        tests.put("firstMatchingSelectorOnly", BridgeTest::firstMatchingSelectorOnly);
        tests.put("bannerHeightReply", BridgeTest::bannerHeightReply);
        tests.put("incomingConversions", BridgeTest::incomingConversions);
        tests.put("malformedTexts", BridgeTest::malformedTexts);
        tests.put("javaExceptionLeavesTheGameRunning", BridgeTest::javaExceptionLeavesTheGameRunning);
        tests.put("pendingExceptionAndDetachedThread", BridgeTest::pendingExceptionAndDetachedThread);
        tests.put("answerWithinTheRequest", BridgeTest::answerWithinTheRequest);
        tests.put("repliesFromManyThreadsAtOnce", BridgeTest::repliesFromManyThreadsAtOnce);
        tests.put("repliesBeforeTheFirstFrame", BridgeTest::repliesBeforeTheFirstFrame);
        tests.put("repliesAfterTheGameThreadEnded", BridgeTest::repliesAfterTheGameThreadEnded);
        tests.put("activityMessagesThroughTheGame", BridgeTest::activityMessagesThroughTheGame);
        tests.put("activityAfterTheGameEnded", BridgeTest::activityAfterTheGameEnded);
        for (Map.Entry<String, Runnable> t : tests.entrySet()) {
            current = t.getKey();
            RecordingSide.install();
            setUp(dir.resolve(current + ".db").toString());
            setBool("bannerAllowed", true);
            RecordingSide.received.clear();
            takeLogs();
            try {
                t.getValue().run();
            } catch (Throwable e) {
                check(false, "threw " + e + " " + Arrays.toString(e.getStackTrace()));
            }
            tearDown();
        }
        try (var files = Files.list(dir)) {
            for (Path p : (Iterable<Path>) files::iterator) Files.deleteIfExists(p);
        }
        Files.deleteIfExists(dir);
        System.out.println(passed + " passed, " + failed + " failed");
        System.exit(failed == 0 ? 0 : 1);
    }
}
