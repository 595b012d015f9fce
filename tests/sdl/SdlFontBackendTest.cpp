// TrueType text through SDL_ttf: measuring agrees with rendering, never
// renders, asks SDL_ttf once for each size and text, opens each font once,
// and survives missing files.
#include "platform/sdl/SdlFontBackend.h"

#include "platform/sdl/SdlImage.h"
#include "platform/sdl/SdlRuntime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <optional>

namespace {

// The tests compare real glyphs, so they need this file installed; without it the fixture skips
// them.
const std::string kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class FontBackend : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::ifstream(kFont)) GTEST_SKIP() << kFont << " is missing (Debian package fonts-dejavu-core)";
  }
  sdl::SdlFontBackend fonts_;
};

TEST_F(FontBackend, MeasuredSizeMatchesTheRenderedImageWithinAPixel) {
  struct Case {
    const char* text;
    float size;
  };
  // The cases cover a fractional size (24.4), characters of several UTF-8 bytes, where bytes and
  // characters differ in number, and a single narrow letter.
  for (const Case& c : {Case{"Pyramid", 12.0f}, Case{"Nova partida", 24.4f}, Case{"+1300 pontos", 40.0f},
                        Case{"\xC3\x81gua \xE2\x98\x85 13", 31.0f}, Case{"i", 9.0f}}) {
    SCOPED_TRACE(testing::Message() << c.text << " at " << c.size);
    const auto measured = fonts_.measureLine(kFont, c.size, c.text);
    ASSERT_TRUE(measured.has_value());
    // Copies the image out of what renderLine returns, so the checks below do not depend on how
    // long the backend keeps the line.
    const engine::Image image = *fonts_.renderLine(kFont, c.size, c.text);
    ASSERT_GT(image.width, 0);
    EXPECT_LE(std::abs(measured->width - static_cast<float>(image.width)), 1.0f);
    EXPECT_LE(std::abs(measured->height - static_cast<float>(image.height)), 1.0f);
    // Four bytes a pixel, with no padding at the end of a row.
    EXPECT_EQ(image.rgba.size(), static_cast<size_t>(image.width * image.height * 4));
  }
}

TEST_F(FontBackend, WiderTextMeasuresWider) {
  const auto one = fonts_.measureLine(kFont, 20, "8");
  const auto three = fonts_.measureLine(kFont, 20, "888");
  const auto larger = fonts_.measureLine(kFont, 40, "8");
  ASSERT_TRUE(one && three && larger);
  // Three equal digits should be three times as wide as one. The two pixels allow for rounding to
  // whole pixels.
  EXPECT_NEAR(three->width, one->width * 3, 2.0f);
  EXPECT_GT(larger->height, one->height * 1.8f);
}

TEST_F(FontBackend, MeasuringNeverRenders) {
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(fonts_.measureLine(kFont, 18, "Desfazer").has_value());
    ASSERT_TRUE(fonts_.lineHeight(kFont, 18).has_value());
  }
  EXPECT_EQ(fonts_.renderCount(), 0);
  (void)fonts_.renderLine(kFont, 18, "Desfazer");
  // One render moves the counter, which shows that the 0 above was a real count.
  EXPECT_EQ(fonts_.renderCount(), 1);
}

// The text is white so that a tint, which multiplies the texel, gives exactly the tint's colour.
// The glyph's shape is carried by alpha alone.
TEST_F(FontBackend, RendersWhiteTextOnTransparentPixels) {
  const engine::Image image = *fonts_.renderLine(kFont, 32, "W");
  ASSERT_GT(image.width, 0);
  int opaque = 0;
  int clear = 0;
  for (size_t i = 0; i < image.rgba.size(); i += 4) {
    const uint8_t alpha = image.rgba[i + 3];
    if (alpha == 255) ++opaque;
    if (alpha == 0) ++clear;
    // Colour is checked only where something shows; a fully clear pixel may hold any colour.
    if (alpha > 0) {
      ASSERT_EQ(image.rgba[i], 255);
      ASSERT_EQ(image.rgba[i + 1], 255);
      ASSERT_EQ(image.rgba[i + 2], 255);
    }
  }
  // Both counts matter: a solid box would have no clear pixels and an empty image no opaque ones.
  EXPECT_GT(opaque, 20);
  EXPECT_GT(clear, 20);
}

