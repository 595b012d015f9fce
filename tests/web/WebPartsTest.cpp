// The parts of the browser backend that know no browser, run natively: the
// PNG header that sizes a texture before the browser decodes it, the page's
// event queue with the host's work between its events, and the canvas as the
// host's window.
#include "platform/web/PngHeader.h"
#include "platform/web/WebEventSource.h"
#include "platform/web/WebHostWindow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "tests/host/FakeHostWindow.h"
#include "tests/support/TempDir.h"

namespace {

using engine::InputEvent;
using host::PixelSize;

// Builds the first 29 bytes of a PNG: the 8-byte signature, the chunk length 13, the name IHDR,
// the two sides and five format bytes. The checksum and the image data are left out, so a reader
// that needs them would refuse even the good case.
std::vector<uint8_t> pngStart(uint32_t width, uint32_t height) {
  std::vector<uint8_t> bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  for (const uint32_t side : {width, height}) {
    // PNG stores numbers with the highest byte first: 2048 becomes 0, 0, 8, 0.
    for (const int shift : {24, 16, 8, 0}) bytes.push_back(static_cast<uint8_t>(side >> shift));
  }
  bytes.insert(bytes.end(), {8, 6, 0, 0, 0});
  return bytes;
}

TEST(WebPngHeader, GivesTheSizeOfAPngAndRefusesAnythingElse) {
  // The width equals the limit and is accepted; 4096 in the table below is refused.
  const auto size = web::pngSize(pngStart(2048, 1024), 2048);
  ASSERT_TRUE(size);
  EXPECT_EQ(size->width, 2048);
  EXPECT_EQ(size->height, 1024);

  std::vector<uint8_t> notPng = pngStart(16, 16);
  // Byte 1 is the P of the signature, and byte 12, changed below, is the first letter of IHDR.
  notPng[1] = 'J';
  std::vector<uint8_t> otherChunk = pngStart(16, 16);
  otherChunk[12] = 'X';
  std::vector<uint8_t> cut = pngStart(16, 16);
  // Twenty bytes end right after the width, so the height is missing.
  cut.resize(20);
  for (const auto& [name, bytes] : std::vector<std::pair<const char*, std::vector<uint8_t>>>{
           {"another signature", notPng},
           {"no IHDR first", otherChunk},
           {"cut short", cut},
           {"empty", {}},
           {"zero wide", pngStart(0, 16)},
           {"larger than the limit", pngStart(4096, 16)},
           {"absurdly tall", pngStart(16, 0xffffffffu)}}) {
    EXPECT_FALSE(web::pngSize(bytes, 2048)) << name;
  }
}

// Points are pixels divided by the ratio: 1170 / 3 is 390 and 2532 / 3 is 844. The density is the
// 96 dots of a CSS inch times the ratio, 288 here. A ratio of 0 must not reach that division.
TEST(WebHostWindow, TheCanvasInPixelsAndInCssPoints) {
  web::WebHostWindow window({1170, 2532}, 3.0f);
  EXPECT_EQ(window.pixelSize(), (PixelSize{1170, 2532}));
  EXPECT_EQ(window.pointSize(), (PixelSize{390, 844}));
  EXPECT_EQ(window.displayDpi(), 288.0f);
  window.setSize({800, 600}, 0.0f);
  EXPECT_EQ(window.pointSize(), (PixelSize{800, 600})) << "a ratio the browser cannot have counts as 1";
}

// A real host activity works on a fake window and a temporary directory, and its native calls are
// noted in two vectors. Members are destroyed in reverse order, so the event source goes before
// the activity it refers to, and the activity before the vectors its callbacks write to.
class WebEventSourceTest : public ::testing::Test {
 protected:
  WebEventSourceTest() {
    host::NativeEntryPoints natives;
    natives.metricsSet = [this](int w, int h) { metrics_.push_back({w, h}); };
    natives.orientation = [this](int o) { orientations_.push_back(o); };
    host::HostActivitySettings settings;
    settings.writableDirectory = data_.path();
    // The opener answers 0 without opening anything.
    activity_ =
        std::make_unique<host::HostActivity>(window_, natives, host::Opener([](const auto&) { return 0; }), settings);
    activity_->registerMethods();
    events_ = std::make_unique<web::WebEventSource>(*activity_);
  }

  testsupport::TempDir data_;
  std::shared_ptr<hosttest::FakeHostWindow> window_ = std::make_shared<hosttest::FakeHostWindow>(PixelSize{320, 200});
  std::vector<PixelSize> metrics_;
  std::vector<int> orientations_;
  std::unique_ptr<host::HostActivity> activity_;
  std::unique_ptr<web::WebEventSource> events_;
};

// The resize is handed out first, and the host is told about it only when the next event is asked
// for. By then the caller has had its chance to handle the new size.
TEST_F(WebEventSourceTest, EventsComeInOrderWithoutWaitingAndTheHostHearsOfAResizeAfterTheEngine) {
  InputEvent resize;
  resize.type = InputEvent::Type::Resized;
  resize.width = 200;
  resize.height = 320;
  InputEvent touch;
  touch.type = InputEvent::Type::TouchBegan;
  events_->push(resize);
  events_->push(touch);
  EXPECT_TRUE(events_->hasEvents());

  const auto first = events_->waitEvent(-1.0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->type, InputEvent::Type::Resized);
  EXPECT_TRUE(metrics_.empty()) << "the engine takes the new size first";
  const auto second = events_->waitEvent(-1.0);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->type, InputEvent::Type::TouchBegan);
  EXPECT_EQ(metrics_, (std::vector<PixelSize>{PixelSize{200, 320}}));
  // 200 x 320 is taller than wide and is reported as orientation 1.
  EXPECT_EQ(orientations_, std::vector<int>{1});
  EXPECT_FALSE(events_->waitEvent(-1.0)) << "an empty queue answers at once, whatever the timeout";
  EXPECT_FALSE(events_->hasEvents());
  // The last, empty wait must not tell the host about the same resize again.
  EXPECT_EQ(metrics_.size(), 1u);
}

// The wait gives the host's work a chance to run, yet hands out no event that would end the loop.
// Reading the request clears it, so the second read is false.
TEST_F(WebEventSourceTest, AFinishTheGameAsksForIsToldOnceAndNeverQuitsThePage) {
  activity_->finish();
  EXPECT_FALSE(events_->waitEvent(0.0));
  EXPECT_TRUE(events_->takeFinishRequest());
  EXPECT_FALSE(events_->takeFinishRequest());
}

}  // namespace
