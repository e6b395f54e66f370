// The placeholder generator runs in every build; these check what the game would
// notice: wrong sizes, opaque corners, frozen animations, broken sounds, and bad
// manifest lines slipping through or half-writing the output.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "tools/assetgen/AssetGenerator.h"
#include "tools/assetgen/AtlasPacker.h"
#include "tools/assetgen/Primitive.h"

namespace fs = std::filesystem;
using assetgen::AssetGenerator;

namespace {

// Gives unique_ptr the SDL way to free, so a surface is released even when an ASSERT leaves the
// test early.
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Ints rather than bytes, because a byte channel streamed into a failure message would print as a
// character, not a number.
struct Rgba {
    int r, g, b, a;
};

// Built by appending: GCC 12 warns falsely on "literal" + std::to_string(...).
std::string numbered(const char* prefix, std::size_t n, const char* suffix) {
    std::string text = prefix;
    text += std::to_string(n);
    text += suffix;
    return text;
}

// What one generator run gave back: its status and the text of its two streams, kept apart so a
// test can look for a message in the right one.
struct RunResult {
    int status;
    std::string out;
    std::string err;
};

// Gives each test a folder of its own for the manifests it writes, with `out` inside it for what
// the generator makes. out_ is not created in SetUp, so the generator has to make it, and
// filesWritten() has to cope when it is not there.
class AssetgenTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        // The process id keeps test programs running side by side apart, and the counter keeps
        // tests within one process apart: process 4711 uses assetgen-test-4711-0, then
        // assetgen-test-4711-1.
        root_ = fs::temp_directory_path() /
                numbered(numbered("assetgen-test-", static_cast<std::size_t>(getpid()), "-").c_str(),
                         static_cast<std::size_t>(counter++), "");
        // Process ids come round again, so a folder left by a run that was killed could have this
        // name; old outputs in it would upset the counts and the up-to-date checks.
        fs::remove_all(root_);
        fs::create_directories(root_);
        out_ = root_ / "out";
    }
    void TearDown() override { fs::remove_all(root_); }

    // Makes any folders in `name`, replaces a file already there and returns the full path, ready
    // to be passed as an argument.
    fs::path write(const std::string& name, const std::string& text) {
        const fs::path path = root_ / name;
        fs::create_directories(path.parent_path());
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the generator opens the file.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // Takes the arguments by value because --out is put in front of them; a caller can then pass
    // the same list again, as the rerun test does.
    RunResult run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--out", out_.string()});
        std::ostringstream out, err;
        const int status = AssetGenerator::run(args, out, err);
        return {status, out.str(), err.str()};
    }

    // The manifest has the same name on each call, so a second call within a test replaces the
    // first one, and error messages can be expected to name test.pics or test.sounds.
    RunResult runPics(const std::string& text) { return run({"--pics", write("test.pics", text).string()}); }
    RunResult runSounds(const std::string& text) { return run({"--sounds", write("test.sounds", text).string()}); }

    // Null when the file is missing or is no picture, so tests assert the result before reading
    // pixels. The conversion to RGBA32 is what at() and samePixels() rely on for their 4 bytes a
    // pixel.
    Surface load(const std::string& relative) {
        SDL_Surface* raw = IMG_Load((out_ / relative).string().c_str());
        if (!raw) return nullptr;
        Surface converted(SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0));
        SDL_FreeSurface(raw);
        return converted;
    }

    // No bounds check: x and y must lie inside the surface, and the surface must come from load().
    static Rgba at(const Surface& s, int x, int y) {
        const auto* p = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }

    // Counts any alpha above 0, so the half-transparent pixels of a smoothed edge are included.
    static int opaquePixels(const Surface& s) {
        int count = 0;
        for (int y = 0; y < s->h; ++y) {
            for (int x = 0; x < s->w; ++x) count += at(s, x, y).a > 0;
        }
        return count;
    }

    // Only w * 4 bytes of each row are compared. The pitch may leave padding after them whose
    // content means nothing, so one memcmp over the whole block could report a false difference.
    static bool samePixels(const Surface& a, const Surface& b) {
        if (a->w != b->w || a->h != b->h) return false;
        for (int y = 0; y < a->h; ++y) {
            if (std::memcmp(static_cast<const std::uint8_t*>(a->pixels) + y * a->pitch,
                            static_cast<const std::uint8_t*>(b->pixels) + y * b->pitch,
                            static_cast<std::size_t>(a->w) * 4) != 0) {
                return false;
            }
        }
        return true;
    }

    // Counts regular files in all subfolders, leaving out the folders themselves. A missing out_
    // gives 0; the iterator would throw on it.
    int filesWritten() const {
        int count = 0;
        std::error_code ec;
        if (!fs::exists(out_, ec)) return 0;
        for (const auto& entry : fs::recursive_directory_iterator(out_)) count += entry.is_regular_file();
        return count;
    }

    fs::path root_;
    fs::path out_;
};

// ---------------------------------------------------------------- pictures

enum class Corners { Transparent, Opaque, Either };

// `corners` is the alpha expected of all four corner pixels: 0 for Transparent, 255 for Opaque.
// Either leaves them unchecked.
struct ShapeCase {
    const char* shape;
    int w, h;
    Corners corners;
};

// Twelve of the fourteen sizes are not square, so a generator that swapped width and height would
// be caught.
const ShapeCase kShapes[] = {
    {"rect", 90, 40, Corners::Opaque},         {"roundrect", 120, 60, Corners::Transparent},
    {"ellipse", 130, 70, Corners::Transparent}, {"circle", 200, 100, Corners::Transparent},
    {"star", 80, 80, Corners::Transparent},    {"heart", 70, 60, Corners::Transparent},
    {"hand", 96, 120, Corners::Transparent},   {"arrow", 50, 90, Corners::Transparent},
    {"ring", 100, 100, Corners::Transparent},  {"frame", 120, 80, Corners::Opaque},
    {"drop", 60, 90, Corners::Transparent},    {"triangle", 100, 80, Corners::Either},
    {"girl", 120, 240, Corners::Transparent},  {"bottle", 60, 140, Corners::Transparent},
};

