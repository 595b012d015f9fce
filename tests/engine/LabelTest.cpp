/*
 * Tests text labels against a recording font and renderer, which count what is measured,
 * rasterised and uploaded. Layout happens as soon as a label's text, font or box changes and only
 * measures; glyphs and textures are made when the director draws a frame. Most checks therefore
 * change a label, call draw() and then read the counters or the last image. Sizes are worked out
 * by hand from the recording font's simple rule.
 */
#include "platform/engine/Label.h"

#include "platform/engine/Scene.h"
#include "tests/support/RecordingBackend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using engine::Label;
using engine::Size;
using engine::TextHAlignment;
using engine::TextVAlignment;

// The recording font measures a text as (characters x size x 0.5, size).
class LabelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene_ = engine::Scene::create();
    scoped_.director().runWithScene(scene_);
  }
  // Gives null when the label cannot be created; otherwise the label joins the running scene, so
  // the next draw() includes it.
  Label* make(const std::string& text, float size, Size box = {}, TextHAlignment h = TextHAlignment::Left,
              TextVAlignment v = TextVAlignment::Top) {
    Label* label = Label::createWithTTF(text, "fonts/Test.ttf", size, box, h, v);
    if (label) scene_->addChild(label);
    return label;
  }
  void draw() { scoped_.director().drawFrame(); }

  testsupport::ScopedDirector scoped_;
  engine::Scene* scene_ = nullptr;
};

TEST_F(LabelTest, TakesTheSizeOfItsTextWithoutDimensions) {
  Label* label = make("abcd\nxy", 20);
  ASSERT_NE(label, nullptr);
  // The longer line sets the width, 4 x 20 x 0.5 = 40, and two lines of 20 set the height.
  EXPECT_EQ(label->contentSize(), Size(40, 40));
  EXPECT_EQ(label->lineCount(), 2u);
  EXPECT_EQ(label->anchorPoint(), engine::Vec2(0.5f, 0.5f));
}

TEST_F(LabelTest, MeasuringAtNewSizesNeverRasterises) {
  Label* label = make("Q(12) + A(1) = 13", 2);
  engine::TTFConfig config = label->ttfConfig();
  for (int size = 1; size <= 30; ++size) {
    config.fontSize = static_cast<float>(size);
    ASSERT_TRUE(label->setTTFConfig(config));
    EXPECT_FLOAT_EQ(label->boundingBox().size.height, static_cast<float>(size));
  }
  // Creation measures as well as each of the thirty sizes, so the count passes 30 while nothing
  // has been rendered.
  EXPECT_GT(scoped_.fonts().measured, 30);
  EXPECT_TRUE(scoped_.fonts().rendered.empty());
  EXPECT_EQ(scoped_.render().texturesCreated, 0);
}

