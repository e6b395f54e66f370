package android.util;

/** Stand-in: the one call the activity makes, with Android's signature. */
public final class Log {
    private Log() {}

    public static int i(String tag, String msg) {
        return 0;
    }
}