TEST_F(AssetgenTest, EveryShapeFillsACanvasOfTheGivenSize) {
    // All shapes go through one run, a line each, such as "shapes/rect.png 90 40 rect #4a90d9".
    std::string manifest;
    for (const ShapeCase& c : kShapes) {
        manifest += std::string("shapes/") + c.shape + ".png " + std::to_string(c.w) + " " + std::to_string(c.h) +
                    " " + c.shape + " #4a90d9\n";
    }
    manifest += "shapes/none.png 30 20 none #4a90d9\n";
    const RunResult r = runPics(manifest);
    ASSERT_EQ(r.status, 0) << r.err;

    for (const ShapeCase& c : kShapes) {
        SCOPED_TRACE(c.shape);
        const Surface s = load(std::string("shapes/") + c.shape + ".png");
        ASSERT_TRUE(s) << IMG_GetError();
        EXPECT_EQ(s->w, c.w);
        EXPECT_EQ(s->h, c.h);
        const int opaque = opaquePixels(s);
        // The bar is an eighth of the canvas, more than 450 pixels for the 90 x 40 rect. It is low
        // so that shapes with much empty space pass, while a nearly blank picture does not.
        EXPECT_GT(opaque, c.w * c.h / 8) << "shape hardly drawn";
        if (c.corners != Corners::Either) {
            const int cornerAlpha[] = {at(s, 0, 0).a, at(s, c.w - 1, 0).a, at(s, 0, c.h - 1).a,
                                       at(s, c.w - 1, c.h - 1).a};
            const int expected = c.corners == Corners::Transparent ? 0 : 255;
            for (int a : cornerAlpha) EXPECT_EQ(a, expected);
        }
    }
    // The shape `none` must still give a readable file, just one without a single visible pixel.
    const Surface none = load("shapes/none.png");
    ASSERT_TRUE(none);
    EXPECT_EQ(opaquePixels(none), 0);
}

TEST_F(AssetgenTest, CircleIsTheLargestCentredOneAndHollowShapesStayHollow) {
    ASSERT_EQ(runPics("c.png 200 100 circle #ff0000\n"
                      "r.png 100 100 ring #ff0000\n"
                      "f.png 100 100 frame #ff0000\n")
                  .status,
              0);
    // The largest circle in 200 x 100 has radius 50 about (100, 50), so it spans x 50 to 150.
    // (100, 2) lies inside it and (20, 50) outside, while an ellipse stretched over the whole
    // canvas would cover (20, 50) as well.
    const Surface circle = load("c.png");
    ASSERT_TRUE(circle);
    EXPECT_EQ(at(circle, 100, 50).a, 255);
    EXPECT_EQ(at(circle, 100, 2).a, 255) << "circle should reach the top edge";
    EXPECT_EQ(at(circle, 20, 50).a, 0) << "circle must not stretch into an ellipse";
    for (const char* hollow : {"r.png", "f.png"}) {
        SCOPED_TRACE(hollow);
        const Surface s = load(hollow);
        ASSERT_TRUE(s);
        // The centre has to be empty, and a point 3 pixels below the top edge, on the band, solid.
        EXPECT_EQ(at(s, 50, 50).a, 0);
        EXPECT_EQ(at(s, 50, 3).a, 255);
    }
}

TEST_F(AssetgenTest, FillIsLitFromTheTopAndOutlinedAllRound) {
    ASSERT_EQ(runPics("r.png 100 100 rect #806040\nc.png 301 301 circle #ffffff\n").status, 0);
    const Surface s = load("r.png");
    ASSERT_TRUE(s);
    // Top and bottom are sampled 5 pixels in from the edge, past the outline, so that the light on
    // the fill is compared and not the outline with itself. The sum of the channels serves as
    // brightness.
    const Rgba top = at(s, 50, 5), bottom = at(s, 50, 94), edge = at(s, 0, 50), inside = at(s, 50, 50);
    EXPECT_GT(top.r + top.g + top.b, bottom.r + bottom.g + bottom.b);
    EXPECT_LT(edge.r + edge.g + edge.b, inside.r + inside.g + inside.b);

    // Big shapes are painted in blocks; the outline must not break where blocks meet.
    const Surface c = load("c.png");
    ASSERT_TRUE(c);
    // Walks round the white circle a degree at a time, 148.5 pixels from its centre and so about 2
    // inside the rim. A degree is some 2.6 pixels there, so a gap the width of a block would be
    // hit. White fill would read well above 170; the outline has to stay below it.
    for (int degree = 0; degree < 360; ++degree) {
        const double angle = degree * std::numbers::pi / 180;
        const int x = static_cast<int>(150.5 + 148.5 * std::cos(angle));
        const int y = static_cast<int>(150.5 + 148.5 * std::sin(angle));
        const Rgba p = at(c, x, y);
        EXPECT_TRUE(p.a == 255 && p.r < 170) << "no outline at " << degree << " degrees: " << p.r;
    }
}

TEST_F(AssetgenTest, LayersDrawOnTopInPixelsFromTheTopLeft) {
    ASSERT_EQ(runPics("bed.png 200 100 rect #0000ff\n"
                      "  + rect 10 20 40 30 #ff0000\n"
                      "  + circle -30 -30 60 60 #00ff00\n")
                  .status,
              0);
    const Surface s = load("bed.png");
    ASSERT_TRUE(s);
    // The rect layer covers x 10 to 49 and y 20 to 49, with (30, 35) in its middle. The circle's
    // box starts at (-30, -30), which puts its centre on the canvas corner with radius 30, so (5,
    // 5) is inside it. (150, 70) is clear of both layers and shows the base.
    const Rgba layer = at(s, 30, 35), base = at(s, 150, 70), offCanvas = at(s, 5, 5);
    // The limits are loose because fills are shaded from top to bottom, so a pure red is not
    // exactly 255, 0, 0 at every height.
    EXPECT_GT(layer.r, 200);
    EXPECT_LT(layer.b, 100);
    EXPECT_GT(base.b, 200);
    EXPECT_LT(base.r, 100);
    EXPECT_GT(offCanvas.g, 200) << "a layer hanging off the canvas is clipped, not dropped";
}

// `ink` is the value all three channels of a label pixel must have.
struct LabelCase {
    const char* colour;
    int ink;  // 0 black, 255 white
};

