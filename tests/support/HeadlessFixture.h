// One engine for a scene test: a director on the SDL headless backend (no
// window, no sound card), a fresh writable directory with its own settings
// store, the baked resources, and a clock advanced by hand. Touches and keys
// go straight to the event dispatcher in design units.
//
//   testsupport::HeadlessFixture fx(480, 320);
//   fx.director().runWithScene(scene);
//   fx.touchBegan(1, {100, 100}); fx.advance(0.2f); fx.touchEnded(1, {100, 100});
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Backend.h"
#include "platform/engine/Director.h"
#include "platform/engine/KeyCode.h"
#include "platform/sdl/QueueEventSource.h"
#include "platform/sdl/SdlRenderBackend.h"
#include "tests/support/TempDir.h"

namespace testsupport {

class HeadlessFixture {
 public:
  // maxTextureSize replaces the renderer's texture limit when given (the
  // software renderer has none of its own).
  explicit HeadlessFixture(int width = 480, int height = 320, std::optional<int> maxTextureSize = std::nullopt);
  ~HeadlessFixture();
  HeadlessFixture(const HeadlessFixture&) = delete;
  HeadlessFixture& operator=(const HeadlessFixture&) = delete;

  [[nodiscard]] engine::Director& director() { return *director_; }
  [[nodiscard]] engine::Backend& backend() { return backend_; }
  [[nodiscard]] sdl::QueueEventSource& events() { return *events_; }
  // The SDL software renderer under backend().render (which may wrap it).
  [[nodiscard]] sdl::SdlRenderBackend* softwareRenderer() const { return software_.get(); }
  [[nodiscard]] const std::string& dataDir() const { return dir_.path(); }
  // False when SDL could not give a software renderer (the test should skip).
  [[nodiscard]] bool ready() const { return backend_.render != nullptr; }

  // Runs the frame loop's work for `seconds` of hand-advanced time, in frames
  // of at most 1/60 s. 0 runs one frame without moving the clock.
  void advance(float seconds);

  // Makes the visible (design) size w x h, as a resize would, and refreshes
  // the screen measurements.
  void setVisibleSize(float width, float height);

  // Touch phases at points of the running scene (design units, y up).
  void touchBegan(int id, engine::Vec2 at);
  void touchMoved(int id, engine::Vec2 at);
  void touchEnded(int id, engine::Vec2 at);
  void touchCancelled(int id, engine::Vec2 at);
  // A press and release of one key.
  void pressKey(engine::KeyCode key);

  // The last drawn frame (draws one first).
  [[nodiscard]] engine::Image screenshot();

 private:
  ScopedWritableDir dir_;
  std::vector<std::string> savedSearchPaths_;
  engine::Backend backend_;
  std::shared_ptr<sdl::SdlRenderBackend> software_;
  std::shared_ptr<sdl::QueueEventSource> events_;
  engine::Director* director_ = nullptr;
};

}  // namespace testsupport
