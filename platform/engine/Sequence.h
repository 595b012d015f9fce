// Runs actions one after the other; its duration is the sum of theirs. An
// instant action (CallFunc, Show, Hide) runs once, when its turn comes.
#pragma once

#include "platform/engine/ActionInterval.h"
#include "platform/engine/RefPtr.h"

#include <initializer_list>
#include <vector>

namespace engine {

class Sequence : public ActionInterval {
 public:
  // Null entries are skipped (logged); null when no action is left.
  static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
  static Sequence* create(const std::vector<FiniteTimeAction*>& actions);

  void startWithTarget(Node* target) override;
  void update(float progress) override;
  void stop() override;
  [[nodiscard]] Sequence* clone() const override;

 private:
  explicit Sequence(std::vector<RefPtr<FiniteTimeAction>> actions, float duration);

  std::vector<RefPtr<FiniteTimeAction>> actions_;
  std::size_t current_ = 0;
  bool currentStarted_ = false;
};

}  // namespace engine
