package com.quillstudio.Braidora;

import java.util.ArrayList;
import java.util.List;

/**
 * The tests' stand-in for the Android side of the message bridge: the class, method
 * names and signatures the game library calls, keeping every text it is given.
 */
public class AndroidNDKHelper {
    static final List<String> received = new ArrayList<>();

    /** A message of this name makes the handler throw, as a faulty Android handler would. */
    static final String THROWING = "explode";

    /** When set, the reply given from inside the handler to the message of that name. */
    static String answerTo;
    static String answer;

    static native void CPPNativeCallHandler(String json);

    static void RecieveCppMessage(String s) {
        received.add(s);
        if (s.contains("\"calling_method_name\":\"" + THROWING + "\"")) {
            throw new IllegalStateException("handler failed");
        }
        if (answerTo != null && s.contains("\"calling_method_name\":\"" + answerTo + "\"")) {
            CPPNativeCallHandler(answer);
        }
    }

    static String last() {
        return received.isEmpty() ? null : received.get(received.size() - 1);
    }
}