TEST_F(AssetgenTest, LabelInkContrastsWithTheFill) {
    const LabelCase cases[] = {{"#f5d000", 0}, {"#ffffff", 0}, {"#203060", 255}, {"#8b5a2b", 255}};
    std::string manifest;
    // The file is named after the colour without its '#': "#f5d000" gives lf5d000.png. The load
    // below builds the name in the same way, and the two must stay alike.
    for (const LabelCase& c : cases) manifest += std::string("l") + (c.colour + 1) + ".png 200 100 rect " + c.colour + " \"BED\"\n";
    ASSERT_EQ(runPics(manifest).status, 0);
    for (const LabelCase& c : cases) {
        SCOPED_TRACE(c.colour);
        const Surface s = load(std::string("l") + (c.colour + 1) + ".png");
        ASSERT_TRUE(s);
        int inked = 0;
        // Looks only at the middle 120 x 40 pixels, at least 30 from each edge, so an outline
        // cannot be taken for ink. Pixels must match the ink exactly, which leaves out smoothed
        // letter edges; more than 100 of the 4800 are asked for.
        for (int y = 30; y < 70; ++y) {
            for (int x = 40; x < 160; ++x) {
                const Rgba p = at(s, x, y);
                inked += p.r == c.ink && p.g == c.ink && p.b == c.ink;
            }
        }
        EXPECT_GT(inked, 100);
    }
}

TEST_F(AssetgenTest, NumberedSequenceWritesDistinctFrames) {
    // No per-frame label here: the shape itself has to move.
    const RunResult r = runPics("fly/{n}.png 60 50 heart #f5d000 x3\n");
    ASSERT_EQ(r.status, 0) << r.err;
    Surface frames[3];
    for (int n = 0; n < 3; ++n) {
        frames[n] = load(numbered("fly/", static_cast<std::size_t>(n), ".png"));
        ASSERT_TRUE(frames[n]) << n;
        EXPECT_EQ(frames[n]->w, 60);
        EXPECT_EQ(frames[n]->h, 50);
        EXPECT_GT(opaquePixels(frames[n]), 500);
    }
    // Frames count from 0, so x3 makes 0, 1 and 2, and a 3.png would mean one too many.
    EXPECT_FALSE(fs::exists(out_ / "fly/3.png"));
    // All three pairs are compared, as a movement that swings out and back could make frames 0 and
    // 2 alike while each still differs from frame 1.
    EXPECT_FALSE(samePixels(frames[0], frames[1]));
    EXPECT_FALSE(samePixels(frames[1], frames[2]));
    EXPECT_FALSE(samePixels(frames[0], frames[2]));
}

TEST_F(AssetgenTest, QuotedPathMayHoldSpaces) {
    // The game asks for "selectionData/squrl animation/0.png" and "speaking/when-do-painting (1).mp3".
    const RunResult r = runPics("\"squrl animation/{n}.png\" 20 20 ellipse #a0522d x2\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // Loading frame 1 shows that the quotes were taken off, the space was kept and {n} was filled
    // in.
    EXPECT_TRUE(load(numbered("squrl animation/", 1, ".png")));
}

TEST_F(AssetgenTest, DirectoryArgumentReadsItsManifestsOnly) {
    write("assets/b.pics", "b.png 10 10 rect #ffffff\n");
    write("assets/a.pics", "a.png 10 10 rect #ffffff\n");
    write("assets/a.sounds", "s.wav tone 440 0.1\n");
    write("assets/notes.txt", "this is not a manifest\n");
    // One folder goes to both flags, so each has to pick out its own kind of manifest. Had
    // notes.txt been read as one, its line would have failed the run.
    const RunResult r = run({"--pics", (root_ / "assets").string(), "--sounds", (root_ / "assets").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(out_ / "a.png"));
    EXPECT_TRUE(fs::exists(out_ / "b.png"));
    EXPECT_TRUE(fs::exists(out_ / "s.wav"));
    EXPECT_EQ(filesWritten(), 3);
}

// ---------------------------------------------------------------- sounds

struct SoundCase {
    const char* kind;
    // Hertz, seconds and a share of full scale: a volume of 0.5 allows a peak of about 16384.
    double freq, seconds, volume;
};

const SoundCase kSounds[] = {
    {"tone", 660, 0.4, 0.7},  {"chirp", 500, 0.35, 0.7}, {"chime", 880, 0.8, 0.5}, {"pop", 400, 0.15, 1.0},
    {"noise", 2500, 0.6, 0.7}, {"jingle", 523, 1.2, 0.7}, {"loop", 262, 4.0, 0.5}, {"voice", 220, 1.5, 0.8},
};

// When loading fails `ok` stays false and `samples` empty, so tests assert `ok` before they use
// the rest.
struct Wav {
    SDL_AudioSpec format{};
    std::vector<std::int16_t> samples;
    bool ok = false;
};

Wav loadWav(const fs::path& path) {
    Wav wav;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(path.string().c_str(), &wav.format, &buffer, &length)) return wav;
    // `length` is in bytes and a sample takes two. The bytes are copied as they are, without
    // looking at the format SDL reported, so the samples only make sense for 16-bit data in the
    // machine's own byte order; the test of every kind checks the format itself.
    wav.samples.resize(length / 2);
    std::memcpy(wav.samples.data(), buffer, wav.samples.size() * 2);
    SDL_FreeWAV(buffer);
    wav.ok = true;
    return wav;
}

// Pitch from zero crossings over a slice: good enough for our pure-ish notes.
double pitchOf(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
    int crossings = 0;
    // Counts changes of sign. Zero belongs with the positive samples, so touching zero from above
    // is no crossing, while going on below it is.
    for (std::size_t i = from + 1; i < to; ++i) crossings += (s[i - 1] < 0) != (s[i] < 0);
    // A cycle crosses zero twice. A slice of 2205 samples is 0.1 s; 132 crossings in it are 66
    // cycles, so 660 Hz. The rate is fixed here and has to follow the generator's 22050.
    return crossings / 2.0 / ((to - from) / 22050.0);
}

TEST_F(AssetgenTest, EverySoundKindIsMonoPcmOfTheRequestedLengthAndLoudness) {
    std::string manifest;
    for (const SoundCase& c : kSounds) {
        // The game's names end in .mp3; the content is WAVE all the same.
        manifest += std::string("sfx/") + c.kind + ".mp3 " + c.kind + " " + std::to_string(c.freq) + " " +
                    std::to_string(c.seconds) + " " + std::to_string(c.volume) + "\n";
    }
    const RunResult r = runSounds(manifest);
    ASSERT_EQ(r.status, 0) << r.err;
    for (const SoundCase& c : kSounds) {
        SCOPED_TRACE(c.kind);
        const Wav wav = loadWav(out_ / (std::string("sfx/") + c.kind + ".mp3"));
        ASSERT_TRUE(wav.ok) << SDL_GetError();
        EXPECT_EQ(wav.format.freq, 22050);
        EXPECT_EQ(wav.format.format, AUDIO_S16LSB);
        EXPECT_EQ(wav.format.channels, 1);
        // The length must be right to the sample: 0.4 s at 22050 a second is 8820 samples.
        EXPECT_EQ(wav.samples.size(), static_cast<std::size_t>(std::lround(c.seconds * 22050)));
        int peak = 0;
        for (std::int16_t v : wav.samples) peak = std::max(peak, std::abs(static_cast<int>(v)));
        // Peak against volume: at 0.7 the loudest sample may reach 22937, with the 1 added for
        // rounding, and must reach at least 90 percent of the volume, about 20643. The upper limit
        // catches clipping and the lower one a sound that came out too quiet.
        EXPECT_LE(peak, c.volume * 32767 + 1);
        EXPECT_GE(peak, c.volume * 32767 * 0.9);
    }
}

// A manifest line without its path, and the pitch to be heard in the first and the last quarter of
// the sound.
struct PitchCase {
    const char* line;
    double firstQuarterHz, lastQuarterHz;
};

TEST_F(AssetgenTest, SoundsFollowTheirPitchRecipe) {
    // The chirp climbs an octave over its length, so an eighth of the way in, the middle of the
    // first quarter, it is near 545 Hz, and at seven eighths near 917 Hz. The chime ends at one
    // and a half times its first note, the jingle at twice. The tone stays put, which also tests
    // pitchOf() itself.
    const PitchCase cases[] = {
        {"tone 660 0.4", 660, 660},
        {"chirp 500 0.4", 500 * std::pow(2.0, 0.125), 500 * std::pow(2.0, 0.875)},  // slice midpoints
        {"chime 880 0.8", 880, 1320},
        {"jingle 523 1.2", 523, 1046},
    };
    std::string manifest;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        manifest += numbered("p", i, ".wav ");
        manifest += cases[i].line;
        manifest += "\n";
    }
    ASSERT_EQ(runSounds(manifest).status, 0);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].line);
        const Wav wav = loadWav(out_ / numbered("p", i, ".wav"));
        ASSERT_TRUE(wav.ok);
        const std::size_t n = wav.samples.size();
        // Six percent is about 40 Hz at 660. Counting whole crossings is coarse: in the 0.1 s
        // quarter of the tone, one crossing more or less already moves the result by 5 Hz.
        EXPECT_NEAR(pitchOf(wav.samples, 0, n / 4), cases[i].firstQuarterHz, cases[i].firstQuarterHz * 0.06);
        EXPECT_NEAR(pitchOf(wav.samples, 3 * n / 4, n), cases[i].lastQuarterHz, cases[i].lastQuarterHz * 0.06);
    }
}

