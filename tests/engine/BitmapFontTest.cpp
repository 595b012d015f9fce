/*
 * Checks the bitmap font from its text form to the drawn quads. The parser tests feed text
 * straight to BitmapFont::parse and look at the glyph table or at the reason for a refusal. The
 * label tests write the same font text and a small atlas into a temporary folder, build a Label
 * from them and read the recorded draw call. They need a running scene, which SetUp puts on the
 * scoped director before a frame is drawn.
 */
#include "platform/engine/BitmapFont.h"

#include "platform/engine/FileUtils.h"
#include "platform/engine/Label.h"
#include "platform/engine/Scene.h"
#include "tests/support/FakeRenderBackend.h"
#include "tests/support/RecordingBackend.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

// A glyph line reads code, x, y, width, height, xoffset, yoffset, advance. Codes 48 and 49 are the
// digits 0 and 1; code 32 is the space, which has no area but still moves the pen by 5.
constexpr const char* kDigits =
    "# two digits\n"
    "pyramid-bitmap-font 1\n"
    "texture digits.png\n"
    "line-height 20\n"
    "base 16\n"
    "glyph 48 0 0 10 16 1 2 12\n"
    "glyph 49 10 0 6 16 0 2 8\n"
    "glyph 32 0 0 0 0 0 0 5\n";

TEST(BitmapFont, ParsesGlyphsAndNamesTheAtlasBesideTheFile) {
  std::string error;
  const auto parsed = engine::BitmapFont::parse(kDigits, "/fonts", &error);
  ASSERT_TRUE(parsed) << error;
  EXPECT_EQ(parsed->atlasPath, "/fonts/digits.png");
  EXPECT_EQ(parsed->lineHeight, 20);
  EXPECT_EQ(parsed->glyphs.size(), 3u);
  EXPECT_EQ(parsed->glyphs.at(U'1').rect, engine::Rect(10, 0, 6, 16));
  EXPECT_EQ(parsed->glyphs.at(U'0').advance, 12);
}

TEST(BitmapFont, RefusesDamagedFilesWithTheLineAtFault) {
  struct Case {
    const char* text;
    const char* reason;
  };
  for (const Case& c : {
           Case{"", "empty file"},
           Case{"some-other-font 2\n", "line 1: not a pyramid-bitmap-font 1 file"},
           Case{"pyramid-bitmap-font 1\nline-height 20\nglyph 48 0 0 1 1 0 0 1\n", "no texture line"},
           Case{"pyramid-bitmap-font 1\ntexture a.png\nglyph 48 0 0 1 1 0 0 1\n", "no line-height line"},
           Case{"pyramid-bitmap-font 1\ntexture a.png\nline-height 20\n", "no glyphs"},
           Case{"pyramid-bitmap-font 1\ntexture a.png\nline-height 0\n", "line 3: bad line-height"},
           Case{"pyramid-bitmap-font 1\ntexture a.png\nline-height 9\nglyph 48 0 0 1 1\n",
                "line 4: glyph needs code x y width height xoffset yoffset advance"},
           Case{"pyramid-bitmap-font 1\ntexture a.png\nline-height 9\nglyph 48 0 0 -1 1 0 0 1\n",
                "line 4: glyph out of range"},
           Case{"pyramid-bitmap-font 1\ntexture a.png\nline-height 9\nglyph 48 0 0 1 1 0 0 1\nglyph 48 0 0 1 1 0 0 1\n",
                "line 5: glyph given twice"},
           Case{"pyramid-bitmap-font 1\ntexture a.png\nkerning 1 2 3\n", "line 3: unknown keyword kerning"},
       }) {
    std::string error;
    EXPECT_FALSE(engine::BitmapFont::parse(c.text, "", &error)) << c.text;
    // The reason is looked for as a part of the message, so the parser may put more text around
    // it.
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

class BitmapFontLabel : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(dir_.file("digits.fnt")) << kDigits;
    // The atlas lies beside the font file, where its texture line is resolved. At 32 by 16 it
    // holds both digits: "0" covers x 0 to 10 and "1" covers x 10 to 16.
    ASSERT_TRUE(testsupport::writeTestPng(dir_.file("digits.png"), 32, 16));
    scene_ = engine::Scene::create();
    scoped_.director().runWithScene(scene_);
  }

  testsupport::TempDir dir_;
  testsupport::ScopedDirector scoped_;
  engine::Scene* scene_ = nullptr;
};

TEST_F(BitmapFontLabel, LaysOutByAdvancesAndDrawsAllGlyphsInOneCall) {
  engine::Label* label = engine::Label::createWithBMFont(dir_.file("digits.fnt"), "10 01");
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->isBitmapFont());
  EXPECT_EQ(label->contentSize(), engine::Size(8 + 12 + 5 + 12 + 8, 20));
  // With this anchor the label's lower left corner sits at the scene's origin, which the vertex
  // numbers below rely on.
  label->setAnchorPoint({0, 0});
  scene_->addChild(label);
  scoped_.director().drawFrame();
  ASSERT_EQ(scoped_.render().calls.size(), 1u);
  const testsupport::DrawCall& call = scoped_.render().calls[0];
  EXPECT_EQ(call.indices.size(), 4u * 6u);  // the space has no quad
  // First glyph "1": pen 0, offset (0, 2) from the line's top (y 20 up): y 2..18 below the top.
  EXPECT_FLOAT_EQ(call.vertices[0].x, 0);
  // Upwards, the glyph's top is 20 - 2 = 18 and its bottom 18 - 16 = 2. Vertices count down from
  // 320, so vertex 0 is on the bottom edge at 318 and vertex 2 on the top edge at 302.
  EXPECT_FLOAT_EQ(call.vertices[0].y, 320 - 2);
  EXPECT_FLOAT_EQ(call.vertices[2].y, 320 - 18);
  EXPECT_FLOAT_EQ(call.vertices[0].u, 10.0f / 32.0f);
  // The glyphs come from the atlas, so the font backend is never asked to render text.
  EXPECT_TRUE(scoped_.fonts().rendered.empty());
}

TEST_F(BitmapFontLabel, AMissingOrDamagedFontMakesNoLabel) {
  EXPECT_EQ(engine::Label::createWithBMFont(dir_.file("none.fnt"), "1"), nullptr);
  std::ofstream(dir_.file("outside.fnt")) << "pyramid-bitmap-font 1\ntexture digits.png\nline-height 20\n"
                                             "glyph 48 30 0 10 16 0 0 10\n";
  // The text itself parses, but the glyph spans x 30 to 40 and the atlas is 32 wide; this can be
  // found only once the texture's size is known.
  EXPECT_EQ(engine::Label::createWithBMFont(dir_.file("outside.fnt"), "0"), nullptr);
}

}  // namespace
