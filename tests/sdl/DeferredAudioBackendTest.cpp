// The audio backend that opens the device only when told, or when the
// first sound plays: preloads wait for it, and nothing is lost either way.
#include "platform/sdl/DeferredAudioBackend.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The device's side: what reached it, in order.
class RecordingAudio final : public engine::AudioBackend {
 public:
  bool preloadEffect(const std::string& fullPath) override {
    // Plays and preloads go into the same list, so a test can check their order against each
    // other.
    calls.push_back("preload " + fullPath);
    return true;
  }
  bool playEffect(const std::string& fullPath, float, float, float) override {
    calls.push_back("play " + fullPath);
    return true;
  }
  std::vector<std::string> calls;
};

struct Opening {
  // Made before any opening, so a test can look at the calls whether or not the opener has run.
  std::shared_ptr<RecordingAudio> device = std::make_shared<RecordingAudio>();
  int opens = 0;
  sdl::DeferredAudioBackend::Opener opener() {
    // The lambda keeps a pointer to this Opening, which must therefore outlive the backend. The
    // tests declare it first, so it is destroyed last.
    return [this] {
      ++opens;
      return device;
    };
  }
};

TEST(DeferredAudio, PreloadsWaitForTheOpenAndThenReachTheDevice) {
  Opening opening;
  sdl::DeferredAudioBackend audio(opening.opener());
  EXPECT_TRUE(audio.preloadEffect("a.mp3"));
  EXPECT_TRUE(audio.preloadEffect("b.mp3"));
  EXPECT_EQ(opening.opens, 0);
  audio.open();
  // A second open must neither run the opener again nor send the noted preloads twice.
  audio.open();
  EXPECT_EQ(opening.opens, 1);
  EXPECT_EQ(audio.opened(), opening.device);
  EXPECT_TRUE(audio.preloadEffect("c.mp3"));
  EXPECT_EQ(opening.device->calls, (std::vector<std::string>{"preload a.mp3", "preload b.mp3", "preload c.mp3"}));
}

TEST(DeferredAudio, AFirstPlayOpensTheDeviceAndIsHeard) {
  Opening opening;
  sdl::DeferredAudioBackend audio(opening.opener());
  EXPECT_TRUE(audio.preloadEffect("a.mp3"));
  // The play opens the device by itself, and the preload noted earlier must reach the device
  // before it. The explicit open below then finds nothing left to do.
  EXPECT_TRUE(audio.playEffect("b.mp3", 1.0f, 0.0f, 1.0f));
  EXPECT_TRUE(audio.isOpened());
  audio.open();
  EXPECT_EQ(opening.opens, 1);
  EXPECT_EQ(opening.device->calls, (std::vector<std::string>{"preload a.mp3", "play b.mp3"}));
}

TEST(DeferredAudio, WithNoDeviceEveryPlayAnswersFalseAndTheOpenerRunsOnce) {
  int opens = 0;
  sdl::DeferredAudioBackend audio([&opens] {
    ++opens;
    return std::shared_ptr<engine::AudioBackend>();
  });
  EXPECT_TRUE(audio.preloadEffect("a.mp3"));  // noted: the device is not known yet
  // This play runs the opener, which gives null. The next one must not try again, so the count
  // stays at one.
  EXPECT_FALSE(audio.playEffect("a.mp3", 1.0f, 0.0f, 1.0f));
  EXPECT_FALSE(audio.playEffect("a.mp3", 1.0f, 0.0f, 1.0f));
  // Once the opening is known to have failed, a preload is no longer noted for later but answers
  // false at once.
  EXPECT_FALSE(audio.preloadEffect("b.mp3"));
  EXPECT_EQ(opens, 1);
  EXPECT_EQ(audio.opened(), nullptr);
}

}  // namespace
