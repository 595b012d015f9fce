// The deck's dance after a win, drawn by the software renderer's own filler
// for turned and rotated cards, looks as SDL's triangles drew it: the same
// frames of a seeded dance compared pixel by pixel.
#include "Classes/mainScene.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "cardsLib/VictoryAnimation.h"
#include "platform/engine/Random.h"
#include "platform/engine/Renderer.h"
#include "platform/sdl/HeadlessBackend.h"
#include "platform/sdl/SdlRenderBackend.h"
#include "tests/Classes/mainSceneTestSupport.h"

namespace {

using tabletest::TableFixture;

struct Difference {
  double meanPerChannel = 0.0;  // 0..255
  double farShare = 0.0;        // of the pixels, off by more than a quarter in some channel
};

Difference differenceOf(const engine::Image& a, const engine::Image& b) {
  Difference d;
  if (a.width != b.width || a.height != b.height || a.rgba.size() != b.rgba.size() || a.rgba.empty()) {
    return {255.0, 1.0};
  }
  long long sum = 0;
  long long far = 0;
  for (size_t i = 0; i < a.rgba.size(); i += 4) {
    int worst = 0;
    for (size_t c = 0; c < 4; ++c) {
      const int delta = std::abs(int{a.rgba[i + c]} - int{b.rgba[i + c]});
      sum += delta;
      worst = std::max(worst, delta);
    }
    far += worst > 64 ? 1 : 0;
  }
  d.meanPerChannel = static_cast<double>(sum) / static_cast<double>(a.rgba.size());
  d.farShare = static_cast<double>(far) / static_cast<double>(a.rgba.size() / 4);
  return d;
}

class VictoryDancePixels : public testing::Test {
 protected:
  void SetUp() override {
    if (!t_.fx().ready()) GTEST_SKIP() << "SDL's software renderer is not available";
    engine::Random::seed(7);
    t_.settings().setBoolForKey("showtutorial", true);
    table_ = t_.createStarted();
    ASSERT_NE(table_, nullptr);
    backend_ = t_.fx().softwareRenderer();
    ASSERT_NE(backend_, nullptr);
  }

  // The frame as it stands, drawn whole, with our filler or with SDL's triangles.
  engine::Image frame(bool filler) {
    backend_->setOwnFills(filler);
    engine::Director& director = t_.fx().director();
    director.renderer().invalidate();
    director.drawFrame();
    return t_.fx().backend().render->readPixels();
  }

  TableFixture t_{960, 540};
  mainScene* table_ = nullptr;
  sdl::SdlRenderBackend* backend_ = nullptr;
};

TEST_F(VictoryDancePixels, TurnedAndRotatedCardsLookAsSdlDrewThem) {
  testsupport::TableLayout lastKing;
  lastKing.pyramid = {{0, "KS"}};
  t_.lay(lastKing);
  t_.tapCard(0);  // the winning move
  t_.advance(0.5f);
  ASSERT_NE(table_->victoryMenu, nullptr);
  const char* keep = std::getenv("PYRAMID_KEEP_DANCE_FRAMES");  // a folder, to look at them
  const long filledBefore = backend_->projectedQuadsFilled();
  // Every choreography from its start, a frame at fixed times into it.
  for (int number = 0; number < VictoryAnimation::kChoreographyCount; ++number) {
    table_->mscResetDeck();
    VictoryAnimation::vaRunChoreography(number, table_->varDeck.data(), table_->varCardSize, table_->varDeck.size());
    for (int shot = 0; shot < 3; ++shot) {
      t_.advance(0.4f);
      const engine::Image sdlDrawn = frame(false);
      const engine::Image filled = frame(true);
      const std::string name = "dance" + std::to_string(number) + "-" + std::to_string(shot);
      if (keep) {
        sdl::savePng(sdlDrawn, std::string(keep) + "/" + name + "-sdl.png");
        sdl::savePng(filled, std::string(keep) + "/" + name + "-filled.png");
      }
      const Difference d = differenceOf(sdlDrawn, filled);
      EXPECT_LT(d.meanPerChannel, 4.0) << name;
      EXPECT_LT(d.farShare, 0.02) << name;
    }
  }
  EXPECT_GT(backend_->projectedQuadsFilled() - filledBefore, 50) << "the dance turns and rotates cards";
}

}  // namespace
