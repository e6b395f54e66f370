/*
 * Fills a buffer of doubles with one of eight recipes, then scales it to 16-bit samples.
 * synthesize picks the recipe by kind; the recipes read the duration back from the buffer's size
 * and need not care about their absolute level, because the final pass divides by the peak.
 * addBell and sweep are shared building blocks, and the recipes other than loop finish with
 * applyEdges, which multiplies what is already there and so has to come last. The random recipes
 * are seeded from the entry's path, which keeps their output repeatable.
 */
#include "tools/assetgen/SoundSynth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace assetgen {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kRate = SoundSynth::kSampleRate;

using Buffer = std::vector<double>;

// Fades in over `attack` and out over `release` seconds so no sound clicks.
double edges(double t, double seconds, double attack, double release) {
    // An attack or release of zero turns that ramp off and avoids dividing by it. With a 0.01 s
    // attack, t = 0.005 gives a gain of 0.5; where the two ramps overlap the lower one wins.
    const double in = attack > 0 ? std::min(1.0, t / attack) : 1.0;
    const double out = release > 0 ? std::min(1.0, (seconds - t) / release) : 1.0;
    return std::max(0.0, std::min(in, out));
}

void applyEdges(Buffer& buf, double attack, double release) {
    const double seconds = buf.size() / kRate;
    for (std::size_t i = 0; i < buf.size(); ++i) buf[i] *= edges(i / kRate, seconds, attack, release);
}

// A struck, bell-like note from `startSeconds` ringing on to the end of the buffer.
void addBell(Buffer& buf, double startSeconds, double freq, double ringSeconds, double gain = 1.0) {
    // Samples are added to the buffer, not assigned, so bells started at different times ring over
    // each other.
    const auto start = static_cast<std::size_t>(startSeconds * kRate);
    for (std::size_t i = start; i < buf.size(); ++i) {
        const double t = (i - start) / kRate;
        const double p = kTwoPi * freq * t;
        const double decay = std::exp(-t / ringSeconds);
        // The overtones die away faster than the fundamental: with the common decay applied, the
        // second falls three times as fast and the third four times.
        const double v = std::sin(p) + 0.3 * std::exp(-2 * t / ringSeconds) * std::sin(2 * p) +
                         0.1 * std::exp(-3 * t / ringSeconds) * std::sin(3 * p);
        // A 4 ms rise, about 88 samples, softens the strike, which is why the bell recipes pass an
        // attack of 0 to applyEdges.
        buf[i] += gain * std::min(1.0, t / 0.004) * decay * v;
    }
}

// Twelve steps double the frequency; 7 steps above 440 give about 659.3.
double semitones(double base, double steps) { return base * std::pow(2.0, steps / 12.0); }

void tone(Buffer& buf, double f) {
    const double seconds = buf.size() / kRate;
    for (std::size_t i = 0; i < buf.size(); ++i) {
        const double t = i / kRate;
        const double p = kTwoPi * f * t;
        // The decay is relative to the length, so a tone of any duration falls to about 0.30
        // (exp(-1.2)) before the release.
        buf[i] = (std::sin(p) + 0.12 * std::sin(2 * p)) * std::exp(-1.2 * t / seconds);
    }
    // The release is capped at a share of the length so it cannot swallow a short sound: 0.1 s
    // gets 0.04 s instead of 0.08.
    applyEdges(buf, 0.01, std::min(0.08, seconds * 0.4));
}

// Exponential sweeps keep the pitch change even to the ear.
void sweep(Buffer& buf, double fromHz, double toHz) {
    const double seconds = buf.size() / kRate;
    double phase = 0;
    for (std::size_t i = 0; i < buf.size(); ++i) {
        const double t = i / kRate;
        // Equal times give equal ratios: a sweep from 440 to 880 passes about 622 halfway, not
        // 660.
        const double f = fromHz * std::pow(toHz / fromHz, t / seconds);
        buf[i] = std::sin(phase) + 0.15 * std::sin(2 * phase);
        // The phase is summed sample by sample because the frequency changes; computing it as f *
        // t would bend the pitch. Wrapping at a full turn leaves both sines unchanged.
        phase = std::fmod(phase + kTwoPi * f / kRate, kTwoPi);
    }
}

void chirp(Buffer& buf, double f) {
    const double seconds = buf.size() / kRate;
    sweep(buf, f, 2 * f);
    applyEdges(buf, 0.01, std::min(0.05, seconds * 0.3));
}

void pop(Buffer& buf, double f) {
    const double seconds = buf.size() / kRate;
    sweep(buf, 2 * f, f / 2);
    // Decays to about 0.007 (exp(-5)) by the end, while the pitch drops two octaves.
    for (std::size_t i = 0; i < buf.size(); ++i) buf[i] *= std::exp(-5 * (i / kRate) / seconds);
    applyEdges(buf, 0.003, std::min(0.01, seconds * 0.2));
}

void chime(Buffer& buf, double f) {
    const double seconds = buf.size() / kRate;
    addBell(buf, 0, f, seconds * 0.35);
    // The second bell enters halfway, a fifth higher, while the first is still ringing.
    addBell(buf, seconds / 2, f * 1.5, seconds * 0.35);
    applyEdges(buf, 0, std::min(0.02, seconds * 0.1));
}

