// Runs actions at the same time; its duration is the longest of theirs.
#pragma once

#include "platform/engine/ActionInterval.h"
#include "platform/engine/RefPtr.h"

#include <initializer_list>
#include <vector>

namespace engine {

class Spawn : public ActionInterval {
 public:
  // Null entries are skipped (logged); null when no action is left.
  static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
  static Spawn* create(const std::vector<FiniteTimeAction*>& actions);

  void startWithTarget(Node* target) override;
  void update(float progress) override;
  void stop() override;
  [[nodiscard]] Spawn* clone() const override;

 private:
  explicit Spawn(std::vector<RefPtr<FiniteTimeAction>> actions, float duration);

  std::vector<RefPtr<FiniteTimeAction>> actions_;
  std::vector<bool> finished_;
};

}  // namespace engine
