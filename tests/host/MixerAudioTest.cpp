#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include <SDL.h>
#include <SDL_mixer.h>

#include "hosts/sdl/MixerAudio.h"
#include "hosts/sdl/WavHeader.h"
#include "support/EngineFixture.h"

using testing_support::EngineFixture;

namespace {

// A short WAV: 0.1 s of a square wave, 16-bit mono at 22050 Hz, its header as given.
// `wav` with a "LIST" chunk of `size` bytes (padded to even) between the header and its format.
std::string withChunkFirst(const std::string& wav, std::size_t size) {
    std::string chunk = "LIST";
    for (int i = 0; i < 4; ++i) chunk += static_cast<char>((size >> (8 * i)) & 0xff);
    chunk += std::string(size + (size & 1), 'i');
    std::string out = wav.substr(0, 12) + chunk + wav.substr(12);
    const std::uint32_t riff = static_cast<std::uint32_t>(out.size() - 8);
    for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<char>((riff >> (8 * i)) & 0xff);
    return out;
}

std::string wav(std::uint16_t channels = 1, std::uint32_t rate = 22050, std::uint16_t blockAlign = 2,
                std::uint16_t bits = 16) {
    const std::uint32_t samples = 2205, bytes = samples * 2;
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
    u16(channels);
    u32(rate);
    u32(rate * 2);
    u16(blockAlign);
    u16(bits);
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

// A valid file whose format chunk comes after a large chunk of its own (tags in a
// LIST chunk): the format is found and the file plays.
TEST_F(MixerAudioTest, TheFormatIsFoundWhateverChunksComeBeforeIt) {
    for (std::size_t before : {0u, 1u, 5000u, 70000u, static_cast<unsigned>(WavHeader::kMaxFormatAt - 20)}) {
        SCOPED_TRACE(before);
        const std::string data = withChunkFirst(wav(), before);
        std::string why;
        EXPECT_TRUE(WavHeader::playableBytes(data, why)) << why;
        EXPECT_TRUE(WavHeader::playable(file("tagged.wav", data), why)) << why;
    }
    eng::Trace::instance().clear();
    const std::string music = file("tagged.mp3", withChunkFirst(wav(), 5000));
    mixer->playMusic(music, true);
    mixer->playEffect(music, false, 1, 0, 1);
    mixer->stopMusic();
    EXPECT_EQ(countOf("log", "text", "music " + music + " cannot be played (a WAV file without its format)"), 0);
    EXPECT_TRUE(textsOf("log", "text").empty()) << textsOf("log", "text").front();
}

TEST_F(MixerAudioTest, WavHeadersTheMixerCannotTakeAreRefusedOnEveryPath) {
    struct Case {
        const char* name;
        std::string data;
        const char* why;
    } cases[] = {
        {"mute.mp3", wav(0), "a WAV file of 0 channels"},
        {"crowd.mp3", wav(200), "a WAV file of 200 channels"},
        {"still.mp3", wav(1, 0), "a WAV file of 0 samples a second"},
        {"flat.mp3", wav(1, 22050, 0), "a WAV file with no sample size"},
        {"thin.mp3", wav(1, 22050, 2, 0), "a WAV file with no sample size"},
        {"short.mp3", wav().substr(0, 30), "its WAV format is cut short"},
        {"bare.mp3", wav().substr(0, 12), "a WAV file without its format"},
        {"far.mp3", withChunkFirst(wav(), WavHeader::kMaxFormatAt), "a WAV file without its format"},
        {"farmute.mp3", withChunkFirst(wav(0), 5000), "a WAV file of 0 channels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string music = file(c.name, c.data), effect = file(std::string("fx-") + c.name, c.data);
        for (int i = 0; i < 2; ++i) {
            mixer->playMusic(music, true);
            mixer->playEffect(effect, false, 1, 0, 1);
        }
        mixer->stopMusic();
        EXPECT_EQ(countOf("log", "text", "music " + music + " cannot be played (" + c.why + ")"), 1);
        EXPECT_EQ(countOf("log", "text", "sound " + effect + " cannot be played (" + c.why + ")"), 1);
    }
    // A sound the mixer can take still plays after them.
    mixer->playMusic(file("tone.mp3", wav()), true);
    SDL_Delay(50);  // the mixer's thread runs the music a while
    mixer->stopMusic();
}

// The mixer's library is bound when a mixer is first opened; without it the game plays
// silently, said once however often a mixer is asked for.
TEST_F(MixerAudioTest, NoMixerLibraryGivesOneLogLineAndNoMixer) {
    for (int i = 0; i < 3; ++i) EXPECT_EQ(MixerAudio::open("libno-such-mixer.so.0"), nullptr);
    int lines = 0;
    for (auto& e : eventsOf("log"))
        lines += e.text("text").find("sound library libno-such-mixer.so.0 cannot be loaded") != std::string::npos &&
                 e.text("text").find("the game plays silently") != std::string::npos;
    EXPECT_EQ(lines, 1);
    // A library without the mixer's functions is refused too (SDL itself has none).
    EXPECT_EQ(MixerAudio::open("libSDL2-2.0.so.0"), nullptr);
    EXPECT_EQ(countOf("log", "text", "sound library libSDL2-2.0.so.0 lacks Mix_OpenAudio; the game plays silently"), 1);
}

TEST_F(MixerAudioTest, AwayTheDeviceIsPausedAndTheMusicKeepsItsState) {
    mixer->playMusic(file("bg.mp3", wav()), true);
    ASSERT_TRUE(Mix_PlayingMusic());
    auto playing = [] {
        int n = 0;
        for (SDL_AudioDeviceID id = 1; id <= 8; ++id) n += SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_PLAYING;
        return n;
    };
    ASSERT_EQ(playing(), 1);
    mixer->pauseDevice(true);
    EXPECT_EQ(playing(), 0);
    // The mixer itself was not told: its music neither stopped nor paused.
    EXPECT_TRUE(Mix_PlayingMusic());
    EXPECT_FALSE(Mix_PausedMusic());
    mixer->pauseDevice(false);
    EXPECT_EQ(playing(), 1);
    EXPECT_TRUE(Mix_PlayingMusic());
    // Music the game had stopped stays stopped after coming back.
    mixer->stopMusic();
    mixer->pauseDevice(true);
    mixer->pauseDevice(false);
    EXPECT_FALSE(Mix_PlayingMusic());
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