// 24.0, 24.4 and 23.6 all round to 24 pixels and 48 is a second size, yet the file is opened once
// and the open font is switched between sizes.
TEST_F(FontBackend, OpensEachFileOnceWhateverTheSizes) {
  const auto small = fonts_.measureLine(kFont, 24.0f, "Jogar");
  (void)fonts_.measureLine(kFont, 24.4f, "a");
  (void)fonts_.lineHeight(kFont, 23.6f);
  (void)fonts_.renderLine(kFont, 24.0f, "a");
  const auto large = fonts_.measureLine(kFont, 48.0f, "Jogar");
  EXPECT_EQ(fonts_.openFontCount(), 1);
  // Going back and forth between sizes measures and draws as a font opened at each.
  ASSERT_TRUE(small && large);
  EXPECT_GT(large->width, small->width * 1.5f);
  // A backend with no earlier calls is the reference. Equal answers show that switching the shared
  // font to 48 and back leaves nothing behind in its measures or its pixels.
  sdl::SdlFontBackend fresh;
  EXPECT_EQ(fonts_.measureLine(kFont, 24.0f, "Jogar"), fresh.measureLine(kFont, 24.0f, "Jogar"));
  EXPECT_EQ(fonts_.lineHeight(kFont, 48.0f), fresh.lineHeight(kFont, 48.0f));
  const engine::Image again = *fonts_.renderLine(kFont, 24.0f, "Jogar");
  const engine::Image first = *fresh.renderLine(kFont, 24.0f, "Jogar");
  EXPECT_EQ(again.width, first.width);
  EXPECT_EQ(again.rgba, first.rgba);
}

TEST_F(FontBackend, MeasuresEachSizeAndTextOnceAndAnswersAsAFreshBackend) {
  // Back and forth between sizes, as a label fitted again after a resize.
  struct Case {
    float size;
    const char* text;
  };
  // Six cases ask twelve questions of the shared backend, a width and a line height each, and only
  // five of them reach SDL_ttf.
  const Case cases[] = {{20.0f, "Total points"}, {31.0f, "Total points"}, {20.0f, "Total points"},
                        {20.4f, "Total points"}, {31.0f, "0"},            {31.0f, "Total points"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " at " << c.size);
    sdl::SdlFontBackend fresh;
    EXPECT_EQ(fonts_.measureLine(kFont, c.size, c.text), fresh.measureLine(kFont, c.size, c.text));
    EXPECT_EQ(fonts_.lineHeight(kFont, c.size), fresh.lineHeight(kFont, c.size));
  }
  // Three texts at whole sizes (20.4 is 20), two line spacings.
  EXPECT_EQ(fonts_.fontMeasureCount(), 3 + 2);
  // A failure is not kept: the font may appear later.
  EXPECT_FALSE(fonts_.measureLine("/nonexistent/fonts/Lato-Bold.ttf", 20, "x").has_value());
  EXPECT_EQ(fonts_.fontMeasureCount(), 3 + 2);
}

TEST_F(FontBackend, RendersEachLineOnceForEachSizeAndAnswersAsAFreshBackend) {
  // A label drawn again after the window went to another size and back.
  const float sizes[] = {20.0f, 31.0f, 20.0f, 20.4f, 31.0f};
  // Five requests lead to two renders: 20 and 31 are drawn, then 20, 20.4 (rounded to 20) and 31
  // are answered from the kept lines.
  for (const float size : sizes) {
    SCOPED_TRACE(testing::Message() << "at " << size);
    sdl::SdlFontBackend fresh;
    const engine::Image line = *fonts_.renderLine(kFont, size, "Total points");
    const engine::Image expected = *fresh.renderLine(kFont, size, "Total points");
    ASSERT_GT(expected.width, 0);
    EXPECT_EQ(line.width, expected.width);
    EXPECT_EQ(line.height, expected.height);
    EXPECT_EQ(line.rgba, expected.rgba);
  }
  EXPECT_EQ(fonts_.renderCount(), 2) << "20 (and 20.4) and 31 pixels";
  (void)fonts_.renderLine(kFont, 20.0f, "Total");
  EXPECT_EQ(fonts_.renderCount(), 3) << "another text";
  // A font that cannot be opened still gives an image to dereference, one of width 0, not a null
  // pointer.
  EXPECT_EQ(fonts_.renderLine("/nonexistent/fonts/Lato-Bold.ttf", 20.0f, "Total")->width, 0);
}

