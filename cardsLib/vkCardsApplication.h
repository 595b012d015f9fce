// The application object of the card games: the games library's application,
// unchanged, so that card games share one place for common start-up work.
#pragma once

#include "vxLibGames/vxGamesApplication.h"

class vkCardsApplication : public vxGamesApplication {
 public:
  vkCardsApplication();
  ~vkCardsApplication() override;
};