TEST_F(AssetgenTest, MusicLoopStartsAndEndsSilentSoItLoopsWithoutAClick) {
    ASSERT_EQ(runSounds("music.mp3 loop 262 6 0.8\n").status, 0);
    const Wav wav = loadWav(out_ / "music.mp3");
    ASSERT_TRUE(wav.ok);
    // Played in a loop, the last sample is followed by the first, and a jump between them is heard
    // as a click. 300 is under one percent of full scale.
    EXPECT_LT(std::abs(wav.samples.front()), 300);
    EXPECT_LT(std::abs(wav.samples.back()), 300);
}

// With lame, a sound named .mp3 is MP3 data (the mixer's MP3 decoding is what plays
// it); one named .wav stays WAVE, and a .mp3 left holding WAVE by an older build is
// made again though it is newer than its manifest. An encoder that cannot run fails
// the run with its name, and leaves nothing behind.
TEST_F(AssetgenTest, SoundsNamedMp3AreEncodedByTheGivenEncoder) {
    // The first four bytes, which tell the formats apart. They stay zero when the file is missing
    // or too short, so such a file matches neither format.
    const auto head = [&](const char* name) {
        std::ifstream in(out_ / name, std::ios::binary);
        std::string bytes(4, '\0');
        in.read(bytes.data(), 4);
        return bytes;
    };
    // The sync is eleven set bits: a byte of 0xff, then the top three bits of the next, so 0xff
    // 0xfb passes and "RIFF" does not. The casts are needed because char may be signed, and 0xff
    // would then compare as -1.
    const auto isMp3 = [&](const char* name) {
        const std::string h = head(name);
        // An MPEG audio frame's sync bits, or the ID3 tag before one.
        return h.compare(0, 3, "ID3") == 0 || (static_cast<unsigned char>(h[0]) == 0xff &&
                                                (static_cast<unsigned char>(h[1]) & 0xe0) == 0xe0);
    };
    const std::string manifest = "a.mp3 jingle 660 1.0\nb.wav tone 440 0.2\n";
    ASSERT_EQ(runSounds(manifest).status, 0);
    EXPECT_EQ(head("a.mp3"), "RIFF") << "without an encoder, WAVE data as before";
    const fs::path sounds = root_ / "test.sounds";  // as runSounds wrote it: no newer than what it made
    // Calls run() with the manifest already on disk; runSounds() would write it again and make it
    // newer than both sounds, and b.wav would then be remade too. The encoder comes from a macro
    // that must be defined when this test is compiled.
    const RunResult r = run({"--sounds", sounds.string(), "--mp3-encoder", BRAIDORA_LAME});
    ASSERT_EQ(r.status, 0) << r.err;
    // The one written is a.mp3, for its content and not its date; b.wav is the one up to date.
    EXPECT_NE(r.out.find("1 written, 1 up to date"), std::string::npos) << r.out;
    EXPECT_TRUE(isMp3("a.mp3")) << head("a.mp3");
    EXPECT_EQ(head("b.wav"), "RIFF");
    // 64 kbit/s: a second of sound in some 8 KB, where its WAVE is 44 KB.
    EXPECT_LT(fs::file_size(out_ / "a.mp3"), 12000u);
    EXPECT_GT(fs::file_size(out_ / "a.mp3"), 6000u);
    EXPECT_EQ(filesWritten(), 2) << "the encoder's input is not left beside the sound";

    // With a.mp3 gone there is something to encode. Left in place it would count as up to date,
    // and the encoder that does not exist would not be tried.
    fs::remove(out_ / "a.mp3");
    const RunResult broken = run({"--sounds", sounds.string(), "--mp3-encoder", (root_ / "no-lame").string()});
    EXPECT_EQ(broken.status, AssetGenerator::kWriteFailed);
    EXPECT_NE(broken.err.find("no-lame"), std::string::npos) << broken.err;
    EXPECT_FALSE(fs::exists(out_ / "a.mp3"));
    // What remains is b.wav from the earlier runs.
    EXPECT_EQ(filesWritten(), 1);
}

