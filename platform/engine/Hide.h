// Hides a node, at once.
#pragma once

#include "platform/engine/ActionInstant.h"

namespace engine {

class Hide : public ActionInstant {
 public:
  static Hide* create();
  void update(float) override;
  [[nodiscard]] Hide* clone() const override;

 private:
  Hide() = default;
};

}  // namespace engine
