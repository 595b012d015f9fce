// Makes a node blink `times` times over the duration (hidden in the first half
// of each blink, shown in the second); when it ends or is stopped the node
// gets back the visibility it had.
#pragma once

#include "platform/engine/ActionInterval.h"

namespace engine {

class Blink : public ActionInterval {
 public:
  static Blink* create(float duration, int times);

  void startWithTarget(Node* target) override;
  void update(float progress) override;
  void stop() override;
  [[nodiscard]] Blink* clone() const override;

 private:
  Blink(float duration, int times) : ActionInterval(duration), times_(times) {}

  int times_;
  bool wasVisible_ = true;
};

}  // namespace engine