void jingle(Buffer& buf, double f) {
    const double seconds = buf.size() / kRate;
    constexpr double kArpeggio[] = {0, 4, 7, 12};
    // Notes start at each quarter of the length, climbing a major chord to the octave: in 2 s they
    // fall at 0, 0.5, 1 and 1.5 s.
    for (int k = 0; k < 4; ++k) addBell(buf, k * seconds / 4, semitones(f, kArpeggio[k]), seconds * 0.3);
    applyEdges(buf, 0, std::min(0.02, seconds * 0.1));
}

// Deterministic noise: the same manifest line always gives the same file.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed * 2654435761u + 1u) {}
    double next() {
        // Relies on unsigned arithmetic wrapping at 32 bits. The low bits of such a generator
        // repeat quickly, so the next line keeps the upper 24 and maps them to -1 up to, but not
        // including, 1.
        state_ = state_ * 1664525u + 1013904223u;
        return (state_ >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
    }

private:
    std::uint32_t state_;
};

// A brush stroke: band-passed noise whose centre drifts up through the stroke,
// swelling and fading, with a faint bristle flutter.
void noise(Buffer& buf, double f, std::uint32_t seed) {
    const double seconds = buf.size() / kRate;
    Noise rng(seed);
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double b0 = 0, b2 = 0, a1 = 0, a2 = 0;
    for (std::size_t i = 0; i < buf.size(); ++i) {
        const double t = i / kRate;
        // The filter follows the drifting centre in steps of 32 samples. Step 0 sets the
        // coefficients before their first use.
        if (i % 32 == 0) {
            // Moves from 0.8 f to 1.2 f, capped at 0.45 of the sample rate to stay below the
            // half-rate limit.
            const double centre = std::min(f * (0.8 + 0.4 * t / seconds), kRate * 0.45);
            const double w = kTwoPi * centre / kRate;
            const double alpha = std::sin(w) / (2 * 0.9);
            const double a0 = 1 + alpha;
            b0 = alpha / a0;
            b2 = -alpha / a0;
            a1 = -2 * std::cos(w) / a0;
            a2 = (1 - alpha) / a0;
        }
        const double x = rng.next();
        // The band-pass has no term for the previous input; x1 is kept only to become x2 one
        // sample later.
        const double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        // t stays below seconds, so the sine is not negative and the fractional power is defined.
        const double swell = std::pow(std::sin(std::numbers::pi * t / seconds), 0.8);
        buf[i] = y * swell * (0.8 + 0.2 * std::sin(kTwoPi * 7 * t));
    }
    applyEdges(buf, 0.005, 0.005);
}

// Background music: a soft four-note figure over a bass note per bar. Every note
// fades to silence before the next bar, so the file loops without a click.
void loop(Buffer& buf, double f) {
    const double seconds = buf.size() / kRate;
    // Bars are about 2 s but divide the length exactly, so the end of the file is the end of a
    // bar: 7 s gives 4 bars of 1.75 s and 16 notes of 0.4375 s.
    const int bars = std::max(1, static_cast<int>(std::lround(seconds / 2.0)));
    const int notes = bars * 4;
    const double noteLen = seconds / notes;
    const double barLen = seconds / bars;
    constexpr double kFigure[] = {0, 4, 7, 4};
    for (std::size_t i = 0; i < buf.size(); ++i) {
        const double t = i / kRate;
        // The min keeps a quotient rounded up near the end from starting a note past the last one.
        const int note = std::min(notes - 1, static_cast<int>(t / noteLen));
        const double u = t - note * noteLen;
        const double freq = semitones(f, kFigure[note % 4]);
        // The phase restarts with each note; the envelope is zero at that moment, so the jump is
        // silent.
        const double p = kTwoPi * freq * u;
        const double noteEnv = edges(u, noteLen, 0.03, noteLen * 0.5) * std::exp(-1.5 * u / noteLen);
        const int bar = std::min(bars - 1, static_cast<int>(t / barLen));
        const double v = t - bar * barLen;
        const double bassEnv = edges(v, barLen, 0.08, barLen * 0.4);
        const double bassFreq = std::max(f / 2, 30.0);
        buf[i] = noteEnv * (std::sin(p) + 0.2 * std::sin(2 * p)) +
                 0.45 * bassEnv * std::sin(kTwoPi * bassFreq * v);
    }
}

struct Vowel {
    double formant[3];
};

constexpr Vowel kVowels[] = {
    {{800, 1200, 2500}},  // a
    {{500, 1900, 2500}},  // e
    {{320, 2300, 3000}},  // i
    {{500, 900, 2400}},   // o
    {{350, 800, 2300}},   // u
};