// ---------------------------------------------------------------- bad input

struct BadLineCase {
    const char* name;
    bool sounds;
    const char* line;  // written as line 3, after a comment and a good line
    // Expected straight after the file and line, so it has to be the start of the message, though
    // it may stop before the message ends.
    const char* reason;
};

// Some cases lean on the good line before them: the two that begin with '+' are layers added to
// good.png, and the duplicate path names that same file. The accented letter is two bytes in
// UTF-8, and the message reports the first, 0xc3.
const BadLineCase kBadLines[] = {
    {"unknown shape", false, "a.png 10 10 blob #ffffff", "unknown shape 'blob'"},
    {"missing colour", false, "a.png 10 10 rect", "missing colour"},
    {"missing height", false, "a.png 10", "missing height"},
    {"colour without hash", false, "a.png 10 10 rect ffffff", "bad colour"},
    {"colour not hex", false, "a.png 10 10 rect #12345g", "bad colour"},
    {"short colour", false, "a.png 10 10 rect #fff", "bad colour"},
    {"zero width", false, "a.png 0 10 rect #ffffff", "width must be"},
    {"huge height", false, "a.png 10 5000 rect #ffffff", "height must be"},
    {"overflowing number", false, "a.png 99999999999999999999 10 rect #ffffff", "width must be"},
    {"fractional width", false, "a.png 10.5 10 rect #ffffff", "width must be"},
    {"negative width", false, "a.png -4 10 rect #ffffff", "width must be"},
    {"unclosed label", false, "a.png 10 10 rect #ffffff \"BED", "label has no closing quote"},
    {"label glyph missing", false, "a.png 10 10 rect #ffffff \"B\xc3\xa9\"", "label character byte 0xc3 is not in the built-in font"},
    {"{n} label outside a sequence", false, "a.png 10 10 rect #ffffff \"{n}\"", "label character '{' is not"},
    {"trailing junk", false, "a.png 10 10 rect #ffffff \"BED\" extra", "unexpected 'extra'"},
    {"count without {n}", false, "a.png 10 10 rect #ffffff x3", "x3 needs {n} in the path"},
    {"{n} without count", false, "a{n}.png 10 10 rect #ffffff", "path has {n} but the line has no x<count>"},
    {"zero frames", false, "a{n}.png 10 10 rect #ffffff x0", "frame count"},
    {"escaping path", false, "../a.png 10 10 rect #ffffff", "bad path"},
    {"absolute path", false, "/tmp/a.png 10 10 rect #ffffff", "bad path"},
    {"layer huge", false, "  + rect 0 0 9000 10 #ffffff", "layer width must be"},
    {"layer missing colour", false, "  + rect 0 0 10 10", "missing layer colour"},
    {"duplicate path", false, "good.png 10 10 rect #ffffff", "'good.png' is already made by"},
    {"unknown kind", true, "a.wav whistle 440 1", "unknown sound kind 'whistle'"},
    {"missing seconds", true, "a.wav tone 440", "missing seconds"},
    {"zero seconds", true, "a.wav tone 440 0", "seconds must be"},
    {"frequency too high", true, "a.wav tone 9000 1", "frequency must be"},
    {"loud volume", true, "a.wav tone 440 1 2", "volume must be"},
    {"not a number", true, "a.wav tone nan 1", "frequency must be"},
};

TEST_F(AssetgenTest, BadLineIsReportedWithFileAndLineAndNothingIsWritten) {
    for (const BadLineCase& c : kBadLines) {
        SCOPED_TRACE(c.name);
        // All cases share one fixture and so one folder; a file left from an earlier case would
        // spoil the count at the end of this one.
        fs::remove_all(out_);
        const std::string good = c.sounds ? "good.wav tone 440 0.1\n" : "good.png 10 10 rect #ffffff\n";
        const std::string text = "# a comment\n" + good + c.line + "\n";
        const RunResult r = c.sounds ? runSounds(text) : runPics(text);
        EXPECT_EQ(r.status, 2);
        const std::string where = (root_ / (c.sounds ? "test.sounds" : "test.pics")).string() + ":3: ";
        EXPECT_NE(r.err.find(where + c.reason), std::string::npos) << r.err;
        EXPECT_EQ(filesWritten(), 0) << "the good line must wait until the manifest is fixed";
    }
}

