#include "hosts/desktop/AudioOut.h"

#include <SDL_mixer.h>

#include <chrono>
#include <cstring>

#include "engine/base/Log.h"
#include "hosts/sdl/MixerAudio.h"
#include "hosts/sdl/MixerLibrary.h"
#include "hosts/desktop/OutputFile.h"

namespace {

// Longer than any frame's mixing could take; a mixer thread that does not answer in
// this much wall time is gone, and the run goes on without sound.
constexpr auto kMixerAnswer = std::chrono::seconds(10);

void put32(unsigned char* at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(v >> (8 * i));
}

void put16(unsigned char* at, std::uint16_t v) {
    at[0] = static_cast<unsigned char>(v);
    at[1] = static_cast<unsigned char>(v >> 8);
}

// The 44-byte header of 16-bit PCM of `bytes` bytes: a RIFF that holds a format chunk
// and one data chunk.
void header(unsigned char (&h)[44], std::uint32_t bytes) {
    std::memcpy(h, "RIFF", 4);
    put32(h + 4, 36 + bytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(h + 16, 16);
    put16(h + 20, 1);  // PCM
    put16(h + 22, AudioOut::kChannels);
    put32(h + 24, AudioOut::kRate);
    put32(h + 28, AudioOut::kRate * AudioOut::kChannels * 2);
    put16(h + 32, AudioOut::kChannels * 2);
    put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    put32(h + 40, bytes);
}

// SDL_mixer keeps its device to itself; it is the only one this process opens.
SDL_AudioDeviceID mixerDevice() {
    for (SDL_AudioDeviceID id = 1; id < 64; ++id)
        if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) return id;
    return 0;
}

}  // namespace

std::unique_ptr<AudioOut> AudioOut::open(const std::string& path, std::unique_ptr<MixerAudio>& mixer,
                                         std::string& why) {
    std::unique_ptr<AudioOut> out(new AudioOut);
    out->file_ = openOutputFile(path, why);
    if (!out->file_) return nullptr;
    out->path_ = path;
    unsigned char h[44];
    header(h, 0);
    std::fwrite(h, 1, sizeof h, out->file_);

    // The disk driver plays into a file as fast as it is fed, with no sound card and
    // no wall clock: here into nothing, a millisecond's rest between its rounds. It
    // overrides an SDL_AUDIODRIVER of the environment, which would play in wall time.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "disk", SDL_HINT_OVERRIDE);
    SDL_setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    SDL_setenv("SDL_DISKAUDIODELAY", "1", 1);
    // The driver warns that it writes to a file, as a critical line: here it is the point.
    const SDL_LogPriority audioLog = SDL_LogGetPriority(SDL_LOG_CATEGORY_AUDIO);
    SDL_LogSetPriority(SDL_LOG_CATEGORY_AUDIO, SDL_NUM_LOG_PRIORITIES);
    mixer = MixerAudio::openExact(kRate, kFrameSamples, why);
    SDL_LogSetPriority(SDL_LOG_CATEGORY_AUDIO, audioLog);
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!mixer) {
        why = "the mixer does not open on SDL's disk driver (" + why + ")";
        return nullptr;
    }
    out->device_ = mixerDevice();
    if (!out->device_) {
        mixer.reset();
        why = "the mixer's device cannot be found";
        return nullptr;
    }
    // Held still until the first frame is asked for: the lock waits out a round that
    // has begun, and its samples are not wanted.
    SDL_PauseAudioDevice(out->device_, 1);
    out->setPostMix_ = mixer->library().Mix_SetPostMix;
    out->setPostMix_(&AudioOut::postMix, out.get());
    return out;
}

AudioOut::~AudioOut() { close(); }

void SDLCALL AudioOut::postMix(void* self, Uint8* stream, int len) {
    auto* out = static_cast<AudioOut*>(self);
    std::lock_guard<std::mutex> hold(out->lock_);
    if (!out->wanted_) {
        // Let go by someone else (a pause of the whole device around the background,
        // say): held still again, so at most these samples are lost.
        SDL_PauseAudioDevice(out->device_, 1);
        return;
    }
    std::memset(out->block_.data(), 0, out->block_.size());
    std::memcpy(out->block_.data(), stream, std::min<std::size_t>(static_cast<std::size_t>(len), out->block_.size()));
    out->wanted_ = false;
    out->ready_ = true;
    // Called on the mixer's own thread, inside its round: the pause is seen before
    // the next round, so no sample is mixed before the next frame asks for it.
    SDL_PauseAudioDevice(out->device_, 1);
    out->mixed_.notify_one();
}

bool AudioOut::mixOne() {
    // A WAV file counts its bytes in 32 bits: some six hours of game time.
    if ((frames_ + 1) * kFrameBytes + 36 > 0xffffffffu) {
        fail("a WAV file holds no more");
        return false;
    }
    std::unique_lock<std::mutex> hold(lock_);
    wanted_ = true;
    ready_ = false;
    hold.unlock();
    SDL_PauseAudioDevice(device_, 0);
    hold.lock();
    if (!mixed_.wait_for(hold, kMixerAnswer, [this] { return ready_; })) {
        wanted_ = false;
        hold.unlock();
        SDL_PauseAudioDevice(device_, 1);
        fail("the mixer gave no samples");
        return false;
    }
    if (std::fwrite(block_.data(), 1, block_.size(), file_) != block_.size()) {
        hold.unlock();
        fail("it cannot be written");
        return false;
    }
    ++frames_;
    return true;
}

bool AudioOut::mixThrough(std::uint64_t frame) {
    if (failed_ || !file_) return false;
    while (frames_ <= frame)
        if (!mixOne()) return false;
    return true;
}

void AudioOut::fail(const char* what) {
    failed_ = true;
    eng::log("audio out %s stops at %.3f s: %s", path_.c_str(), static_cast<double>(frames_) / 30.0, what);
}

void AudioOut::close() {
    if (device_) {
        setPostMix_(nullptr, nullptr);
        device_ = 0;
    }
    if (!file_) return;
    // What was mixed is kept, however the run ended: the header says how much there is.
    unsigned char h[44];
    header(h, static_cast<std::uint32_t>(frames_ * kFrameBytes));
    bool ok = std::fseek(file_, 0, SEEK_SET) == 0 && std::fwrite(h, 1, sizeof h, file_) == sizeof h;
    ok = std::ferror(file_) == 0 && ok;
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    if (!ok) std::fprintf(stderr, "audio out %s could not be written completely\n", path_.c_str());
}
