// A desktop window whose picture was lost (restored from the taskbar,
// uncovered) is drawn again: SDL's expose reaches the engine, which marks
// the frame for drawing even when nothing on stage moved.
#include <gtest/gtest.h>

#include "platform/engine/Application.h"
#include "platform/engine/Director.h"
#include "platform/engine/Scene.h"
#include "platform/sdl/SdlEventTranslator.h"
#include "tests/support/HeadlessFixture.h"

namespace {

class IdleApplication final : public engine::Application {
 public:
  bool applicationDidFinishLaunching() override { return true; }
};

TEST(WindowExposure, AnExposedWindowIsDrawnAgain) {
  sdl::SdlEventTranslator translator;
  SDL_Event expose{};
  expose.type = SDL_WINDOWEVENT;
  expose.window.event = SDL_WINDOWEVENT_EXPOSED;
  const auto event = translator.translate(expose);
  ASSERT_TRUE(event);
  EXPECT_EQ(event->type, engine::InputEvent::Type::Exposed);

  testsupport::HeadlessFixture fx(160, 100);
  fx.director().runWithScene(engine::Scene::create());
  fx.advance(0);
  ASSERT_FALSE(fx.director().needsRedraw()) << "an idle stage has nothing to draw";
  IdleApplication application;
  application.handleEvent(*event);
  EXPECT_TRUE(fx.director().needsRedraw());
  const long before = fx.director().framesDrawn();
  fx.advance(0);
  EXPECT_EQ(fx.director().framesDrawn(), before + 1);
}

}  // namespace
