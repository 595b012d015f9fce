// Runs the actions of every node, once a frame, in the order the nodes first
// got an action. Nodes reach it through runAction / stopAction; an action is
// stopped (Action::stop) when it finishes or is removed. Safe against actions
// that stop other actions, or free their node, while they run.
#pragma once

#include "platform/engine/RefPtr.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

class Action;
class Node;

class ActionManager {
 public:
  ActionManager();
  ~ActionManager();

  // Starts the action on target. Refused (logged) when it already runs.
  void addAction(Action* action, Node* target, bool paused);
  void removeAction(Action* action);
  // The first action with the tag.
  void removeActionByTag(int tag, const Node* target);
  void removeAllActionsByTag(int tag, const Node* target);
  void removeAllActionsFromTarget(const Node* target);
  // Drops the target's actions without stopping them (the node is being destroyed).
  void forgetTarget(const Node* target);
  void removeAllActions();

  [[nodiscard]] Action* actionByTag(int tag, const Node* target) const;
  [[nodiscard]] std::size_t numberOfRunningActionsInTarget(const Node* target) const;
  // Any unpaused action (the frame loop keeps drawing while there is).
  [[nodiscard]] bool hasActiveActions() const;

  void pauseTarget(const Node* target);
  void resumeTarget(const Node* target);

  void update(float dt);

  ActionManager(const ActionManager&) = delete;
  ActionManager& operator=(const ActionManager&) = delete;

 private:
  struct Entry {
    RefPtr<Action> action;
    bool removed = false;
  };
  struct Element {
    Node* target = nullptr;
    std::vector<Entry> entries;
    bool paused = false;
  };

  Element* find(const Node* target) const;
  // Marks it removed and stops it.
  void removeEntry(Entry& entry);
  void sweep();

  std::vector<std::unique_ptr<Element>> elements_;
  int updateDepth_ = 0;
};

}  // namespace engine
