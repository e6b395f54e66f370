/*
 * Turns manifest text into picture and sound entries, line by line. eachLine numbers the lines and
 * hands those with content to a handler, which splits them into tokens, draws the fields in order
 * through Fields and checks each with a helper. A failed check throws LineFault; eachLine records
 * it as a ManifestError and goes on, so one run reports faults from several lines but just the
 * first on each. Good entries reach the caller's vector even when other lines failed, so the
 * caller has to look at errors as well.
 */
#include "tools/assetgen/ManifestParser.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

#include "engine/text/BitmapFont.h"

namespace assetgen {

using eng::BitmapFont;

namespace {

// quoted is kept because the text alone cannot tell a label from a word: x8 is a frame count, "x8"
// in quotes is a label. An unquoted token holds at least one character, while a quoted one may be
// empty.
struct Token {
    std::string text;
    bool quoted = false;
};

// Thrown only inside this file, to leave a line at its first fault; the parser
// entry points catch it and turn it into a ManifestError.
struct LineFault {
    std::string reason;
};

bool isSpace(char c) { return c == ' ' || c == '\t'; }

// Splits at spaces and tabs; a quoted token runs to the next quote, with no escapes, so a label
// cannot contain a quote. The whole line is split before any field is read, so a trailing comment
// has to follow the quote rules too.
std::vector<Token> tokenize(std::string_view line) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        if (isSpace(line[i])) {
            ++i;
            continue;
        }
        Token token;
        if (line[i] == '"') {
            const std::size_t close = line.find('"', i + 1);
            if (close == std::string_view::npos) throw LineFault{"label has no closing quote"};
            token.text = std::string(line.substr(i + 1, close - i - 1));
            token.quoted = true;
            i = close + 1;
            // Refuses "a"b instead of quietly reading it as two fields.
            if (i < line.size() && !isSpace(line[i])) throw LineFault{"text right after a closing quote"};
        } else {
            const std::size_t start = i;
            while (i < line.size() && !isSpace(line[i])) ++i;
            token.text = std::string(line.substr(start, i - start));
            if (token.text.find('"') != std::string::npos) {
                throw LineFault{"stray quote in '" + token.text + "'"};
            }
        }
        tokens.push_back(std::move(token));
    }
    return tokens;
}

// Walks the fields of one line in order.
class Fields {
public:
    explicit Fields(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

    // The reference points into tokens_, which does not change after construction, so it stays
    // valid as long as this Fields object. what names the field in the error message.
    const Token& next(const char* what) {
        if (at_ >= tokens_.size()) throw LineFault{std::string("missing ") + what};
        return tokens_[at_++];
    }
    const std::string& word(const char* what) {
        const Token& t = next(what);
        if (t.quoted) throw LineFault{std::string("expected ") + what + ", got a quoted label"};
        return t.text;
    }
    /// The path of a line: a word, or quoted when the game's name has a space in it
    /// ("selectionData/squrl animation/{n}.png").
    const std::string& path() { return next("path").text; }
    // Null at the end of the line. Call skip only after peek returned a token.
    const Token* peek() const { return at_ < tokens_.size() ? &tokens_[at_] : nullptr; }
    void skip() { ++at_; }
    /// A "#" word after the last field starts a comment.
    void expectEnd() {
        const Token* t = peek();
        if (t && !(!t->quoted && t->text[0] == '#')) throw LineFault{"unexpected '" + t->text + "'"};
    }

private:
    std::vector<Token> tokens_;
    std::size_t at_ = 0;
};

// Both limits are inclusive. from_chars takes no leading space or plus sign and stops at the first
// foreign character, so the end check is what refuses "12px"; a number too big for int comes back
// through ec.
int integer(const std::string& text, const char* what, int low, int high) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high) {
        throw LineFault{std::string(what) + " must be a whole number " + std::to_string(low) + ".." +
                        std::to_string(high) + ", got '" + text + "'"};
    }
    return value;
}

// lowOpen excludes low itself: 0 seconds is refused, while volume 0 is allowed. from_chars also
// reads "inf" and "nan", which isfinite turns away.
double decimal(const std::string& text, const char* what, double low, double high, bool lowOpen) {
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    const bool inRange = std::isfinite(value) && (lowOpen ? value > low : value >= low) && value <= high;
    if (ec != std::errc() || end != text.data() + text.size() || !inRange) {
        char range[64];
        if (lowOpen) {
            std::snprintf(range, sizeof range, "above %g and at most %g", low, high);
        } else {
            std::snprintf(range, sizeof range, "%g..%g", low, high);
        }
        throw LineFault{std::string(what) + " must be a number " + range + ", got '" + text + "'"};
    }
    return value;
}

