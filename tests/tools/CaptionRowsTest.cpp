// Buttons that stand in one row carry their words at one size on one
// baseline: the four toolbar buttons (both orientations) and the option
// tiles of a row, in both languages, whatever descenders the words have
// ("Day" and "New game" beside "Hint" and "Undo", "Easy" beside "Medium").
#include "tests/tools/BakedResources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdl/HeadlessBackend.h"

namespace {

struct Ink {
  int top = -1;    // the capitals' top row in the frame
  int height = 0;  // from there to the baseline
};

bool isCaptionInk(const engine::Image& sheet, int x, int y) {
  const uint8_t* p = &sheet.rgba[(static_cast<size_t>(y) * static_cast<size_t>(sheet.width) + static_cast<size_t>(x)) * 4];
  return p[0] > 215 && p[1] > 215 && p[2] > 215 && p[3] > 235;
}

// The white caption of a frame inside the band of rows [from, to) of its
// height (shares), right of `left` (share of its width): its top row (the
// capitals') and its height down to the baseline, the last row that holds a
// fair share of the ink (descenders hold little).
std::optional<Ink> captionInk(const engine::Image& sheet, const bakedres::FrameRect& frame, double from, double to,
                              double left) {
  const int y0 = frame.y + static_cast<int>(from * frame.h), y1 = frame.y + static_cast<int>(to * frame.h);
  const int x0 = frame.x + static_cast<int>(left * frame.w), x1 = frame.x + frame.w;
  std::vector<int> counts;
  for (int y = y0; y < y1; ++y) {
    int count = 0;
    for (int x = x0; x < x1; ++x) count += isCaptionInk(sheet, x, y) ? 1 : 0;
    counts.push_back(count);
  }
  const int most = *std::max_element(counts.begin(), counts.end());
  if (most == 0) return std::nullopt;
  int top = -1, baseline = -1;
  for (size_t k = 0; k < counts.size(); ++k) {
    if (counts[k] > 0 && top < 0) top = static_cast<int>(k);
    if (counts[k] * 5 >= most * 2) baseline = static_cast<int>(k);
  }
  return Ink{top + y0 - frame.y, baseline - top + 1};
}

struct Row {
  const char* sheet;  // without tier and language
  std::vector<std::string> frames;
  double from, to, left;  // the caption's band and where the words start
};

TEST(CaptionRows, EveryButtonOfARowHasItsWordsAtOneSizeOnOneBaseline) {
  const std::vector<Row> rows = {
      {"interfaceImages", {"btn_landscape_tip.png", "btn_landscape_day.png", "btn_landscape_new.png",
                           "btn_landscape_undo.png", "btn_landscape_night.png"}, 0.15, 0.85, 0.3},
      {"interfaceImages", {"btn_tip.png", "btn_day.png", "btn_new.png", "btn_undo.png", "btn_night.png"}, 0.6, 0.95,
       0.0},
      {"menuImages", {"btn_easy_off.png", "btn_medium_off.png", "btn_hard_off.png", "btn_easy_on.png"}, 0.64, 0.95, 0.0},
      {"menuImages", {"btn_lhanded_off.png", "btn_rhanded_off.png", "btn_rhanded_on.png"}, 0.64, 0.95, 0.0},
  };
  for (const char* language : {"_EN", ""}) {
    for (const Row& row : rows) {
      const std::string plist = bakedres::resDir() + "/" + row.sheet + "2048" + language + ".plist";
      const std::optional<bakedres::Sheet> sheet = bakedres::loadSheet(plist);
      ASSERT_TRUE(sheet) << plist;
      const std::optional<engine::Image> image = sdl::loadPng(bakedres::resDir() + "/" + sheet->texture);
      ASSERT_TRUE(image) << sheet->texture;
      std::optional<Ink> first;
      for (const std::string& name : row.frames) {
        SCOPED_TRACE(plist + " " + name);
        const auto frame = sheet->frames.find(name);
        ASSERT_NE(frame, sheet->frames.end());
        const std::optional<Ink> ink = captionInk(*image, frame->second, row.from, row.to, row.left);
        ASSERT_TRUE(ink);
        if (!first) {
          first = ink;
          continue;
        }
        // A capital starts every word: one size gives them one height, one baseline one top.
        EXPECT_NEAR(ink->height, first->height, 1) << "the caption is larger or smaller than its neighbours'";
        EXPECT_NEAR(ink->top, first->top, 1) << "the caption stands higher or lower than its neighbours'";
      }
    }
  }
}

}  // namespace
