// The fonts are installed under the names the game opens, and the face that
// stands in for the star font has the star; the five sounds are real MP3s of
// sensible length.
#include "tests/tools/BakedResources.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string res(const std::string& name) { return bakedres::resDir() + "/" + name; }

class Fonts : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(TTF_Init(), 0) << TTF_GetError(); }
  void TearDown() override { TTF_Quit(); }
};

TEST_F(Fonts, OpenUnderTheNamesTheGameUsesAndCoverItsTexts) {
  struct Need {
    const char* file;
    std::vector<Uint32> glyphs;
  };
  // Latin with Portuguese accents everywhere; the star where records are shown.
  const std::vector<Uint32> portuguese = {'A', 'z', '0', '9', 0xE3 /* ã */, 0xE7 /* ç */, 0xF5 /* õ */, 0xE9 /* é */};
  const std::vector<Need> needs = {
      {"fonts/Lato-Bold.ttf", portuguese},
      {"fonts/Lato-Regular.ttf", portuguese},
      {"fonts/Arial Rounded Bold.ttf", portuguese},
      {"fonts/Hiragino Sans.ttc", {'0', '9', 0x2605 /* ★ */, 0xE3}},
  };
  for (const Need& n : needs) {
    TTF_Font* font = TTF_OpenFont(res(n.file).c_str(), 24);
    ASSERT_NE(font, nullptr) << n.file << ": " << TTF_GetError();
    for (Uint32 g : n.glyphs) EXPECT_TRUE(TTF_GlyphIsProvided32(font, g)) << n.file << " lacks U+" << std::hex << g;
    TTF_CloseFont(font);
  }
}

// Frames of an MPEG-1 layer III stream: count, sample rate and channel mode.
struct Mp3Info {
  int frames = 0;
  int sampleRate = 0;
  bool mono = false;
  bool clean = true;  // every byte belongs to a frame
};

Mp3Info scanMp3(const std::string& bytes) {
  static const int kBitrates[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
  static const int kRates[] = {44100, 48000, 32000, 0};
  Mp3Info info;
  size_t at = 0;
  if (bytes.compare(0, 3, "ID3") == 0 && bytes.size() > 10) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    at = 10 + ((p[6] << 21) | (p[7] << 14) | (p[8] << 7) | p[9]);
  }
  while (at + 4 <= bytes.size()) {
    const auto* h = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    const bool sync = h[0] == 0xFF && (h[1] & 0xFE) == 0xFA;  // MPEG-1, layer III
    const int bitrate = kBitrates[h[2] >> 4], rate = kRates[(h[2] >> 2) & 3];
    if (!sync || bitrate == 0 || rate == 0) {
      info.clean = false;
      break;
    }
    info.sampleRate = rate;
    info.mono = (h[3] >> 6) == 3;
    at += size_t(144 * bitrate * 1000 / rate + ((h[2] >> 1) & 1));
    ++info.frames;
  }
  return info;
}

TEST(Sounds, AreMp3StreamsOfTheirKindsLength) {
  struct Sound {
    const char* file;
    double minSeconds, maxSeconds;
  };
  const std::vector<Sound> sounds = {
      {"menuclick.mp3", 0.02, 0.2}, {"cardPlace1.mp3", 0.05, 0.3}, {"cardOpenPackage1.mp3", 0.5, 1.5},
      {"error.mp3", 0.2, 0.8},      {"applause.mp3", 1.5, 4.0},
  };
  for (const Sound& s : sounds) {
    const auto bytes = bakedres::readFile(res(s.file));
    ASSERT_TRUE(bytes) << s.file;
    const Mp3Info info = scanMp3(*bytes);
    EXPECT_TRUE(info.clean) << s.file << " is not a clean MPEG-1 layer III stream";
    EXPECT_EQ(info.sampleRate, 44100) << s.file;
    EXPECT_TRUE(info.mono) << s.file;
    const double seconds = info.frames * 1152.0 / 44100.0;
    EXPECT_GE(seconds, s.minSeconds) << s.file;
    EXPECT_LE(seconds, s.maxSeconds) << s.file;
  }
}

}  // namespace