Color colour(const std::string& text) {
    const std::optional<Color> c = Color::parse(text);
    if (!c) throw LineFault{"bad colour '" + text + "', expected #rrggbb"};
    return *c;
}

Shape shape(const std::string& text) {
    const std::optional<Shape> s = shapeFromName(text);
    if (!s) throw LineFault{"unknown shape '" + text + "' (known: " + std::string(shapeNameList()) + ")"};
    return *s;
}

// Output paths stay inside the output folder whatever a manifest says.
void checkPath(const std::string& path) {
    // Backslashes are refused because the loop below splits at '/' alone and would take "..\x" for
    // one ordinary name.
    bool ok = !path.empty() && path.front() != '/' && path.back() != '/' &&
              path.find('\\') == std::string::npos;
    std::size_t start = 0;
    // Looks at each part between slashes: "a/../b" gives "a", then "..", and fails. The last part
    // sets slash to the path size, so start ends one past it and the loop stops.
    while (ok && start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        const std::string_view part(path.data() + start, slash - start);
        if (part.empty() || part == "." || part == "..") ok = false;
        start = slash + 1;
    }
    if (!ok) throw LineFault{"bad path '" + path + "': must be relative, without '.', '..' or empty parts"};
}

// "{n}" is only replaced in frame sequences; elsewhere its braces are not in the font.
void checkLabel(const std::string& label, bool numbered) {
    // Putting in frame 0 removes the braces of "{n}" before the glyph test, as drawing a frame
    // will.
    const std::string sample = numbered ? withFrameNumber(label, 0) : label;
    for (char c : sample) {
        if (!BitmapFont::glyph(c)) {
            char shown[16];
            // char may be signed; without the conversion a byte such as 0xc3 would be negative and
            // print with extra leading digits.
            const auto u = static_cast<unsigned char>(c);
            if (u >= 32 && u < 127) {
                std::snprintf(shown, sizeof shown, "'%c'", c);
            } else {
                std::snprintf(shown, sizeof shown, "byte 0x%02x", u);
            }
            throw LineFault{std::string("label character ") + shown + " is not in the built-in font"};
        }
    }
}

// Takes the next token only if it is quoted and otherwise leaves it for the next reader. A missing
// label and an empty one both come back as an empty string.
std::string optionalLabel(Fields& f) {
    const Token* t = f.peek();
    if (!t || !t->quoted) return {};
    std::string label = t->text;
    f.skip();
    return label;
}

template <typename Handler>
void eachLine(std::string_view text, const std::string& file, std::vector<ManifestError>& errors,
              Handler&& handle) {
    // A UTF-8 byte order mark would otherwise become part of the first word.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    int number = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // Has to move on before the continue below, or a blank line would be read forever. Blank
        // and comment lines are counted too, so numbers match an editor's.
        start = end + 1;
        ++number;
        // isSpace does not cover '\r', so a Windows line ending would stick to the last field.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::size_t first = 0;
        while (first < line.size() && isSpace(line[first])) ++first;
        if (first == line.size() || line[first] == '#') continue;
        try {
            handle(line, first, number);
        } catch (const LineFault& fault) {
            errors.push_back({file, number, fault.reason});
        }
    }
}

}  // namespace

