#include "platform/engine/Director.h"

namespace engine {
namespace {
Director* theDirector = nullptr;
}

Director* Director::instance() { return theDirector; }

Director& Director::createInstance() {
  if (!theDirector) theDirector = new Director();
  return *theDirector;
}

void Director::destroyInstance() {
  delete theDirector;
  theDirector = nullptr;
}

}  // namespace engine