TEST_F(LabelTest, RasterisesEachLineOnceAtTheFirstDrawAndOnlyAgainWhenTheTextChanges) {
  Label* label = make("one\ntwo", 10);
  draw();
  // The font renders line by line, but both lines go into a single texture.
  EXPECT_EQ(scoped_.fonts().rendered, (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(scoped_.render().texturesCreated, 1);
  // Colour, opacity and position reach the renderer with the vertices, so the texture can stay as
  // it is.
  label->setColor({255, 0, 0});
  label->setOpacity(100);
  label->setPosition(50, 50);
  draw();
  EXPECT_EQ(scoped_.render().texturesCreated, 1);
  // A new text colour makes a new texture from the kept glyphs, without the font.
  label->setTextColor({0, 255, 0, 128});
  draw();
  EXPECT_EQ(scoped_.render().texturesCreated, 2);
  EXPECT_EQ(scoped_.fonts().rendered.size(), 2u);
  label->setString("three");
  draw();
  EXPECT_EQ(scoped_.fonts().rendered.back(), "three");
  EXPECT_EQ(scoped_.render().texturesCreated, 3);
}

TEST_F(LabelTest, LaidOutAsBeforeTakesBackItsLastTextureWithoutTheFont) {
  // As a window resized back and forth fits a label to two sizes in turn.
  Label* label = make("Total", 10);
  // The label is the only thing on the scene that draws, so the last recorded call carries its
  // texture.
  const auto drawnTexture = [&] {
    draw();
    return scoped_.render().calls.empty() ? nullptr : scoped_.render().calls.back().texture;
  };
  const auto resizeTo = [&](float size) {
    engine::TTFConfig config = label->ttfConfig();
    config.fontSize = size;
    ASSERT_TRUE(label->setTTFConfig(config));
  };
  const engine::Texture* small = drawnTexture();
  resizeTo(14);
  const engine::Texture* large = drawnTexture();
  ASSERT_NE(small, nullptr);
  // The texture for size 10 has to be kept while 14 is shown; the loop below expects the very same
  // pointers back.
  ASSERT_NE(large, small);
  for (int turn = 0; turn < 3; ++turn) {
    resizeTo(10);
    EXPECT_EQ(drawnTexture(), small);
    resizeTo(14);
    EXPECT_EQ(drawnTexture(), large);
  }
  EXPECT_EQ(scoped_.fonts().rendered.size(), 2u);
  EXPECT_EQ(scoped_.render().texturesCreated, 2);
  // Laid out again the same: nothing is drawn anew.
  label->setString("Total");
  resizeTo(14);
  EXPECT_EQ(drawnTexture(), large);
  // A colour set meanwhile tints the kept glyphs again, still without the font.
  label->setTextColor({0, 255, 0, 255});
  resizeTo(10);
  draw();
  // The kept texture for size 10 still has the old colour, so it cannot be shown as it is; only
  // its glyphs are used again.
  EXPECT_EQ(scoped_.render().texturesCreated, 3);
  EXPECT_EQ(scoped_.render().lastImage.rgba[1], 255);
  EXPECT_EQ(scoped_.render().lastImage.rgba[0], 0);
  // A third size renders, and the oldest goes.
  resizeTo(20);
  // A label keeps its current layout and the one before it. Drawing at 20 leaves 20 and 10, so 14
  // is dropped: going back to 10 renders nothing, while 14 costs the fourth render.
  draw();
  EXPECT_EQ(scoped_.fonts().rendered.size(), 3u);
  resizeTo(10);
  draw();
  EXPECT_EQ(scoped_.fonts().rendered.size(), 3u) << "the size before";
  resizeTo(14);
  draw();
  EXPECT_EQ(scoped_.fonts().rendered.size(), 4u);
}

TEST_F(LabelTest, CarriesTheTextColourInItsTextureAndNodeColourAndOpacityInItsVertices) {
  Label* label = make("hi", 10);
  label->setTextColor({255, 255, 0, 128});
  label->setColor({255, 128, 255});
  label->setOpacity(51);
  draw();
  ASSERT_EQ(scoped_.render().calls.size(), 1u);
  // Opacity 51 leaves the colour channels at 255, 128, 255: they are not multiplied by alpha. The
  // text colour in the image below likewise keeps 255 beside alpha 128.
  EXPECT_EQ(scoped_.render().calls[0].vertices[0].color, (engine::Color4B{255, 128, 255, 51}));
  const engine::Image& image = scoped_.render().lastImage;
  ASSERT_FALSE(image.rgba.empty());
  EXPECT_EQ(image.rgba[0], 255);
  EXPECT_EQ(image.rgba[1], 255);
  EXPECT_EQ(image.rgba[2], 0);
  EXPECT_EQ(image.rgba[3], 128);
}

TEST_F(LabelTest, WrapsAtTheDimensionsWidthAndBreaksWordsLongerThanALine) {
  // 10 units a character at size 20: "aaa bbb" would be 70 wide.
  Label* label = make("aaa bbb cc ddddddd", 20, {60, 0});
  // Sixty units hold six characters. "bbb cc" fits exactly, and the seven d's are split into six
  // and one, giving four lines of 20 and so a height of 80.
  EXPECT_EQ(label->lineCount(), 4u);
  EXPECT_EQ(label->contentSize(), Size(60, 80));
  draw();
  EXPECT_EQ(scoped_.fonts().rendered, (std::vector<std::string>{"aaa", "bbb cc", "dddddd", "d"}));
}

// The opaque part of the label's last image, in its pixels (y down).
engine::Rect opaqueArea(const engine::Image& image) {
  // The limits start inside out so that the first opaque pixel sets all four. A fully transparent
  // image leaves them so and gives a negative size, which matches none of the expected areas.
  int minX = image.width, minY = image.height, maxX = -1, maxY = -1;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      // Rows follow one another with four bytes a pixel, and the fourth is alpha.
      if (image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4 + 3] == 0) continue;
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
      minY = std::min(minY, y);
      maxY = std::max(maxY, y);
    }
  }
  return engine::Rect(static_cast<float>(minX), static_cast<float>(minY), static_cast<float>(maxX - minX + 1),
                      static_cast<float>(maxY - minY + 1));
}

TEST_F(LabelTest, AlignsItsTextInItsBox) {
  struct Case {
    TextHAlignment h;
    TextVAlignment v;
    engine::Rect text;  // in the 100 x 100 image, y down
  };
  // "ab" at size 20 covers 20 x 20, so the free space is 80: none of it before the text, half of
  // it (40), or all of it.
  for (const Case& c : {Case{TextHAlignment::Left, TextVAlignment::Top, {0, 0, 20, 20}},
                        Case{TextHAlignment::Center, TextVAlignment::Center, {40, 40, 20, 20}},
                        Case{TextHAlignment::Right, TextVAlignment::Bottom, {80, 80, 20, 20}}}) {
    Label* label = make("ab", 20, {100, 100}, c.h, c.v);
    draw();
    const engine::Image& image = scoped_.render().lastImage;
    ASSERT_EQ(image.width, 100);
    ASSERT_EQ(image.height, 100);
    EXPECT_EQ(opaqueArea(image), c.text);
    // Without this the next round would draw the earlier label as well.
    label->removeFromParent();
  }
}

