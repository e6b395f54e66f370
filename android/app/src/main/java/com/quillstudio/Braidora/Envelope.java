package com.quillstudio.Braidora;

/**
 * The bridge's JSON envelope, both ways: {"calling_method_name": ..., "calling_method_params": ...}.
 * Reading takes only the message's name (the Java side needs none of the game's
 * parameters); writing makes a reply with string parameters. Plain Java, so it runs
 * on the JVM in the tests as it does on the phone.
 */
final class Envelope {
    /** Deeper than the game ever writes: a text nested past it is refused, not recursed into. */
    static final int MAX_DEPTH = 64;

    private final String text;
    private int at;

    private Envelope(String text) {
        this.text = text;
    }

    /** The "calling_method_name" of a message text, or null when the text is not a JSON object with a string name. */
    static String nameOf(String json) {
        if (json == null) return null;
        Envelope e = new Envelope(json);
        try {
            String name = e.topLevelName();
            e.blanks();
            return e.at == json.length() ? name : null;
        } catch (IllegalArgumentException malformed) {
            return null;
        }
    }

    /** A reply: the name and, when given, string parameters as key, value, key, value... */
    static String reply(String name, String... keyValues) {
        StringBuilder out = new StringBuilder("{\"calling_method_name\":");
        quote(out, name);
        if (keyValues.length > 0) {
            out.append(",\"calling_method_params\":{");
            for (int i = 0; i + 1 < keyValues.length; i += 2) {
                if (i > 0) out.append(',');
                quote(out, keyValues[i]);
                out.append(':');
                quote(out, keyValues[i + 1]);
            }
            out.append('}');
        }
        return out.append('}').toString();
    }

    private static void quote(StringBuilder out, String s) {
        out.append('"');
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            if (c == '"' || c == '\\') {
                out.append('\\').append(c);
            } else if (c < 0x20 || c > 0x7e) {
                out.append(String.format("\\u%04x", (int) c));
            } else {
                out.append(c);
            }
        }
        out.append('"');
    }

    // -- reading -------------------------------------------------------------------------

    private String topLevelName() {
        blanks();
        expect('{');
        String name = null;
        blanks();
        if (peek() == '}') {
            at++;
            return null;
        }
        while (true) {
            blanks();
            String key = string();
            blanks();
            expect(':');
            blanks();
            if (key.equals("calling_method_name") && peek() == '"') {
                name = string();
            } else {
                value(1);
            }
            blanks();
            char c = next();
            if (c == '}') return name;
            if (c != ',') throw new IllegalArgumentException("',' or '}' expected");
        }
    }

    private void value(int depth) {
        if (depth > MAX_DEPTH) throw new IllegalArgumentException("nested too deep");
        char c = peek();
        if (c == '"') {
            string();
        } else if (c == '{' || c == '[') {
            char close = c == '{' ? '}' : ']';
            at++;
            blanks();
            if (peek() == close) {
                at++;
                return;
            }
            while (true) {
                blanks();
                if (close == '}') {
                    string();
                    blanks();
                    expect(':');
                    blanks();
                }
                value(depth + 1);
                blanks();
                char n = next();
                if (n == close) return;
                if (n != ',') throw new IllegalArgumentException("',' expected");
            }
        } else if (text.startsWith("true", at)) {
            at += 4;
        } else if (text.startsWith("false", at)) {
            at += 5;
        } else if (text.startsWith("null", at)) {
            at += 4;
        } else {
            int start = at;
            while (at < text.length() && "+-0123456789.eE".indexOf(text.charAt(at)) >= 0) at++;
            if (at == start) throw new IllegalArgumentException("a value expected");
        }
    }

    private String string() {
        expect('"');
        StringBuilder out = new StringBuilder();
        while (true) {
            char c = next();
            if (c == '"') return out.toString();
            if (c < 0x20) throw new IllegalArgumentException("control character in a string");
            if (c != '\\') {
                out.append(c);
                continue;
            }
            char e = next();
            switch (e) {
                case '"', '\\', '/' -> out.append(e);
                case 'b' -> out.append('\b');
                case 'f' -> out.append('\f');
                case 'n' -> out.append('\n');
                case 'r' -> out.append('\r');
                case 't' -> out.append('\t');
                case 'u' -> {
                    if (at + 4 > text.length()) throw new IllegalArgumentException("short \\u escape");
                    try {
                        out.append((char) Integer.parseInt(text.substring(at, at + 4), 16));
                    } catch (NumberFormatException bad) {
                        throw new IllegalArgumentException("bad \\u escape");
                    }
                    at += 4;
                }
                default -> throw new IllegalArgumentException("bad escape");
            }
        }
    }

    private void blanks() {
        while (at < text.length() && " \t\r\n".indexOf(text.charAt(at)) >= 0) at++;
    }

    private char peek() {
        if (at >= text.length()) throw new IllegalArgumentException("unexpected end");
        return text.charAt(at);
    }

    private char next() {
        char c = peek();
        at++;
        return c;
    }

    private void expect(char c) {
        if (next() != c) throw new IllegalArgumentException("'" + c + "' expected");
    }
}
