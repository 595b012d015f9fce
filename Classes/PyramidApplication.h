// The application object of Pyramid: the card games' application with the
// game's name and its first scene. The library entry (vxLibraryEntry.h)
// creates the one instance the process keeps.
#pragma once

#include "cardsLib/vkCardsApplication.h"

class PyramidApplication : public vkCardsApplication {
 public:
  PyramidApplication();
  ~PyramidApplication() override;

  // A new first scene, autoreleased.
  engine::Scene* getMainSceneInstance() override;

  // The object the library entry created, or null.
  [[nodiscard]] static PyramidApplication* instance();
};
