#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "hosts/desktop/MixerAudio.h"
#include "support/EngineFixture.h"

using testing_support::EngineFixture;

namespace {

// A short WAV: 0.1 s of a square wave, 16-bit mono at 22050 Hz.
std::string wav() {
    const std::uint32_t rate = 22050, samples = rate / 10, bytes = samples * 2;
    std::string s;
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    auto u16 = [&](std::uint16_t v) {
        s += static_cast<char>(v & 0xff);
        s += static_cast<char>(v >> 8);
    };
    s += "RIFF";
    u32(36 + bytes);
    s += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    s += "data";
    u32(bytes);
    for (std::uint32_t i = 0; i < samples; ++i) u16((i / 50) % 2 ? 0x2000 : 0xe000);
    return s;
}

}  // namespace

class MixerAudioTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        setenv("SDL_AUDIODRIVER", "dummy", 1);  // a test must not need speakers
        mixer = MixerAudio::open();
        ASSERT_NE(mixer, nullptr);
    }
    void TearDown() override {
        mixer.reset();
        EngineFixture::TearDown();
    }
    std::string file(const std::string& name, const std::string& content) {
        std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    int complaints() {
        int n = 0;
        for (auto& e : eventsOf("log")) n += e.text("text").find("cannot be played") != std::string::npos;
        return n;
    }
    std::unique_ptr<MixerAudio> mixer;
};

TEST_F(MixerAudioTest, WavDataPlaysWhateverItsFileIsCalled) {
    std::string tone = file("tone.mp3", wav());
    mixer->playMusic(tone, true);
    mixer->setMusicVolume(0.5f);
    mixer->playEffect(tone, false, 1, 0, 1);
    mixer->playEffect(tone, true, 1, 0, 1);
    mixer->stopAllEffects();
    mixer->stopMusic();
    EXPECT_EQ(complaints(), 0);
}

TEST_F(MixerAudioTest, FileThatCannotBePlayedIsLoggedOnceAndStaysSilent) {
    std::string noise = file("noise.mp3", "this is not a sound at all");
    std::string gone = (dir / "gone.wav").string();
    for (int i = 0; i < 3; ++i) {
        mixer->playMusic(noise, true);
        mixer->playMusic(gone, false);
        mixer->playEffect(noise, false, 1, 0, 1);
        mixer->playEffect(gone, true, 1, 0, 1);
    }
    EXPECT_EQ(complaints(), 2) << "one line per file, for music and effects alike";
}

TEST_F(MixerAudioTest, NoSoundDeviceGivesOneLogLineAndNoMixer) {
    mixer.reset();
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_EQ(MixerAudio::open(), nullptr);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    int lines = 0;
    for (auto& e : eventsOf("log")) lines += e.text("text").find("no sound device") != std::string::npos;
    EXPECT_EQ(lines, 1);
}
