package com.quillstudio.Braidora;

import java.nio.charset.StandardCharsets;

/**
 * Run without AndroidNDKHelper on the class path: a message the game sends must be
 * dropped with a log line, and the NoClassDefFoundError must not reach Java.
 * Arguments: the game library, then the test natives.
 */
public class MissingHelperTest {
    static native byte[][] sendOnce(String name);

    public static void main(String[] args) {
        System.load(args[0]);
        System.load(args[1]);
        boolean ok = false;
        try {
            for (byte[] line : sendOnce("showAd")) {
                String text = new String(line, StandardCharsets.UTF_8);
                System.out.println("log: " + text);
                ok |= text.startsWith("NDKHelper: \"showAd\" not sent: no class com/quillstudio/Braidora/AndroidNDKHelper");
            }
        } catch (Throwable t) {
            System.out.println("FAILED: the send let a Java exception through: " + t);
            System.exit(1);
        }
        System.out.println(ok ? "1 passed, 0 failed" : "0 passed, 1 failed");
        System.exit(ok ? 0 : 1);
    }
}