TEST_F(LabelTest, ShrinkOverflowLowersTheFontToTheLargestWholeSizeThatFits) {
  Label* label = make("caption", 200);
  label->setOverflow(Label::Overflow::Shrink);
  label->setDimensions(100, 40);  // 7 characters: 100 / 3.5 = 28.57
  // The height would allow 40, so the width decides, and the result is rounded down to a whole
  // size.
  EXPECT_FLOAT_EQ(label->renderingFontSize(), 28);
  // Shrinking changes only the size used for rendering; the size asked for stays, so a larger box
  // can let the text grow again.
  EXPECT_FLOAT_EQ(label->ttfConfig().fontSize, 200);
  EXPECT_EQ(label->contentSize(), Size(100, 40));
  EXPECT_TRUE(scoped_.fonts().rendered.empty());
  label->setDimensions(1000, 40);  // now the height limits it
  EXPECT_FLOAT_EQ(label->renderingFontSize(), 40);
  // Even size 1 needs 3.5 units of width here, but the search does not go below 1.
  label->setDimensions(1, 1);
  EXPECT_FLOAT_EQ(label->renderingFontSize(), 1);
}

TEST_F(LabelTest, ShrinkKeepsWordsWholeAndMayUseSeveralLines) {
  Label* label = make("aa bb", 50);
  label->setOverflow(Label::Overflow::Shrink);
  label->setDimensions(20, 40);  // "aa" on a line needs size <= 20, two lines need <= 20
  // On one line the five characters would need size 8 or less (5 x 0.5 x 8 = 20); breaking at the
  // space allows 20.
  EXPECT_FLOAT_EQ(label->renderingFontSize(), 20);
  EXPECT_EQ(label->lineCount(), 2u);
}

TEST_F(LabelTest, ResizeHeightGrowsTheBoxToTheText) {
  Label* label = make("aaa bbb ccc", 20, {40, 10});
  label->setOverflow(Label::Overflow::ResizeHeight);
  // Four characters fit a width of 40, so each word takes a line, and 3 x 20 = 60 replaces the
  // height of 10 asked for.
  EXPECT_EQ(label->contentSize(), Size(40, 60));
}

TEST_F(LabelTest, AFontThatCannotBeOpenedFailsCreationAndLeavesASetFontAlone) {
  EXPECT_EQ(Label::createWithTTF("x", "fonts/missing.ttf", 12), nullptr);
  Label* label = make("x", 12);
  // The new font is tried before the old settings are given up, so a refusal leaves the size at
  // 12.
  EXPECT_FALSE(label->setTTFConfig(engine::TTFConfig{"fonts/missing.ttf", 30}));
  EXPECT_EQ(label->ttfConfig().fontSize, 12);
  EXPECT_EQ(Label::createWithTTF("x", "fonts/Test.ttf", 0), nullptr);
}

TEST_F(LabelTest, TextureFollowsTheViewScaleForSharpText) {
  scoped_.director().setVisibleSize({240, 160});  // two pixels a unit
  make("ab", 10);
  draw();
  ASSERT_EQ(scoped_.fonts().rendered.size(), 1u);
  ASSERT_EQ(scoped_.render().calls.size(), 1u);
  const auto* texture = scoped_.render().calls[0].texture;
  // The text measures 10 x 10 units, which at two pixels a unit makes 20 x 20 pixels.
  EXPECT_EQ(texture->width(), 20);
  EXPECT_EQ(texture->height(), 20);
}

TEST_F(LabelTest, ALineRenderedWiderThanItMeasuredKeepsItsLastPixels) {
  scoped_.director().setVisibleSize({240, 160});  // two pixels a unit
  scoped_.fonts().renderOverhang = 3;             // hinting at the larger size
  make("ab", 10);
  draw();
  const engine::Image& image = scoped_.render().lastImage;
  // Twenty measured pixels and three of overhang. An image cut to the measured width would lose
  // the last three columns, which the loop checks along the top row.
  ASSERT_EQ(image.width, 23);
  for (int x = 0; x < image.width; ++x) EXPECT_EQ(image.rgba[static_cast<std::size_t>(x) * 4 + 3], 255) << x;
}

TEST_F(LabelTest, EmptyTextDrawsNothing) {
  Label* label = make("", 10);
  EXPECT_EQ(label->contentSize(), Size(0, 0));
  draw();
  // The label is on the scene and visible, yet it must not hand the renderer an empty quad.
  EXPECT_TRUE(scoped_.render().calls.empty());
}

}  // namespace
