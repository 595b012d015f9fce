#include "Classes/PyramidApplication.h"

#include <memory>
#include <utility>

#include "Classes/mainScene.h"
#include "platform/engine/Log.h"
#include "vxLibGames/vxLibraryEntry.h"

namespace {

// The process-wide owner of the application object.
std::unique_ptr<PyramidApplication> theApplication;

}  // namespace

PyramidApplication::PyramidApplication() { varAppName = "Ketrola"; }

PyramidApplication::~PyramidApplication() = default;

engine::Scene* PyramidApplication::getMainSceneInstance() { return mainScene::createScene(); }

PyramidApplication* PyramidApplication::instance() { return theApplication.get(); }

extern "C" {

void pyramidLibraryEntry() {
  engine::log("D/main: pyramidLibraryEntry: creating the application object");
  // The new object takes the slot first; the one it replaces goes afterwards.
  std::unique_ptr<PyramidApplication> previous = std::exchange(theApplication, std::make_unique<PyramidApplication>());
  previous.reset();
}

void pyramidLibraryShutdown() { theApplication.reset(); }

}  // extern "C"