TEST_F(FontBackend, TheFontReadIntoMemoryMeasuresAndDrawsAsTheFileItself) {
  // The direct TTF_ calls below need SDL_ttf running. Declared before the fonts, the runtime
  // outlives them, so each font is closed while the library is still up.
  const sdl::SdlRuntime runtime;
  for (const int size : {9, 24, 75}) {
    // Opened by SDL_ttf straight from the path and used at one size only, this font gives the
    // expected size and pixels for each text.
    const sdl::FontPtr fromDisk(TTF_OpenFont(kFont.c_str(), size));
    ASSERT_NE(fromDisk, nullptr);
    for (const char* text : {"Game points", "Q(12) + A(1) = 13", "\xC3\x81gua \xE2\x98\x85"}) {
      SCOPED_TRACE(testing::Message() << text << " at " << size);
      int width = 0;
      int height = 0;
      // TTF_SizeUTF8 answers 0 on success and writes whole pixels through the two pointers.
      ASSERT_EQ(TTF_SizeUTF8(fromDisk.get(), text, &width, &height), 0);
      EXPECT_EQ(fonts_.measureLine(kFont, static_cast<float>(size), text),
                engine::Size(static_cast<float>(width), static_cast<float>(height)));
      const sdl::SurfacePtr drawn(TTF_RenderUTF8_Blended(fromDisk.get(), text, SDL_Color{255, 255, 255, 255}));
      ASSERT_NE(drawn, nullptr);
      const std::optional<engine::Image> expected = sdl::imageFromSurface(drawn.get());
      ASSERT_TRUE(expected.has_value());
      const engine::Image image = *fonts_.renderLine(kFont, static_cast<float>(size), text);
      EXPECT_EQ(image.width, expected->width);
      EXPECT_EQ(image.height, expected->height);
      EXPECT_TRUE(image.rgba == expected->rgba);
    }
  }
}

TEST_F(FontBackend, LineHeightIsTheFontsLineSpacing) {
  const auto height = fonts_.lineHeight(kFont, 20);
  const auto box = fonts_.measureLine(kFont, 20, "Ag");
  ASSERT_TRUE(height && box);
  EXPECT_GE(*height, 20.0f);
  EXPECT_LE(*height, 30.0f);
  // The height of a measured line belongs to the font more than to its letters, so it lies close
  // to the line spacing.
  EXPECT_NEAR(*height, box->height, 2.0f);
}

// Empty text is a success of width 0, unlike a missing font, which gives no measurement at all.
// Both give an image of width 0.
TEST_F(FontBackend, EmptyTextHasNoWidthAndNoImage) {
  const auto measured = fonts_.measureLine(kFont, 20, "");
  ASSERT_TRUE(measured.has_value());
  EXPECT_EQ(measured->width, 0.0f);
  EXPECT_EQ(fonts_.renderLine(kFont, 20, "")->width, 0);
}

TEST_F(FontBackend, MissingFontGivesNothingAndIsNotKept) {
  const std::string missing = "/nonexistent/fonts/Lato-Bold.ttf";
  EXPECT_FALSE(fonts_.measureLine(missing, 20, "Jogar").has_value());
  EXPECT_FALSE(fonts_.lineHeight(missing, 20).has_value());
  const engine::Image image = *fonts_.renderLine(missing, 20, "Jogar");
  EXPECT_EQ(image.width, 0);
  EXPECT_TRUE(image.rgba.empty());
  EXPECT_FALSE(fonts_.measureLine("", 20, "x").has_value());
  // A failed open leaves no entry behind, for the missing path as for the empty one.
  EXPECT_EQ(fonts_.openFontCount(), 0);
}

TEST_F(FontBackend, UnusableSizesFailLikeAMissingFont) {
  // Zero, negative, not a number, infinite and far too large: each fails before or at opening the
  // size, although the font file itself is good.
  for (float size : {0.0f, -4.0f, NAN, INFINITY, 1e9f}) {
    EXPECT_FALSE(fonts_.measureLine(kFont, size, "x").has_value()) << size;
    EXPECT_EQ(fonts_.renderLine(kFont, size, "x")->width, 0) << size;
  }
}

TEST(FontSizes, RoundToTheNearestWholePixel) {
  struct Case {
    float size;
    std::optional<int> pixels;
  };
  // Halves go up, so 12.5 is 13. 0.3 would round to 0 but is raised to 1, the smallest size, while
  // 0 and below give nothing. 2048 is accepted and 4096 is not, so the upper limit lies between
  // them.
  for (const Case& c : {Case{12.0f, 12}, Case{12.4f, 12}, Case{12.5f, 13}, Case{12.6f, 13}, Case{0.3f, 1},
                        Case{2048.0f, 2048}, Case{0.0f, std::nullopt}, Case{-1.0f, std::nullopt},
                        Case{NAN, std::nullopt}, Case{4096.0f, std::nullopt}}) {
    EXPECT_EQ(sdl::SdlFontBackend::pixelSizeFor(c.size), c.pixels) << c.size;
  }
}

}  // namespace