// A speech-like placeholder: a buzzing voice with vibrato and a falling phrase
// pitch, moving through vowels syllable by syllable.
void voice(Buffer& buf, double f, std::uint32_t seed) {
    const double seconds = buf.size() / kRate;
    const int syllables = std::max(1, static_cast<int>(std::lround(seconds * 3.5)));
    const double syllableLen = seconds / syllables;
    Noise rng(seed);
    std::vector<int> vowelOf(static_cast<std::size_t>(syllables));
    // Scales the random value to 0 up to 5 and truncates it to a vowel index: 0 becomes 2.5 and
    // picks 2.
    for (int& v : vowelOf) v = static_cast<int>((rng.next() + 1) * 2.5) % 5;
    constexpr double kBandwidth[] = {90, 110, 170};
    constexpr double kLevel[] = {1.0, 0.6, 0.3};
    // Harmonics reach up to roughly 4500 Hz: f = 220 gives 20. The limit of 40 fits gain, whose
    // index 0 is unused.
    const int harmonics = std::clamp(static_cast<int>(4500 / f), 1, 40);
    std::array<double, 41> gain{};
    double phase = 0;
    for (std::size_t i = 0; i < buf.size(); ++i) {
        const double t = i / kRate;
        const int s = std::min(syllables - 1, static_cast<int>(t / syllableLen));
        const double u = (t - s * syllableLen) / syllableLen;
        // The pitch falls from 1.08 f to 0.92 f over the phrase, with a 2.5 percent vibrato on
        // top.
        const double f0 = f * (1.08 - 0.16 * t / seconds) * (1 + 0.025 * std::sin(kTwoPi * 5.5 * t));
        if (i % 64 == 0) {
            // The first syllable has no predecessor, so it glides from its own vowel; later ones
            // take 30 percent of their length to change.
            const Vowel& from = kVowels[vowelOf[static_cast<std::size_t>(std::max(0, s - 1))]];
            const Vowel& to = kVowels[vowelOf[static_cast<std::size_t>(s)]];
            const double glide = std::min(1.0, u / 0.3);
            for (int k = 1; k <= harmonics; ++k) {
                double g = 0;
                for (int j = 0; j < 3; ++j) {
                    const double formant = from.formant[j] + (to.formant[j] - from.formant[j]) * glide;
                    // Distance from the formant in half bandwidths: at 1 the resonance has dropped
                    // to half its level.
                    const double off = (k * f0 - formant) / (kBandwidth[j] / 2);
                    g += kLevel[j] / (1 + off * off);
                }
                gain[static_cast<std::size_t>(k)] = (0.15 + g) / k;
            }
        }
        // sin(k x) by the Chebyshev recurrence: far cheaper than one sin per harmonic.
        const double c2 = 2 * std::cos(phase);
        double prev = 0, cur = std::sin(phase), sum = 0;
        for (int k = 1; k <= harmonics; ++k) {
            sum += gain[static_cast<std::size_t>(k)] * cur;
            const double next = c2 * cur - prev;
            prev = cur;
            cur = next;
        }
        // Smooth ramps at both ends of each syllable: a hard start clicks.
        const auto smooth = [](double x) { x = std::clamp(x, 0.0, 1.0); return x * x * (3 - 2 * x); };
        // Opens over the first 15 percent of the syllable, closes between 0.73 and 0.88, and
        // leaves the rest silent as a gap.
        const double env = smooth(u / 0.15) * smooth((0.88 - u) / 0.15);
        buf[i] = sum * env;
        phase = std::fmod(phase + kTwoPi * f0 / kRate, kTwoPi);
    }
    applyEdges(buf, 0.01, 0.01);
}

std::uint32_t hashOf(const std::string& text) {
    std::uint32_t h = 2166136261u;
    // The cast to unsigned char gives the same hash whether plain char is signed or not.
    for (char c : text) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

}  // namespace

std::vector<std::int16_t> SoundSynth::synthesize(const SoundEntry& entry) {
    // At least one sample is made, even for a length of zero.
    const auto count = static_cast<std::size_t>(std::max(1L, std::lround(entry.seconds * kRate)));
    Buffer buf(count, 0.0);
    const double f = entry.frequency;
    switch (entry.kind) {
        case SoundKind::Tone: tone(buf, f); break;
        case SoundKind::Chirp: chirp(buf, f); break;
        case SoundKind::Chime: chime(buf, f); break;
        case SoundKind::Pop: pop(buf, f); break;
        case SoundKind::Noise: noise(buf, f, hashOf(entry.path)); break;
        case SoundKind::Jingle: jingle(buf, f); break;
        case SoundKind::Loop: loop(buf, f); break;
        case SoundKind::Voice: voice(buf, f, hashOf(entry.path)); break;
    }
    double peak = 0;
    for (double v : buf) peak = std::max(peak, std::fabs(v));
    // A volume of 0.7 puts the loudest sample at about 22249. A silent buffer gets scale 0 instead
    // of a division by zero.
    const double scale = peak > 0 ? entry.volume * 0.97 * 32767.0 / peak : 0.0;
    std::vector<std::int16_t> out(count);
    for (std::size_t i = 0; i < count; ++i) {
        out[i] = static_cast<std::int16_t>(std::clamp(std::lround(buf[i] * scale), -32767L, 32767L));
    }
    return out;
}

}  // namespace assetgen