TEST_F(AssetgenTest, LayerLinesOfARejectedPictureGiveNoFurtherErrors) {
    // The layer line is correct in itself, but the picture it belongs to was refused. It has to be
    // passed over quietly, or a single mistake would bring an error for each layer beneath it.
    const RunResult r = runPics("a.png 10 10 blob #ffffff\n  + rect 0 0 5 5 #000000\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(":1: unknown shape"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(":2:"), std::string::npos) << r.err;
}

struct UsageCase {
    const char* name;
    std::vector<std::string> args;  // without --out unless the case is about it
    // When false the run gets no --out at all, which is the mistake that case is about.
    bool withOut;
};

TEST_F(AssetgenTest, BadCommandLineIsRefused) {
    const UsageCase cases[] = {
        {"no --out", {"--pics", "x.pics"}, false},
        {"unknown flag", {"--picture", "x.pics"}, true},
        {"flag without value", {"--pics"}, true},
        {"missing manifest", {"--pics", "/nonexistent/x.pics"}, true},
    };
    for (const UsageCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Calls the generator directly, because the fixture's run() puts in --out by itself and
        // the first case could not be made with it.
        std::ostringstream out, err;
        std::vector<std::string> args = c.args;
        if (c.withOut) args.insert(args.begin(), {"--out", out_.string()});
        EXPECT_EQ(AssetGenerator::run(args, out, err), 2);
        EXPECT_FALSE(err.str().empty());
    }
}

// ---------------------------------------------------------------- incremental builds

TEST_F(AssetgenTest, RerunRewritesOnlyMissingOrOutdatedFiles) {
    const fs::path pics = write("game.pics", "a.png 20 20 star #f5d000\nseq/{n}.png 10 10 circle #ff0000 x2\n");
    const fs::path sounds = write("game.sounds", "s.mp3 chime 880 0.2\n");
    const std::vector<std::string> args = {"--pics", pics.string(), "--sounds", sounds.string()};
    ASSERT_EQ(run(args).status, 0);
    const std::vector<std::string> outputs = {"a.png", "seq/0.png", "seq/1.png", "s.mp3"};

    // Back-date the outputs a little (still newer than their manifests) so a
    // rewrite would show even on a coarse file clock.
    const auto manifestTime = std::max(fs::last_write_time(pics), fs::last_write_time(sounds));
    for (const std::string& o : outputs) fs::last_write_time(out_ / o, manifestTime + std::chrono::seconds(1));
    std::vector<fs::file_time_type> before;
    for (const std::string& o : outputs) before.push_back(fs::last_write_time(out_ / o));

    const RunResult again = run(args);
    ASSERT_EQ(again.status, 0);
    EXPECT_NE(again.out.find("0 written"), std::string::npos) << again.out;
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        EXPECT_EQ(fs::last_write_time(out_ / outputs[i]), before[i]) << outputs[i];
    }

    // Two different reasons to make a file again: one frame is missing, and the sound is ten
    // seconds older than the manifests. Exactly those two are to be written; the other frame of
    // the sequence and a.png are left as they were.
    fs::remove(out_ / "seq/1.png");
    fs::last_write_time(out_ / "s.mp3", manifestTime - std::chrono::seconds(10));
    const RunResult third = run(args);
    ASSERT_EQ(third.status, 0);
    EXPECT_NE(third.out.find("2 written"), std::string::npos) << third.out;
    EXPECT_TRUE(fs::exists(out_ / "seq/1.png"));
    // The new date shows that the sound was really made again, and a.png keeping its old one that
    // the rest was not.
    EXPECT_GT(fs::last_write_time(out_ / "s.mp3"), manifestTime);
    EXPECT_EQ(fs::last_write_time(out_ / "a.png"), before[0]);
    EXPECT_TRUE(loadWav(out_ / "s.mp3").ok);
}

// ---------------------------------------------------------------- building blocks

// The canvas skips or fills whole blocks from one distance sample, which is only
// right if distances are true distances; a cheap estimate once got long ellipses
// badly wrong inside.
TEST(PrimitiveTest, DistanceIsTheTrueDistanceToTheRim) {
    struct Case {
        const char* name;
        assetgen::Primitive shape;
        // Points set closely along the outline; the nearest of them stands in for the true
        // distance.
        std::vector<assetgen::Vec2> rim;
    };
    // At 400 x 12 the points are at most about 0.126 apart (400 * 2 pi / 20000). The nearest one
    // can lie slightly farther off than the rim itself, which the slack in the check allows for.
    const auto ellipseRim = [](float a, float b) {
        std::vector<assetgen::Vec2> rim;
        for (int k = 0; k < 20000; ++k) {
            const double t = k * 2 * std::numbers::pi / 20000;
            rim.push_back({static_cast<float>(a * std::cos(t)), static_cast<float>(b * std::sin(t))});
        }
        return rim;
    };
    const auto polygonRim = [](std::vector<assetgen::Vec2> corners) {
        std::vector<assetgen::Vec2> rim;
        // Each side gets 4000 points from its first corner on and leaves out its last, which is
        // where the next side begins. The remainder joins the last corner to the first, so the
        // outline is closed.
        for (std::size_t i = 0; i < corners.size(); ++i) {
            const assetgen::Vec2 a = corners[i], b = corners[(i + 1) % corners.size()];
            for (int k = 0; k < 4000; ++k) rim.push_back({a.x + (b.x - a.x) * k / 4000, a.y + (b.y - a.y) * k / 4000});
        }
        return rim;
    };
    // Concave at (10, 0) and (-10, 0), where the head meets the shaft. Points near those notches
    // are close to two sides at once, and the nearer one has to win.
    const std::vector<assetgen::Vec2> arrow = {{0, -40}, {30, 0}, {10, 0}, {10, 40}, {-10, 40}, {-10, 0}, {-30, 0}};
    const Case cases[] = {
        {"long flat ellipse", assetgen::Primitive::ellipse({0, 0}, 400, 12), ellipseRim(400, 12)},
        {"tall ellipse", assetgen::Primitive::ellipse({0, 0}, 15, 120), ellipseRim(15, 120)},
        {"concave polygon", assetgen::Primitive::polygon(arrow), polygonRim(arrow)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const assetgen::Rect b = c.shape.bounds();
        for (int i = 0; i <= 20; ++i) {
            for (int j = 0; j <= 20; ++j) {
                // A grid of 21 x 21 points over the bounds widened by a tenth on each side: i 0
                // gives b.x - 0.1 * b.w and i 20 gives b.x + 1.1 * b.w. It therefore tries points
                // inside the shape, outside it and near its rim.
                const assetgen::Vec2 p = {b.x + b.w * (i / 20.0f) * 1.2f - b.w * 0.1f,
                                          b.y + b.h * (j / 20.0f) * 1.2f - b.h * 0.1f};
                double nearest = 1e9;
                for (const assetgen::Vec2& r : c.rim) nearest = std::min(nearest, static_cast<double>(std::hypot(p.x - r.x, p.y - r.y)));
                // Only the size of the distance is compared, not its sign. The slack grows with
                // the distance: 0.05 at the rim, 0.07 at 10 away.
                EXPECT_NEAR(std::fabs(c.shape.distance(p)), nearest, 0.05 + nearest * 0.002) << p.x << "," << p.y;
            }
        }
    }
}

}  // namespace

