package org.libsdl.app;

import android.os.Bundle;

/**
 * Stand-in for SDL's activity with only what the app's activity overrides and calls, each
 * with the signature SDL's (and Android's Activity, for runOnUiThread) gives it, so the
 * activity is compiled here though neither is.
 */
public class SDLActivity {
    protected String[] getLibraries() {
        return new String[0];
    }

    protected void onCreate(Bundle savedInstanceState) {}

    protected void onDestroy() {}

    public final void runOnUiThread(Runnable action) {
        action.run();
    }
}
