// Effects through SDL_mixer: with no audio device everything answers false
// quietly; with SDL's dummy device effects load once and play.
#include "platform/sdl/SdlAudioBackend.h"

#include "platform/sdl/SdlRuntime.h"
#include "tests/sdl/SdlTestEnv.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using sdltest::ScopedEnv;

// Appends the low bytes of value, least significant first, the order RIFF fields use. With bytes =
// 4, 22050 (0x5622) becomes 22 56 00 00; with bytes = 2 the upper half is dropped.
void putLittleEndian(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A tenth of a second of a quiet 16-bit mono tone.
void writeWav(const std::string& path) {
  constexpr uint32_t kRate = 22050;
  constexpr uint32_t kSamples = kRate / 10;
  std::vector<uint8_t> wav{'R', 'I', 'F', 'F'};
  // The RIFF size counts all that follows this field: 36 bytes of headers plus 2205 samples of two
  // bytes, so 4446.
  putLittleEndian(wav, 36 + kSamples * 2, 4);
  wav.insert(wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  putLittleEndian(wav, 16, 4);
  putLittleEndian(wav, 1, 2);  // PCM
  putLittleEndian(wav, 1, 2);  // mono
  putLittleEndian(wav, kRate, 4);
  // Bytes per second: 22050 samples of two bytes, 44100. The next two fields, bytes per sample
  // frame and bits per sample, have to agree with it.
  putLittleEndian(wav, kRate * 2, 4);
  putLittleEndian(wav, 2, 2);
  putLittleEndian(wav, 16, 2);
  wav.insert(wav.end(), {'d', 'a', 't', 'a'});
  putLittleEndian(wav, kSamples * 2, 4);
  // A square wave that changes sign every 25 samples, so 50 samples a cycle and 441 Hz. The cast
  // turns -2000 into 63536, the two's complement pattern that 16-bit PCM stores.
  for (uint32_t i = 0; i < kSamples; ++i) putLittleEndian(wav, (i / 25) % 2 ? 2000u : static_cast<uint16_t>(-2000), 2);
  // The stream is a temporary, so the file is flushed and closed by the end of this statement and
  // can be loaded at once.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
}

// Silent MPEG-1 layer III frames (128 kbit/s, 44.1 kHz, mono): a header and
// empty side information decode to silence.
void writeMp3(const std::string& path) {
  // A layer III frame takes 144 * 128000 / 44100 = 417.96 bytes, cut to 417 when the header asks
  // for no padding byte.
  constexpr size_t kFrameBytes = 417;
  std::vector<uint8_t> mp3;
  for (int frame = 0; frame < 40; ++frame) {
    const size_t start = mp3.size();
    mp3.insert(mp3.end(), {0xFF, 0xFB, 0x90, 0xC4});
    mp3.resize(start + kFrameBytes, 0);
  }
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(mp3.data()), static_cast<std::streamsize>(mp3.size()));
}

TEST(AudioWithoutDevice, OpensNothingAndAnswersFalseQuietly) {
  // A driver name that matches no driver: the same as a machine with no sound at all.
  const sdltest::NoSessionBus noBus;
  const ScopedEnv noDriver("SDL_AUDIODRIVER", "no-such-audio-driver");
  testsupport::TempDir dir;
  // The file is real, so the false answers below come from the missing device and not from a
  // missing file.
  writeWav(dir.file("click.wav"));
  EXPECT_EQ(sdl::SdlAudioBackend::open(), nullptr);
  sdl::SdlAudioBackend audio;
  EXPECT_FALSE(audio.isOpen());
  EXPECT_FALSE(audio.preloadEffect(dir.file("click.wav")));
  EXPECT_FALSE(audio.playEffect(dir.file("click.wav"), 1, 0, 1));
  EXPECT_EQ(audio.loadedCount(), 0);
}

// Members are built in order before SetUp runs, so the dummy driver is chosen before open() starts
// audio. They go in reverse order, the backend first.
class AudioOnDummyDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    audio_ = sdl::SdlAudioBackend::open();
    ASSERT_NE(audio_, nullptr) << "SDL's dummy audio driver did not open: " << SDL_GetError();
    writeWav(dir_.file("menuclick.wav"));
    writeMp3(dir_.file("applause.mp3"));
  }
  sdltest::NoSessionBus noBus_;
  ScopedEnv driver_{"SDL_AUDIODRIVER", "dummy"};
  testsupport::TempDir dir_;
  std::shared_ptr<sdl::SdlAudioBackend> audio_;
};

TEST_F(AudioOnDummyDevice, LoadsEachEffectOnce) {
  EXPECT_TRUE(audio_->preloadEffect(dir_.file("menuclick.wav")));
  EXPECT_TRUE(audio_->preloadEffect(dir_.file("menuclick.wav")));
  EXPECT_TRUE(audio_->playEffect(dir_.file("menuclick.wav"), 1, 0, 1));
  EXPECT_EQ(audio_->loadedCount(), 1);
}

TEST_F(AudioOnDummyDevice, ReadsMp3ThroughTheSameLoader) {
  EXPECT_TRUE(audio_->preloadEffect(dir_.file("applause.mp3")));
  EXPECT_TRUE(audio_->playEffect(dir_.file("applause.mp3"), 1, 0, 1));
}

TEST_F(AudioOnDummyDevice, MissingOrDamagedEffectsAnswerFalse) {
  std::ofstream(dir_.file("error.mp3")) << "not a sound";
  EXPECT_FALSE(audio_->preloadEffect(dir_.file("missing.mp3")));
  EXPECT_FALSE(audio_->playEffect(dir_.file("missing.mp3"), 1, 0, 1));
  EXPECT_FALSE(audio_->preloadEffect(dir_.file("error.mp3")));
  EXPECT_FALSE(audio_->preloadEffect(""));
  EXPECT_EQ(audio_->loadedCount(), 0);
}

// The 24 plays follow each other without a pause while a click lasts a tenth of a second, so they
// overlap. Pan beyond 1, pan that is not a number and gain above 1 must still answer true.
TEST_F(AudioOnDummyDevice, PlaysWithAnyPanGainAndPitchEvenWhenEveryChannelIsBusy) {
  const std::string click = dir_.file("menuclick.wav");
  for (float pan : {-1.0f, -0.5f, 0.0f, 1.0f, 7.0f, NAN}) {
    for (float gain : {0.0f, 0.3f, 1.0f, 2.0f}) {
      EXPECT_TRUE(audio_->playEffect(click, 1.5f, pan, gain)) << pan << " " << gain;
    }
  }
}

TEST_F(AudioOnDummyDevice, TwoBackendsShareTheMixer) {
  auto second = sdl::SdlAudioBackend::open();
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(second->playEffect(dir_.file("menuclick.wav"), 1, 0, 1));
  // Dropping one backend must not close the mixer under the other.
  second.reset();
  EXPECT_TRUE(audio_->playEffect(dir_.file("menuclick.wav"), 1, 0, 1));
}

}  // namespace