// ---------------------------------------------------------------- atlases

namespace {

struct IndexedPicture {
    // `page` counts from 0 into Index::pages. x and y are the corner of the picture itself, inside
    // its border, so the border starts 2 pixels before them.
    int page, x, y, w, h;
    // Size of the picture's own file, as drawn outside the atlas.
    std::uintmax_t bytes;
    std::string path;
};
struct Index {
    // Names relative to the atlases folder, in the order the index lists them, since pictures
    // refer to them by position.
    std::vector<std::string> pages;  // files
    std::vector<IndexedPicture> pictures;
};

// Read as the game reads it: a header, pages, then pictures whose path is the rest of the line.
Index readIndex(const fs::path& file) {
    Index index;
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    // EXPECT and not ASSERT: an ASSERT returns without a value, which gtest allows only in
    // functions returning void.
    EXPECT_EQ(line, "atlases 1");
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;  // a comment, as the game skips it
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        if (kind == "page") {
            std::string name;
            int w = 0, h = 0;
            // The size has to be on the line but is not kept; the tests load the page itself.
            fields >> name >> w >> h;
            index.pages.push_back(name);
        } else {
            EXPECT_EQ(kind, "picture") << line;
            IndexedPicture p;
            fields >> p.page >> p.x >> p.y >> p.w >> p.h >> p.bytes;
            // The space before the path is skipped and the rest of the line taken whole, so "sub
            // dir/b.png" keeps its space; >> would have stopped at "sub".
            std::getline(fields >> std::ws, p.path);
            index.pictures.push_back(p);
        }
    }
    return index;
}

}  // namespace

