// --audio-out's mixer, driven frame by frame as the host drives it: a sound started
// before frame N's samples are mixed begins at frame N's first sample, with silence
// before it and after it ends, and the file's header counts what was mixed. The
// sounds are the build's own game data, MP3 data as the game plays it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "hosts/desktop/AudioOut.h"
#include "hosts/sdl/MixerAudio.h"
#include "support/EngineFixture.h"

using testing_support::EngineFixture;

namespace {

const std::string kEffect = BRAIDORA_ASSETS "/sounds/selection.mp3";  // 0.12 s

struct Wav {
    std::uint32_t dataBytes = 0;
    std::vector<std::int16_t> samples;  // interleaved stereo
};

Wav readWav(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Wav w;
    if (bytes.size() < 44) return w;
    std::memcpy(&w.dataBytes, bytes.data() + 40, 4);
    w.samples.resize((bytes.size() - 44) / 2);
    std::memcpy(w.samples.data(), bytes.data() + 44, w.samples.size() * 2);
    return w;
}

// The first stereo sample from `from` on that is not silence, or -1.
long firstSound(const Wav& w, long from = 0) {
    for (std::size_t i = static_cast<std::size_t>(from) * 2; i < w.samples.size(); ++i)
        if (w.samples[i] != 0) return static_cast<long>(i / 2);
    return -1;
}

}  // namespace

class AudioOutTest : public EngineFixture {
protected:
    void TearDown() override {
        out.reset();
        mixer.reset();
        EngineFixture::TearDown();
    }
    void open() {
        std::string why;
        out = AudioOut::open(path, mixer, why);
        ASSERT_NE(out, nullptr) << why;
        ASSERT_NE(mixer, nullptr);
    }
    // Named once SetUp has made the test's own folder: a member initialiser runs
    // before it, and would put every test's file in the working folder, shared.
    void SetUp() override {
        EngineFixture::SetUp();
        path = (dir / "sound.wav").string();
    }
    std::string path;
    std::unique_ptr<MixerAudio> mixer;
    std::unique_ptr<AudioOut> out;
};

TEST_F(AudioOutTest, AnEffectBeginsAtTheFirstSampleOfItsFrame) {
    {
        std::ifstream mp3(kEffect, std::ios::binary);
        char magic[4] = {};
        mp3.read(magic, 4);
        ASSERT_NE(std::string(magic, 4), "RIFF") << kEffect << " should be MP3 data";
    }
    open();
    ASSERT_TRUE(out->mixThrough(2));  // frames 0-2: a pause, nothing plays
    mixer->playEffect(kEffect, false, 1, 0, 1);
    ASSERT_TRUE(out->mixThrough(20));
    EXPECT_EQ(out->frames(), 21u);
    out->close();
    const Wav w = readWav(path);
    ASSERT_EQ(w.dataBytes, 21u * AudioOut::kFrameBytes);
    ASSERT_EQ(w.samples.size(), 21u * AudioOut::kFrameSamples * 2);
    const long start = firstSound(w);
    // The encoder's delay is dropped by the decoder: the sound's first samples are
    // its quiet attack, so it is heard within a few milliseconds of the frame's start.
    EXPECT_GE(start, 3 * AudioOut::kFrameSamples) << "heard before the frame that started it";
    EXPECT_LT(start, 3 * AudioOut::kFrameSamples + 200);
    // 0.12 s later (with the decoder's ringing) the rest is silence again.
    EXPECT_EQ(firstSound(w, 3 * AudioOut::kFrameSamples + 2 * AudioOut::kFrameSamples * 4), -1);
    EXPECT_TRUE(textsOf("log", "text").empty()) << textsOf("log", "text").front();
}

TEST_F(AudioOutTest, NoFrameIsMixedTwiceAndNoneIsSkipped) {
    open();
    EXPECT_TRUE(out->mixThrough(0));
    EXPECT_TRUE(out->mixThrough(0));  // the same frame again: nothing more
    EXPECT_EQ(out->frames(), 1u);
    EXPECT_TRUE(out->mixThrough(5));  // frames a paused game did not step come all at once
    EXPECT_EQ(out->frames(), 6u);
}

TEST_F(AudioOutTest, ABrokenSoundStaysSilentAndTheFileGoesOn) {
    open();
    // The head of an MP3 file and nothing more, and bytes that are no sound at all.
    std::ifstream mp3(kEffect, std::ios::binary);
    std::string head(300, '\0');
    mp3.read(head.data(), 300);
    const std::string cut = (dir / "cut.mp3").string(), junk = (dir / "junk.mp3").string();
    std::ofstream(cut, std::ios::binary) << head;
    std::ofstream(junk, std::ios::binary) << std::string(5000, '\x55');
    mixer->playEffect(cut, false, 1, 0, 1);
    mixer->playEffect(junk, false, 1, 0, 1);
    mixer->playMusic(junk, true);
    EXPECT_TRUE(out->mixThrough(10));
    EXPECT_EQ(out->frames(), 11u);
}

TEST_F(AudioOutTest, AFileThatCannotBeMadeIsRefusedBeforeTheMixerOpens) {
    std::string why;
    std::filesystem::create_directories(dir / "a-folder.wav");
    EXPECT_EQ(AudioOut::open((dir / "a-folder.wav").string(), mixer, why), nullptr);
    EXPECT_EQ(mixer, nullptr);
    EXPECT_FALSE(why.empty());
}
