package com.quillstudio.Braidora;

import java.util.ArrayList;
import java.util.List;

/**
 * The tests' Java side of the message bridge: takes the game's messages through the
 * app's AndroidNDKHelper, keeping every text, and can misbehave as a faulty Android
 * handler would.
 */
final class RecordingSide {
    static final List<String> received = new ArrayList<>();

    /** A message of this name makes the handler throw, as a faulty Android handler would. */
    static final String THROWING = "explode";

    /** When set, the reply given from inside the handler to the message of that name. */
    static String answerTo;
    static String answer;

    private RecordingSide() {}

    /** Makes this the receiver of the game's messages, with nothing received yet. */
    static void install() {
        received.clear();
        answerTo = null;
        answer = null;
        AndroidNDKHelper.setReceiver(RecordingSide::take);
    }

    private static void take(String s) {
        received.add(s);
        if (s.contains("\"calling_method_name\":\"" + THROWING + "\"")) {
            throw new IllegalStateException("handler failed");
        }
        if (answerTo != null && s.contains("\"calling_method_name\":\"" + answerTo + "\"")) {
            AndroidNDKHelper.CPPNativeCallHandler(answer);
        }
    }

    static String last() {
        return received.isEmpty() ? null : received.get(received.size() - 1);
    }
}
