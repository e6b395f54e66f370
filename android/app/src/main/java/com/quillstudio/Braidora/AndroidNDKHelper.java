package com.quillstudio.Braidora;

/**
 * The Java half of the game's message bridge. The game's library looks this class up by
 * name and calls {@link #RecieveCppMessage} (spelt so) with every message it sends; the
 * Java side answers through {@link #CPPNativeCallHandler}. Both names, their package and
 * their signatures are fixed by the native code (scripts/android-check.py holds them
 * against it). Plain Java: the JVM tests load the game's library and drive it through it.
 */
public final class AndroidNDKHelper {
    /** Takes the game's messages: one JSON text each, on the game's own thread. */
    public interface Receiver {
        void onGameMessage(String json);
    }

    private static volatile Receiver receiver;

    private AndroidNDKHelper() {}

    /** Who takes the game's messages from now on; null drops them. */
    public static void setReceiver(Receiver r) {
        receiver = r;
    }

    /**
     * The game's entry point for replies, one JSON text each. Any thread may call it: off
     * the game's thread a reply waits, in order, for the game's next frame.
     */
    static native void CPPNativeCallHandler(String json);

    /** Called by the game, on its thread, with one message text. */
    static void RecieveCppMessage(String json) {
        Receiver r = receiver;
        if (r != null) r.onGameMessage(json);
    }

    /**
     * Hands a reply to the game. False when the game's library is not loaded (yet, or
     * it failed to load): the reply is dropped and nothing is thrown.
     */
    public static boolean sendToGame(String json) {
        try {
            CPPNativeCallHandler(json);
            return true;
        } catch (UnsatisfiedLinkError notLoaded) {
            return false;
        }
    }
}