TEST(AtlasPackerTest, CellsWithTheirBordersNeverOverlapAndStayOnTheirPage) {
    using assetgen::AtlasPacker;
    struct Case {
        const char* name;
        std::vector<AtlasPacker::Size> sizes;
        // How many pages are expected in all, followed by the size of the first one.
        std::size_t pages;
        AtlasPacker::Size firstPage;
    };
    std::vector<AtlasPacker::Size> mixed, many;
    unsigned seed = 7;
    // A small generator of its own with a fixed seed, so the sizes, and with them the page counts
    // expected below, are the same on every machine. The low bits of such a generator repeat
    // quickly, so the upper ones are used. Gives 1 to `top`. The order of the calls matters:
    // adding one earlier changes all the sizes after it.
    auto next = [&](int top) { return static_cast<int>((seed = seed * 1103515245u + 12345u) >> 16) % top + 1; };
    for (int i = 0; i < 120; ++i) mixed.push_back({next(300), next(200)});
    // With its border each is 304 x 254, so 6 fit across 2048 and 8 down, 48 a page. Three pages
    // hold 144, and the last 6 need a fourth.
    for (int i = 0; i < 150; ++i) many.push_back({300, 250});  // 6 x 8 a full page
    std::vector<AtlasPacker::Size> mixedMany;
    for (int i = 0; i < 600; ++i) mixedMany.push_back({next(300), next(200)});
    // A border of 2 on each side adds 4: 30 becomes 34 and gets a page of 64, 2044 becomes exactly
    // 2048 and still fits, and 2045 becomes 2049 and fits nowhere. The small picture listed after
    // that one must still be placed, on a first page of the usual small size.
    const Case cases[] = {
        {"one small picture", {{30, 30}}, 1, {64, 64}},
        {"one that fills a page to its edge", {{2044, 2044}}, 1, {2048, 2048}},
        {"one a texel too large, and one that fits", {{2045, 10}, {10, 10}}, 1, {64, 64}},
        {"a screen's worth", mixed, 1, {2048, 2048}},
        {"more than a page holds", many, 4, {2048, 2048}},
        {"more than a page holds, of every size", mixedMany, 3, {2048, 2048}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AtlasPacker::Layout layout = AtlasPacker::pack(c.sizes, 2, 2048);
        ASSERT_EQ(layout.places.size(), c.sizes.size());
        EXPECT_EQ(layout.pages.size(), c.pages);
        ASSERT_FALSE(layout.pages.empty());
        EXPECT_EQ(layout.pages[0].w, c.firstPage.w);
        EXPECT_EQ(layout.pages[0].h, c.firstPage.h);
        for (std::size_t i = 0; i < c.sizes.size(); ++i) {
            const AtlasPacker::Place& a = layout.places[i];
            // Testing the width is enough, as the one picture too large for a page is too wide,
            // not too tall. It keeps its entry in `places`, marked with page -1, so places and
            // sizes still go by the same index.
            if (c.sizes[i].w + 4 > 2048) {
                EXPECT_EQ(a.page, -1) << "too large for any page";
                continue;
            }
            ASSERT_GE(a.page, 0) << i;
            ASSERT_LT(a.page, static_cast<int>(layout.pages.size()));
            const AtlasPacker::Size& page = layout.pages[static_cast<std::size_t>(a.page)];
            EXPECT_LE(page.w, 2048);
            EXPECT_LE(page.h, 2048);
            EXPECT_TRUE(a.x >= 2 && a.y >= 2 && a.x + c.sizes[i].w + 2 <= page.w && a.y + c.sizes[i].h + 2 <= page.h)
                << "cell " << i << " with its border leaves its page";
            for (std::size_t j = i + 1; j < c.sizes.size(); ++j) {
                const AtlasPacker::Place& b = layout.places[j];
                if (b.page != a.page) continue;
                // Two cells are apart when one ends, border included, before the other's border
                // begins, in either direction. A picture 30 wide at x 2 reaches 34 with its
                // border, so one to its right may start at 36 at the earliest.
                const bool apart = a.x + c.sizes[i].w + 2 <= b.x - 2 || b.x + c.sizes[j].w + 2 <= a.x - 2 ||
                                   a.y + c.sizes[i].h + 2 <= b.y - 2 || b.y + c.sizes[j].h + 2 <= a.y - 2;
                EXPECT_TRUE(apart) << "cells " << i << " and " << j << " overlap";
            }
        }
        // Page numbers may stay or rise along the list but not fall. Pictures without a page are
        // left out of the comparison.
        for (std::size_t i = 1; i < c.sizes.size(); ++i) {
            if (layout.places[i - 1].page >= 0 && layout.places[i].page >= 0) {
                EXPECT_LE(layout.places[i - 1].page, layout.places[i].page)
                    << "pages hold runs of the pictures in their order, so pictures listed together share one";
            }
        }
        // Packing again must give every picture the same place, so nothing may depend on chance or
        // on memory addresses.
        const AtlasPacker::Layout again = AtlasPacker::pack(c.sizes, 2, 2048);
        for (std::size_t i = 0; i < c.sizes.size(); ++i)
            EXPECT_TRUE(again.places[i].page == layout.places[i].page && again.places[i].x == layout.places[i].x &&
                        again.places[i].y == layout.places[i].y)
                << "the same sizes, the same layout";
    }
}

TEST_F(AssetgenTest, AtlasesHoldEachPictureWithItsEdgesRepeatedAndTheIndexSaysWhere) {
    write("data/one.pics",
          "a.png 40 30 star #f5d000 \"A\"\n"
          "\"sub dir/b.png\" 64 20 rect #3050e0\n"
          "seq/{n}.png 12 12 circle #ff0000 x3\n"
          "wide.png 513 20 rect #00ff00\n"  // above the limit: drawn alone
          "d.png 20 20 rect #ff00ff\n");    // the top folder again, after others
    write("data/two.pics", "c.png 30 30 heart #e03070\n");
    const RunResult r = run({"--pics", (root_ / "data").string(), "--atlases"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("atlases packed"), std::string::npos) << r.out;

    const Index index = readIndex(out_ / "atlases" / "index.txt");
    // A page a folder of a manifest, the folder's name made one word.
    EXPECT_EQ(index.pages, (std::vector<std::string>{"one.png", "one-sub_dir.png", "one-seq.png", "two.png"}));
    // Pictures are listed folder by folder and not line by line, so d.png moves up beside a.png,
    // with which it shares a page. wide.png is absent, being over the limit.
    std::vector<std::string> listed;
    for (const IndexedPicture& p : index.pictures) listed.push_back(p.path);
    EXPECT_EQ(listed, (std::vector<std::string>{"a.png", "d.png", "sub dir/b.png", "seq/0.png", "seq/1.png", "seq/2.png",
                                                "c.png"}));

    for (const IndexedPicture& p : index.pictures) {
        SCOPED_TRACE(p.path);
        const Surface picture = load(p.path);
        const Surface page = load("atlases/" + index.pages[static_cast<std::size_t>(p.page)]);
        ASSERT_TRUE(picture && page);
        EXPECT_EQ(p.bytes, fs::file_size(out_ / p.path));
        ASSERT_EQ(p.w, picture->w);
        ASSERT_EQ(p.h, picture->h);
        // Inside, the picture; around it two rings of its own edge pixels.
        int wrong = 0;
        // Runs 2 pixels past the picture on all sides. Clamping sends x -2 to 0 and x w + 1 to w -
        // 1, so the border is compared with the nearest edge pixel, and its corners with the
        // corner pixel. Smooth scaling at a cell's edge then meets the picture's own colour and
        // not its neighbour's.
        for (int y = -2; y < p.h + 2; ++y)
            for (int x = -2; x < p.w + 2; ++x) {
                const Rgba want = at(picture, std::clamp(x, 0, p.w - 1), std::clamp(y, 0, p.h - 1));
                const Rgba got = at(page, p.x + x, p.y + y);
                // Counted and checked once, so a misplaced picture gives one failure and not one
                // for each pixel.
                wrong += want.r != got.r || want.g != got.g || want.b != got.b || want.a != got.a;
            }
        EXPECT_EQ(wrong, 0);
    }

    // Up to date: not packed again; a manifest touched: packed again, and a page no
    // longer made goes.
    std::ofstream(out_ / "atlases" / "three.png") << "an earlier packing's page";
    const auto packed = fs::last_write_time(out_ / "atlases" / "index.txt");
    const RunResult again = run({"--pics", (root_ / "data").string(), "--atlases"});
    EXPECT_EQ(again.out.find("atlases packed"), std::string::npos) << again.out;
    EXPECT_EQ(fs::last_write_time(out_ / "atlases" / "index.txt"), packed);
    {
        // Packed by other rules (an earlier assetgen): packed again, with no manifest changed.
        std::ifstream in(out_ / "atlases" / "index.txt", std::ios::binary);
        std::string text{std::istreambuf_iterator<char>(in), {}};
        // Closed first, as the same file is opened for writing just below.
        in.close();
        const auto at = text.find("# packing ");
        ASSERT_NE(at, std::string::npos);
        // Puts another number in the packing line and drops whatever followed it.
        std::ofstream(out_ / "atlases" / "index.txt", std::ios::binary | std::ios::trunc)
            << text.substr(0, at) << "# packing 1\n";
        // Gives the index its old date back, so only its content differs from the state that
        // counted as up to date a moment ago.
        fs::last_write_time(out_ / "atlases" / "index.txt", packed);
        const RunResult other = run({"--pics", (root_ / "data").string(), "--atlases"});
        EXPECT_NE(other.out.find("atlases packed"), std::string::npos) << other.out;
    }
    // Dated ahead on purpose: the index was written again just above, and the manifest has to be
    // newer than that one too.
    fs::last_write_time(root_ / "data" / "two.pics", packed + std::chrono::seconds(5));
    const RunResult touched = run({"--pics", (root_ / "data").string(), "--atlases"});
    EXPECT_NE(touched.out.find("atlases packed"), std::string::npos) << touched.out;
    EXPECT_FALSE(fs::exists(out_ / "atlases" / "three.png"));
    EXPECT_TRUE(fs::exists(out_ / "atlases" / "two.png"));
}