void ManifestParser::parsePictures(std::string_view text, const std::string& file,
                                   std::vector<PictureEntry>& out, std::vector<ManifestError>& errors) {
    // Layers attach to the picture above; after a rejected picture they attach to
    // nothing, so one typo gives one message rather than a cascade.
    bool havePicture = false;
    bool pictureRejected = false;
    // parsed.back() is the picture that layers attach to. Keeping this list apart from out means
    // entries the caller already had there are not touched, and out grows only after the whole
    // text is read.
    std::vector<PictureEntry> parsed;
    eachLine(text, file, errors, [&](std::string_view line, std::size_t first, int number) {
        if (line[first] == '+') {
            if (!havePicture) throw LineFault{"layer line without a picture above it"};
            // Starting after the '+' lets both "+ shape" and "+shape" work.
            Fields f(tokenize(line.substr(first + 1)));
            PictureLayer layer;
            layer.shape = shape(f.word("layer shape"));
            // A layer may start left of or above the picture and hang over its edge, so negative
            // positions are allowed; sizes start at 1.
            const int x = integer(f.word("layer x"), "layer x", -kMaxSide, kMaxSide);
            const int y = integer(f.word("layer y"), "layer y", -kMaxSide, kMaxSide);
            const int w = integer(f.word("layer width"), "layer width", 1, kMaxSide);
            const int h = integer(f.word("layer height"), "layer height", 1, kMaxSide);
            layer.area = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                          static_cast<float>(h)};
            layer.color = colour(f.word("layer colour"));
            layer.label = optionalLabel(f);
            f.expectEnd();
            // pictureRejected has to be tested first: if the only picture so far was rejected,
            // parsed is empty and back() would be invalid.
            checkLabel(layer.label, !pictureRejected && parsed.back().frames > 0);
            if (!pictureRejected) parsed.back().layers.push_back(std::move(layer));
            return;
        }
        havePicture = true;
        // Set before any field is read and cleared as the last step, so a throw from any check in
        // between leaves the picture marked as rejected.
        pictureRejected = true;
        Fields f(tokenize(line));
        PictureEntry entry;
        entry.manifest = file;
        entry.line = number;
        entry.path = f.path();
        checkPath(entry.path);
        entry.width = integer(f.word("width"), "width", 1, kMaxSide);
        entry.height = integer(f.word("height"), "height", 1, kMaxSide);
        PictureLayer base;
        base.shape = shape(f.word("shape"));
        base.area = {0, 0, static_cast<float>(entry.width), static_cast<float>(entry.height)};
        base.color = colour(f.word("colour"));
        base.label = optionalLabel(f);
        // "x12" gives 12 frames. A lone "x" is left for expectEnd to report, and "x0" is refused
        // by the range, so frames == 0 can only mean a single picture.
        if (const Token* t = f.peek(); t && !t->quoted && t->text.size() > 1 && t->text[0] == 'x') {
            entry.frames = integer(t->text.substr(1), "frame count", 1, kMaxFrames);
            f.skip();
        }
        f.expectEnd();
        const bool numbered = entry.path.find("{n}") != std::string::npos;
        // The count and {n} need each other: without {n} all frames would share one path, and
        // without a count the braces would stay in the file name.
        if (entry.frames > 0 && !numbered) {
            throw LineFault{std::string("x").append(std::to_string(entry.frames)).append(" needs {n} in the path")};
        }
        if (entry.frames == 0 && numbered) throw LineFault{"path has {n} but the line has no x<count>"};
        checkLabel(base.label, numbered);
        entry.layers.push_back(std::move(base));
        parsed.push_back(std::move(entry));
        pictureRejected = false;
    });
    for (PictureEntry& entry : parsed) out.push_back(std::move(entry));
}

void ManifestParser::parseSounds(std::string_view text, const std::string& file, std::vector<SoundEntry>& out,
                                 std::vector<ManifestError>& errors) {
    eachLine(text, file, errors, [&](std::string_view line, std::size_t, int number) {
        Fields f(tokenize(line));
        SoundEntry entry;
        entry.manifest = file;
        entry.line = number;
        entry.path = f.path();
        checkPath(entry.path);
        // Refers to the token inside f, so it is still valid when the message below is built.
        const std::string& kindName = f.word("kind");
        const std::optional<SoundKind> kind = soundKindFromName(kindName);
        if (!kind) {
            throw LineFault{"unknown sound kind '" + kindName + "' (known: " + soundKindNameList() + ")"};
        }
        entry.kind = *kind;
        entry.frequency = decimal(f.word("frequency"), "frequency", kMinFrequency, kMaxFrequency, false);
        entry.seconds = decimal(f.word("seconds"), "seconds", 0, kMaxSeconds, true);
        // Any unquoted word here is taken as the volume, so "loud" is reported as a bad volume.
        // Without one, entry.volume keeps the value SoundEntry starts with.
        if (const Token* t = f.peek(); t && !t->quoted && t->text[0] != '#') {
            entry.volume = decimal(t->text, "volume", 0, 1, false);
            f.skip();
        }
        f.expectEnd();
        // Added last, so a line that fails any check leaves nothing in out.
        out.push_back(std::move(entry));
    });
}

}  // namespace assetgen
