// What the table keeps in memory stays flat over play: every menu and dialog
// opened and closed again, and new deals, leave the pixels held as they
// were, counted by the texture cache (the resident size of a process is too
// noisy to test). The prepared copies of cards are left out: new deals show
// new cards, and that cache has a budget of its own.
#include "Classes/mainScene.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <ostream>
#include <thread>

#include "cardsLib/optMenu.h"
#include "platform/engine/TextureCache.h"
#include "tests/Classes/mainSceneTestSupport.h"

namespace {

using tabletest::TableFixture;

struct Held {
  size_t pixelBytes = 0;
  size_t textures = 0;

  bool operator==(const Held&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Held& held) {
  return out << held.pixelBytes << " pixel bytes in " << held.textures << " textures";
}

class TableMemory : public testing::Test {
 protected:
  void SetUp() override {
    table_ = t_.createStarted();
    ASSERT_NE(table_, nullptr);
  }

  [[nodiscard]] Held held() const {
    const engine::TextureCache& textures = engine::TextureCache::instance();
    return {textures.pixelBytesHeld(), textures.textureCount()};
  }
  // What is held once the decodes started so far have ended and a step has
  // let go what nothing shows (a sheet still being decoded cannot). Waits
  // for the decoder's workers, never for the game's clock.
  [[nodiscard]] Held heldOnceDecoded() {
    const engine::TextureCache& textures = engine::TextureCache::instance();
    for (int tries = 0; tries < 10000 && textures.decodingCount() > 0; ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(textures.decodingCount(), 0u);
    t_.advance(TableFixture::kStep);
    return held();
  }
  void press(vwButton* button) { table_->mscvkWBTouchEnded(nullptr, nullptr, button); }
  void send(int code) { EXPECT_TRUE(table_->mscOnMenuButtonPressed(code)); }

  TableFixture t_;
  tabletest::TestTable* table_ = nullptr;
};

TEST_F(TableMemory, MenusDialogsAndNewDealsLeaveThePixelsHeldAsTheyWere) {
  t_.settle();
  const Held atStart = heldOnceDecoded();
  ASSERT_GT(atStart.pixelBytes, 0u) << atStart;
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    press(table_->btnMenu);
    t_.advance(0.6f);
    ASSERT_NE(table_->optionsMenu, nullptr);
    // The menu's own sheet is decoded while it shows...
    EXPECT_GT(held().pixelBytes, atStart.pixelBytes);
    send(optMenu::kBackCode);
    t_.settle();
    ASSERT_EQ(table_->optionsMenu, nullptr);
    // ...and let go once it is closed.
    EXPECT_EQ(heldOnceDecoded(), atStart);

    press(table_->btnNewLandscape);
    t_.advance(0.3f);
    ASSERT_NE(table_->openDialog, nullptr);
    send(2001);  // a new deal, confirmed
    send(1055);
    t_.advance(3.0f);
    EXPECT_EQ(table_->openDialog, nullptr);
    EXPECT_EQ(heldOnceDecoded(), atStart);
  }
}

}  // namespace
