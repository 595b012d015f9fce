/*
 * Checks what the audio engine counts, logs and passes on when effects are requested, without
 * making a sound. Requests go by file name; the engine looks the name up through FileUtils and
 * hands the full path to a backend, here one that only records. The engine and FileUtils are
 * shared by the whole process, so the fixture points them at a temporary folder and puts them back
 * afterwards.
 */
#include "platform/engine/AudioEngine.h"

#include "platform/engine/FileUtils.h"
#include "tests/support/EngineLogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using engine::AudioEngine;
using engine::FileUtils;

// Notes every call even when `accept` is false, so a test can tell a refused request from one that
// never arrived.
class RecordingAudio : public engine::AudioBackend {
 public:
  struct Play {
    std::string path;
    float pitch, pan, gain;
  };
  bool preloadEffect(const std::string& fullPath) override {
    preloaded.push_back(fullPath);
    return accept;
  }
  bool playEffect(const std::string& fullPath, float pitch, float pan, float gain) override {
    played.push_back({fullPath, pitch, pan, gain});
    return accept;
  }
  std::vector<std::string> preloaded;
  std::vector<Play> played;
  bool accept = true;
};

class AudioEngineTest : public ::testing::Test {
 protected:
  // The search paths are saved in the initialiser, before the body replaces them.
  AudioEngineTest() : savedPaths_(FileUtils::instance().searchPaths()) {
    FileUtils::instance().setResourceRoot(res_.path());
    FileUtils::instance().setSearchPaths({""});
    // The files only have to exist: the recording backend never opens them, so three bytes are
    // enough.
    for (const char* name : {"menuclick.mp3", "applause.mp3"}) std::ofstream(res_.file(name)) << "ID3";
    AudioEngine::instance().resetCounts();
  }
  ~AudioEngineTest() override {
    // Without a backend the engine is silent again, which the first test relies on, whatever order
    // the tests run in.
    AudioEngine::instance().setAudioBackend(nullptr);
    AudioEngine::instance().resetCounts();
    FileUtils::instance().setResourceRoot("");
    FileUtils::instance().setSearchPaths(savedPaths_);
  }
  std::vector<std::string> savedPaths_;
  testsupport::TempDir res_;
  AudioEngine& audio_ = AudioEngine::instance();
};

// Counts go by the requested name, whether or not the file exists: 2 + 1 + 1 for the missing one
// makes 4.
TEST_F(AudioEngineTest, ASilentEngineStillCountsEveryRequest) {
  ASSERT_TRUE(audio_.isSilent());
  audio_.playEffect("menuclick.mp3");
  audio_.playEffect("menuclick.mp3");
  audio_.playEffect("applause.mp3");
  audio_.playEffect("missing.mp3");
  EXPECT_EQ(audio_.playedCount("menuclick.mp3"), 2);
  EXPECT_EQ(audio_.playedCount("applause.mp3"), 1);
  EXPECT_EQ(audio_.playedCount("missing.mp3"), 1);
  EXPECT_EQ(audio_.playedCount("error.mp3"), 0);
  EXPECT_EQ(audio_.totalPlayed(), 4);

  audio_.resetCounts();
  EXPECT_EQ(audio_.playedCount("menuclick.mp3"), 0);
  EXPECT_EQ(audio_.totalPlayed(), 0);
}

// The first play gives no settings and has to arrive with pitch 1, pan 0 and gain 1; the second
// has its own, each different, so a mix-up in their order would show.
TEST_F(AudioEngineTest, TheBackendGetsFullPathsAndTheCallersSettings) {
  auto backend = std::make_shared<RecordingAudio>();
  audio_.setAudioBackend(backend);
  audio_.preloadEffect("applause.mp3");
  audio_.playEffect("menuclick.mp3");
  audio_.playEffect("applause.mp3", false, 1.5f, -0.5f, 0.25f);

  EXPECT_EQ(backend->preloaded, std::vector<std::string>{res_.file("applause.mp3")});
  ASSERT_EQ(backend->played.size(), 2u);
  EXPECT_EQ(backend->played[0].path, res_.file("menuclick.mp3"));
  EXPECT_EQ(backend->played[0].pitch, 1.0f);
  EXPECT_EQ(backend->played[0].pan, 0.0f);
  EXPECT_EQ(backend->played[0].gain, 1.0f);
  EXPECT_EQ(backend->played[1].pitch, 1.5f);
  EXPECT_EQ(backend->played[1].pan, -0.5f);
  EXPECT_EQ(backend->played[1].gain, 0.25f);
  EXPECT_EQ(audio_.totalPlayed(), 2);
}

// Preloading and playing each log the missing file, hence 2 lines, but only the play request is
// counted.
TEST_F(AudioEngineTest, AMissingFileIsLoggedByNameAndNeverReachesTheBackend) {
  auto backend = std::make_shared<RecordingAudio>();
  audio_.setAudioBackend(backend);
  testsupport::EngineLogCapture log;
  audio_.preloadEffect("cardPlace1.mp3");
  audio_.playEffect("cardPlace1.mp3");
  EXPECT_TRUE(backend->preloaded.empty());
  EXPECT_TRUE(backend->played.empty());
  EXPECT_EQ(log.count("effect cardPlace1.mp3 not found"), 2);
  EXPECT_EQ(audio_.playedCount("cardPlace1.mp3"), 1);
}

// A refusal does not stop the request from being counted. The looping one is logged and still
// handed to the backend, so both calls arrive there.
TEST_F(AudioEngineTest, ABackendThatCannotPlayIsLoggedAndTheRequestStillCounts) {
  auto backend = std::make_shared<RecordingAudio>();
  backend->accept = false;
  audio_.setAudioBackend(backend);
  testsupport::EngineLogCapture log;
  audio_.playEffect("menuclick.mp3");
  audio_.playEffect("applause.mp3", true);
  EXPECT_EQ(backend->played.size(), 2u);
  EXPECT_EQ(log.count("cannot play " + res_.file("menuclick.mp3")), 1);
  EXPECT_EQ(log.count("looping is not supported, applause.mp3 plays once"), 1);
  EXPECT_EQ(audio_.totalPlayed(), 2);
}

}  // namespace
