// vwLabel's font fitting on the headless backend with the real fonts: the
// largest whole size from 1 to 150 whose box fits, found afresh each time.
#include "vwlib/vwLabel.h"

#include "platform/sdl/SdlFontBackend.h"
#include "tests/support/HeadlessFixture.h"

#include <gtest/gtest.h>

namespace {

// Checks the font fitting by measuring its results rather than trusting the stored size. Labels
// are made either through the factory that takes no font size and fits the text to a box, or at a
// set size and then refitted with setMaxFontFit. The tests read the chosen size back from
// ttfConfig and compare boundingBox with the box. The fixture sets up the headless backend before
// each test body, so text can be measured without a window.
constexpr const char* kRegular = "fonts/Lato-Regular.ttf";
constexpr const char* kTwoLines = "Start a new game?\nThe current game will be lost.";

class Label : public testing::Test {
 protected:
  static vwLabel* fitted(const std::string& text, engine::Size box) {
    return vwLabel::createWithTTF(text, kRegular, engine::TextHAlignment::Center, engine::TextVAlignment::Center, box);
  }
  // Both edges are inclusive: a text exactly as high or as wide as the box still fits.
  static bool fits(const vwLabel& label, engine::Size box) {
    const engine::Size size = label.boundingBox().size;
    return size.width <= box.width && size.height <= box.height;
  }

  testsupport::HeadlessFixture fx_{1920, 1080};
};

TEST_F(Label, ChoosesTheLargestWholeSizeThatFits) {
  // The boxes run from wide and low to narrow and tall, so that either the width or the height can
  // be what limits the size.
  const struct {
    const char* text;
    engine::Size box;
  } cases[] = {{"Cancel", {300, 60}}, {"Restart this game", {350, 80}}, {kTwoLines, {600, 150}},
               {kTwoLines, {200, 400}}, {"Reiniciar partida", {40, 300}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " in " << c.box.width << " x " << c.box.height);
    vwLabel* label = fitted(c.text, c.box);
    ASSERT_NE(label, nullptr);
    const float size = label->ttfConfig().fontSize;
    // The cast to int drops any fraction, so a size of 37.5 would be compared with 37 and fail.
    EXPECT_EQ(size, static_cast<float>(static_cast<int>(size)));
    EXPECT_TRUE(fits(*label, c.box));
    // One size more must overflow the box, which proves that no larger size was missed. This needs
    // cases that end below the upper bound of 150.
    label->setTTFConfig({kRegular, size + 1.0f});
    EXPECT_FALSE(fits(*label, c.box));
  }
}

TEST_F(Label, StopsAtTheBoundsOneAndOneHundredFifty) {
  vwLabel* big = fitted("Hi", engine::Size(5000, 5000));
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(big->ttfConfig().fontSize, 150.0f);
  // Here the result is the lower bound, not a size that fits: a caller still gets a label when the
  // box is too small for any size.
  vwLabel* tiny = fitted("Nothing fits here", engine::Size(1, 1));
  ASSERT_NE(tiny, nullptr);
  EXPECT_EQ(tiny->ttfConfig().fontSize, 1.0f);
}

TEST_F(Label, ABoxOfNoHeightIsFittedAtTheLeastSizeWithoutTryingTheOthers) {
  // The measuring counter belongs to the concrete backend, hence the cast.
  auto* fonts = dynamic_cast<sdl::SdlFontBackend*>(fx_.backend().fonts.get());
  ASSERT_NE(fonts, nullptr);
  for (const engine::Size box : {engine::Size(), engine::Size(5000, 0), engine::Size(0, -3)}) {
    SCOPED_TRACE(testing::Message() << box.width << " x " << box.height);
    // The counter keeps running from label to label, so only the difference tells what this one
    // cost.
    const long before = fonts->fontMeasureCount();
    vwLabel* label = fitted("Total points", box);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->ttfConfig().fontSize, 1.0f);
    // Its line and line spacing at the size it is made with and at the least
    // one, no other size tried (the search measures five more on the way down).
    EXPECT_LE(fonts->fontMeasureCount() - before, 4);
  }
  // No text has no height: it fits any box, and the search goes on to the top.
  vwLabel* empty = fitted("", engine::Size());
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->ttfConfig().fontSize, 150.0f);
}

TEST_F(Label, EndsAtThirtyInABoxAsHighAsTheTextAtThirty) {
  vwLabel* label = vwLabel::createWithTTF("Points", kRegular, 30.0f, engine::Size(), engine::TextHAlignment::Left,
                                          engine::TextVAlignment::Top);
  ASSERT_NE(label, nullptr);
  const float height = label->boundingBox().size.height;
  // The width is out of play and the height is exactly the one measured at 30, so a strict
  // comparison would end at 29.
  label->setMaxFontFit(engine::Size(100000, height));
  EXPECT_EQ(label->ttfConfig().fontSize, 30.0f);
}

TEST_F(Label, RefitsFromScratchWhateverItsCurrentSize) {
  vwLabel* label = fitted(kTwoLines, engine::Size(800, 200));
  ASSERT_NE(label, nullptr);
  const float large = label->ttfConfig().fontSize;
  // Shrinks the label first: a search that only went down from the current size could not get back
  // to the large one.
  label->setMaxFontFit(engine::Size(100, 30));
  const float small = label->ttfConfig().fontSize;
  EXPECT_LT(small, large);
  label->setMaxFontFit(engine::Size(800, 200));
  EXPECT_EQ(label->ttfConfig().fontSize, large);
  // The label keeps no box: the text stays on its own two lines.
  EXPECT_EQ(label->dimensions(), engine::Size());
  EXPECT_EQ(label->lineCount(), 2u);
}

TEST_F(Label, FactoriesSetTheAlignmentAndFailOnAnUnreadableFont) {
  vwLabel* plain = vwLabel::createWithTTF("x", kRegular, 24.0f, engine::Size(200, 50), engine::TextHAlignment::Right,
                                          engine::TextVAlignment::Bottom);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->horizontalAlignment(), engine::TextHAlignment::Right);
  EXPECT_EQ(plain->verticalAlignment(), engine::TextVAlignment::Bottom);
  EXPECT_EQ(plain->ttfConfig().fontSize, 24.0f);
  // With an explicit font size the box becomes the label's dimensions, whereas the fitting factory
  // only measures against it.
  EXPECT_EQ(plain->dimensions(), engine::Size(200, 50));
  vwLabel* fit = fitted("x", engine::Size(50, 50));
  EXPECT_EQ(fit->horizontalAlignment(), engine::TextHAlignment::Center);
  EXPECT_EQ(fit->verticalAlignment(), engine::TextVAlignment::Center);

  EXPECT_EQ(vwLabel::createWithTTF("x", "fonts/none.ttf", engine::TextHAlignment::Center,
                                   engine::TextVAlignment::Center, engine::Size(50, 50)),
            nullptr);
  EXPECT_EQ(vwLabel::createWithTTF("x", "fonts/none.ttf", 12.0f, engine::Size(), engine::TextHAlignment::Left,
                                   engine::TextVAlignment::Top),
            nullptr);
}

}  // namespace
