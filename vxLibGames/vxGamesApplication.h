// The application object of any game of the library: answers the engine's
// calls at start-up (surface settings, launch), background, foreground and
// screen-size changes. Games derive from it and return their first scene from
// getMainSceneInstance. The node part gives it the engine's event dispatcher.
#pragma once

#include <string>

#include "platform/engine/Application.h"
#include "platform/engine/Node.h"

namespace engine {
class Scene;
}

class vxGamesApplication : public engine::Application, public engine::Node {
 public:
  vxGamesApplication();
  ~vxGamesApplication() override;

  // Sets up the director and runs getMainSceneInstance(); false (nothing
  // runs) when there is no director or no scene.
  bool applicationDidFinishLaunching() override;
  // Sends EVENT_APP_BACKGROUND, then stops the frame loop.
  void applicationDidEnterBackground() override;
  // Restarts the frame loop, then sends EVENT_APP_FOREGROUND.
  void applicationWillEnterForeground() override;
  // RGBA 8888, 24-bit depth, 8-bit stencil, no multisampling.
  void initSurfaceAttributes() override;
  // Frame size and design resolution (show-all) become width x height.
  void applicationScreenSizeChanged(int width, int height) override;
  // The first scene (autoreleased); none at this level.
  virtual engine::Scene* getMainSceneInstance();

  std::string varAppName;
  // Kept for games that name something more; nothing fills it.
  std::string varAppAuxName;
};
