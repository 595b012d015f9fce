// Calls a function, once, when the action is reached (the end of a Sequence
// of moves, for example).
#pragma once

#include "platform/engine/ActionInstant.h"

#include <functional>

namespace engine {

class CallFunc : public ActionInstant {
 public:
  static CallFunc* create(std::function<void()> function);

  void startWithTarget(Node* target) override;
  void update(float) override;
  [[nodiscard]] CallFunc* clone() const override;

 private:
  explicit CallFunc(std::function<void()> function) : function_(std::move(function)) {}

  std::function<void()> function_;
  bool called_ = false;
};

}  // namespace engine
