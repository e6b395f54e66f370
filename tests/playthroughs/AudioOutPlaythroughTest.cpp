// Chapter 1 played headless with --audio-out, the WAV that SDL_mixer mixed held
// against the trace. Each sound is found in the mix by matching it as the game data's
// generator made it, before lame encoded it: every effect and the music begin within
// a frame of their trace time (and not a frame before), and wherever the trace says
// nothing sounds, the file is silent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "PlaythroughRun.h"
#include "tools/assetgen/ManifestParser.h"
#include "tools/assetgen/SoundSynth.h"

using namespace playthrough;
namespace fs = std::filesystem;

namespace {

constexpr int kRate = assetgen::SoundSynth::kSampleRate;  // the mix is compared at the sounds' own rate
constexpr double kFrame = 1.0 / 30;
constexpr int kFrameSamples = kRate / 30;

// The WAV the program wrote: 16-bit stereo at 44100 Hz, folded here to mono at
// 22050 Hz (each pair of samples averaged), as the sounds were made.
struct Mix {
    bool ok = false;
    std::string why;
    std::vector<float> samples;
    int peakAt(std::size_t from, std::size_t to) const {
        float peak = 0;
        for (std::size_t i = from; i < to && i < samples.size(); ++i) peak = std::max(peak, std::fabs(samples[i]));
        return static_cast<int>(std::lround(peak));
    }
};

std::uint32_t u32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24; }

Mix readMix(const fs::path& file) {
    Mix mix;
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") || bytes.compare(8, 8, "WAVEfmt ") ||
        bytes.compare(36, 4, "data")) {
        mix.why = "not a plain WAV file";
        return mix;
    }
    const unsigned channels = b[22] | b[23] << 8, bits = b[34] | b[35] << 8;
    if (channels != 2 || u32(b + 24) != 44100 || bits != 16) {
        mix.why = "not 16-bit stereo at 44100 Hz";
        return mix;
    }
    const std::uint32_t data = u32(b + 40);
    if (data != bytes.size() - 44) {
        mix.why = "its header counts " + std::to_string(data) + " bytes of " + std::to_string(bytes.size() - 44);
        return mix;
    }
    const std::size_t quads = data / 8;  // two stereo samples: one sample here
    mix.samples.resize(quads);
    for (std::size_t i = 0; i < quads; ++i) {
        std::int16_t s[4];
        std::memcpy(s, bytes.data() + 44 + 8 * i, sizeof s);
        mix.samples[i] = (static_cast<float>(s[0]) + s[1] + s[2] + s[3]) / 4;
    }
    mix.ok = true;
    return mix;
}

// Every sound of the game data as its manifest line makes it, by its path in the game
// data and by the name the game asks for it under (one inside a searched folder).
std::map<std::string, assetgen::SoundEntry> manifestSounds() {
    std::map<std::string, assetgen::SoundEntry> sounds;
    for (const auto& f : fs::directory_iterator(fs::path(BRAIDORA_SOURCE) / "assets" / "generate")) {
        if (f.path().extension() != ".sounds") continue;
        std::ifstream in(f.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<assetgen::SoundEntry> entries;
        std::vector<assetgen::ManifestError> errors;
        assetgen::ManifestParser::parseSounds(text, f.path().string(), entries, errors);
        for (auto& e : entries) {
            sounds[e.path] = e;
            if (e.path.rfind("sounds/", 0) == 0) sounds.emplace(e.path.substr(7), e);
        }
    }
    return sounds;
}

// Where in the mix, within `reach` samples of `at`, the sound's first `length`
// samples sit best: the lag and how alike they are there (1: the same wave, however loud).
struct Found {
    long lag = 0;
    double likeness = 0;
};

Found find(const Mix& mix, const std::vector<std::int16_t>& sound, std::size_t length, long at, long before,
           long after) {
    Found best;
    double soundEnergy = 0;
    for (std::size_t i = 0; i < length; ++i) soundEnergy += static_cast<double>(sound[i]) * sound[i];
    for (long lag = -before; lag <= after; ++lag) {
        const long from = at + lag;
        if (from < 0 || from + static_cast<long>(length) > static_cast<long>(mix.samples.size())) continue;
        double dot = 0, mixEnergy = 0;
        for (std::size_t i = 0; i < length; ++i) {
            const double m = mix.samples[from + i];
            dot += m * sound[i];
            mixEnergy += m * m;
        }
        const double likeness = mixEnergy > 0 && soundEnergy > 0 ? dot / std::sqrt(mixEnergy * soundEnergy) : 0;
        if (likeness > best.likeness) best = {lag, likeness};
    }
    return best;
}

class AudioOutPlaythrough : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The player's way in, where the menu starts the music, up to the map's tap
        // into chapter 1; then the chapter's own script.
        const fs::path out = PLAYTHROUGH_OUTPUTS "/audio_out";
        fs::remove_all(out);
        fs::create_directories(out);
        const fs::path script = fs::path(PLAYTHROUGH_OUTPUTS) / "audio_out.script";
        {
            std::ofstream composed(script);
            std::ifstream wayIn(PLAYTHROUGH_SCRIPTS "/way_in.script"), chapter(PLAYTHROUGH_SCRIPTS "/chapter1.script");
            for (std::string line; std::getline(wayIn, line);) {
                composed << line << "\n";
                if (line == "tap @Button_0") break;
            }
            composed << chapter.rdbuf();
        }
        run = PlaythroughRun::play("", script.string(), out, "--audio-out sound.wav");
        mix = readMix(run.out / "sound.wav");
    }
    void SetUp() override {
        ASSERT_EQ(run.status, 0) << "the host did not finish the script: " << run.hostError << " (see "
                                 << (run.out / "host.log").string() << ")";
        ASSERT_TRUE(mix.ok) << mix.why;
    }
    static inline PlaythroughRun run;
    static inline Mix mix;
};

