// Rows of a picture packed by bands, unpacked a few bands at a time: the
// rows asked for, contiguous; bands still covered kept when the window moves.
#include "platform/sdl/BandWindow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kBandRows = 4;
constexpr size_t kPitch = 8;

// Every byte of a row is its row number; unpacks are counted by band.
class BandWindowTest : public ::testing::Test {
 protected:
  sdl::BandWindow::Picture picture(uint64_t id, int height = 30) const { return {id, height, kBandRows, kPitch}; }
  const uint8_t* rows(const sdl::BandWindow::Picture& p, int top, int bottom) {
    return window_.rows(p, top, bottom, [&](int band, uint8_t* into) {
      if (band == failing_) return false;
      ++unpacked_[static_cast<size_t>(band)];
      const int first = band * kBandRows;
      for (int row = first; row < first + kBandRows && row < p.height; ++row) {
        std::memset(into + static_cast<size_t>(row - first) * kPitch, row, kPitch);
      }
      return true;
    });
  }
  // Whether rows top..bottom - 1 read as themselves.
  static bool holdsRows(const uint8_t* at, int top, int bottom) {
    if (at == nullptr) return false;
    for (int row = top; row < bottom; ++row) {
      for (size_t i = 0; i < kPitch; ++i) {
        if (at[static_cast<size_t>(row - top) * kPitch + i] != row) return false;
      }
    }
    return true;
  }

  sdl::BandWindow window_;
  std::vector<int> unpacked_ = std::vector<int>(16, 0);
  int failing_ = -1;
};

TEST_F(BandWindowTest, GivesTheRowsAskedForUnpackingEachBandOnceWhileTheWindowMovesDown) {
  const auto p = picture(1);
  EXPECT_TRUE(holdsRows(rows(p, 2, 9), 2, 9));      // bands 0-2
  EXPECT_TRUE(holdsRows(rows(p, 5, 7), 5, 7));      // within them: nothing unpacked
  EXPECT_TRUE(holdsRows(rows(p, 9, 19), 9, 19));    // bands 2-4: band 2 kept
  EXPECT_TRUE(holdsRows(rows(p, 16, 30), 16, 30));  // bands 4-7, the last one short
  EXPECT_EQ(unpacked_, (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
  // Up again: what is no longer held is unpacked again.
  EXPECT_TRUE(holdsRows(rows(p, 0, 3), 0, 3));
  EXPECT_EQ(unpacked_[0], 2);
}

TEST_F(BandWindowTest, RefusesRowsOutsideThePictureOrTooManyBandsAndRecoversFromAFailedUnpack) {
  const auto p = picture(1, 100);
  EXPECT_EQ(rows(p, -1, 3), nullptr);
  EXPECT_EQ(rows(p, 5, 5), nullptr);
  EXPECT_EQ(rows(p, 90, 101), nullptr);
  EXPECT_EQ(rows(p, 0, sdl::BandWindow::kMostBands * kBandRows + 1), nullptr);
  EXPECT_TRUE(holdsRows(rows(p, 0, sdl::BandWindow::kMostBands * kBandRows), 0, sdl::BandWindow::kMostBands * kBandRows));
  failing_ = 12;
  EXPECT_EQ(rows(p, 40, 60), nullptr);
  failing_ = -1;
  EXPECT_TRUE(holdsRows(rows(p, 40, 60), 40, 60));
}

TEST_F(BandWindowTest, AnotherPictureIsUnpackedAfreshAndReleaseGivesTheMemoryBack) {
  EXPECT_TRUE(holdsRows(rows(picture(1), 0, 8), 0, 8));
  EXPECT_TRUE(holdsRows(rows(picture(2), 0, 8), 0, 8));
  EXPECT_EQ(unpacked_[0], 2);
  EXPECT_GT(window_.capacityBytes(), 0u);
  window_.release();
  EXPECT_EQ(window_.capacityBytes(), 0u);
  EXPECT_TRUE(holdsRows(rows(picture(2), 0, 8), 0, 8));
  EXPECT_EQ(unpacked_[0], 3);
}

}  // namespace
