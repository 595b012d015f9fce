// Makes a node visible, at once.
#pragma once

#include "platform/engine/ActionInstant.h"

namespace engine {

class Show : public ActionInstant {
 public:
  static Show* create();
  void update(float) override;
  [[nodiscard]] Show* clone() const override;

 private:
  Show() = default;
};

}  // namespace engine