TEST_F(AudioOutPlaythrough, TheFileHoldsEveryFrameOfGameTime) {
    // Frame 0 is the launch; whole frames to the end of the last event's frame, at least.
    const double seconds = static_cast<double>(mix.samples.size()) / kRate;
    EXPECT_EQ(mix.samples.size() % kFrameSamples, 0u);
    EXPECT_GE(seconds, run.events().back().t + kFrame - 1e-9);
}

TEST_F(AudioOutPlaythrough, EverySoundStartsWithinAFrameOfItsTraceTime) {
    const auto sounds = manifestSounds();
    std::map<std::string, std::vector<std::int16_t>> made;
    std::map<std::string, double> lastStart;
    int checked = 0, music = 0;
    double volume = 1;
    for (std::size_t i = 0; i < run.events().size(); ++i) {
        const auto& e = run.events()[i];
        if (e.type == "volume") volume = std::atof(e.text("value").c_str());
        if (e.type != "effect" && e.type != "music") continue;
        if (e.type == "music" && volume <= 0) continue;  // started, but not to be heard
        const std::string path = e.text("path");
        const auto entry = sounds.find(path);
        ASSERT_NE(entry, sounds.end()) << path << " is no sound of the game data's manifests";
        auto& sound = made[path];
        if (sound.empty()) sound = assetgen::SoundSynth::synthesize(entry->second);
        // A quarter of a second of it, or less where the game stops it sooner.
        double until = e.t + 0.25;
        for (std::size_t j = i + 1; j < run.events().size() && run.events()[j].t < until; ++j) {
            const auto& later = run.events()[j];
            const bool stops = e.type == "effect" ? later.type == "effects-stop"
                                                  : later.type == "music-stop" || later.type == "music";
            if (stops) until = later.t;
        }
        const std::size_t length =
            std::min(sound.size(), static_cast<std::size_t>(std::max(0.0, until - e.t) * kRate));
        if (length < kFrameSamples) continue;  // stopped within a frame: nothing to find
        const long at = std::lround(e.t * kRate);
        // Looked for from a frame before (not as far back as halfway to the same
        // sound's last start, which would be found there instead) to two frames after.
        long before = kFrameSamples;
        if (auto last = lastStart.find(path); last != lastStart.end())
            before = std::min(before, std::lround((e.t - last->second) * kRate / 2));
        lastStart[path] = e.t;
        const Found found = find(mix, sound, length, at, before, 2 * kFrameSamples);
        SCOPED_TRACE(e.type + " " + path + " at " + std::to_string(e.t) + " s, found " +
                     std::to_string(found.lag) + " samples off, likeness " + std::to_string(found.likeness));
        EXPECT_GT(found.likeness, 0.25) << "the sound is not in the mix there";
        // A pitched sound matches as well a period either way: a quarter of a frame
        // early is still the frame that started it.
        EXPECT_GE(found.lag, -kFrameSamples / 4) << "it sounds before the frame that started it";
        EXPECT_LT(found.lag, kFrameSamples) << "it sounds a frame or more after its trace time";
        ++checked;
        music += e.type == "music" ? 1 : 0;
    }
    EXPECT_GT(checked, 40);
    EXPECT_GE(music, 1);
}

TEST_F(AudioOutPlaythrough, WhereNothingSoundsTheFileIsSilent) {
    // The trace's sounds laid out in time, each for as long as it lasts (or until the
    // effects or the music stop); what is left is the game's pauses.
    const auto sounds = manifestSounds();
    std::vector<std::pair<double, double>> heard;
    double musicFrom = -1;
    for (const auto& e : run.events()) {
        if (e.type == "effect") {
            const auto entry = sounds.find(e.text("path"));
            const bool loops = e.text("loop") == "true";
            heard.push_back({e.t, loops ? 1e9 : e.t + (entry == sounds.end() ? 0 : entry->second.seconds)});
        } else if (e.type == "effects-stop") {
            for (auto& [from, to] : heard) to = std::min(to, e.t);
        } else if (e.type == "music") {
            if (musicFrom < 0) musicFrom = e.t;
        } else if (e.type == "music-stop" && musicFrom >= 0) {
            heard.push_back({musicFrom, e.t});
            musicFrom = -1;
        }
    }
    if (musicFrom >= 0) heard.push_back({musicFrom, 1e9});
    std::sort(heard.begin(), heard.end());
    double quietFrom = 0, quietSeconds = 0;
    const auto quiet = [&](double from, double to) {
        // A frame's margin each side: a sound's last samples may ring into it.
        from += kFrame;
        to -= kFrame;
        if (to - from < kFrame) return;
        const auto a = static_cast<std::size_t>(from * kRate), b = static_cast<std::size_t>(to * kRate);
        EXPECT_LE(mix.peakAt(a, b), 2) << "sound between " << from << " s and " << to << " s";
        quietSeconds += to - from;
    };
    for (const auto& [from, to] : heard) {
        if (from > quietFrom) quiet(quietFrom, from);
        quietFrom = std::max(quietFrom, to);
    }
    quiet(quietFrom, static_cast<double>(mix.samples.size()) / kRate);
    EXPECT_GT(quietSeconds, 1.0) << "the run has no pause to listen to";
}

}  // namespace
