// Node: children, lifecycle and appearance. Transforms are in
// NodeTransform.cpp, actions and scheduled calls in NodeActions.cpp.
#include "platform/engine/Node.h"

#include "platform/engine/ActionManager.h"
#include "platform/engine/Director.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/Log.h"

#include <algorithm>
#include <utility>

namespace engine {
namespace {
// Shared by all parents and only ever increased, so of two siblings the one added or reordered
// later has the larger number.
uint64_t nextOrderOfArrival = 1;
}  // namespace

Node* Node::create() {
  auto* node = new Node();
  if (!node->init()) {
    delete node;
    return nullptr;
  }
  return autoreleased(node);
}

Node::Node() = default;

Node::~Node() {
  // These three may still hold entries for this node's address, so they are told to drop them
  // before the memory goes. There may be no director to ask.
  if (Director* director = Director::instance()) {
    director->actionManager().forgetTarget(this);
    director->scheduler().unscheduleAllForTarget(this);
    director->eventDispatcher().removeEventListenersForTarget(this);
  }
  // Every child is detached before any is released: a child's destructor may
  // remove a sibling from this node (an ad's panel, say) while the list goes.
  const std::vector<Node*> children = std::exchange(children_, {});
  // With its parent cleared, a child that calls removeFromParentAndCleanup while being destroyed
  // does nothing.
  for (Node* child : children) child->parent_ = nullptr;
  for (Node* child : children) child->release();
}

bool Node::init() { return true; }

// --- children ---------------------------------------------------------------

void Node::addChild(Node* child) {
  if (child) addChild(child, child->localZOrder_);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
  if (!child) return;
  // Set before the insert, so the child's onEnter can already see its tag.
  child->tag_ = tag;
  addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
  if (!child) return;
  child->name_ = name;
  addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder) {
  if (!child) {
    log("addChild: null child ignored");
    return;
  }
  // To move a node, remove it first, and hold a reference meanwhile: removal gives up the
  // parent's.
  if (child->parent_) {
    log("addChild: the node already has a parent; ignored");
    return;
  }
  if (child == this) {
    log("addChild: a node cannot be its own child; ignored");
    return;
  }
  insertChild(child, localZOrder);
  // Under a parent that is off stage the child waits; the parent's own onEnter brings it in later.
  if (running_) {
    child->onEnter();
    markDirty();
  }
}

void Node::insertChild(Node* child, int localZOrder) {
  // The list's reference, given back in detachChild or in the destructor.
  child->retain();
  child->parent_ = this;
  child->localZOrder_ = localZOrder;
  child->orderOfArrival_ = nextOrderOfArrival++;
  children_.push_back(child);
  // Sorting waits until children() is called, so adding many nodes costs one sort.
  childrenOrderDirty_ = true;
}

void Node::removeChild(Node* child, bool cleanup) {
  if (!child) return;
  const auto found = std::find(children_.begin(), children_.end(), child);
  if (found == children_.end()) return;
  detachChild(child, static_cast<std::size_t>(found - children_.begin()), cleanup);
}

void Node::detachChild(Node* child, std::size_t index, bool cleanup) {
  // Held until the end: the child may be its last owner's only reference.
  child->retain();
  // The child leaves the stage while it still has its parent, so its onExit can reach it.
  if (child->running_) {
    child->onExit();
    markDirty();
  }
  if (cleanup) child->cleanup();
  // onExit or cleanup may have changed the list.
  if (index >= children_.size() || children_[index] != child) {
    const auto found = std::find(children_.begin(), children_.end(), child);
    index = static_cast<std::size_t>(found - children_.begin());
  }
  // When a callback has already removed the child, the search ends past the last element. That
  // removal gave back the list's reference, so releasing it again here would be one too many.
  if (index < children_.size()) {
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
    child->parent_ = nullptr;
    child->release();
  }
  // Ends the temporary hold and may destroy the child, which must not be touched afterwards.
  child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
  if (Node* child = childByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
  if (Node* child = childByName(name)) removeChild(child, cleanup);
}

// Taken from the back, so erasing shifts nothing. Children added by a callback during the loop are
// removed too, as it runs until the list is empty.
void Node::removeAllChildrenWithCleanup(bool cleanup) {
  while (!children_.empty()) detachChild(children_.back(), children_.size() - 1, cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
  if (parent_) parent_->removeChild(this, cleanup);
}

// Looks at direct children only. Among duplicates the first in the list wins, and a later sort can
// change which one that is.
Node* Node::childByTag(int tag) const {
  for (Node* child : children_) {
    if (child->tag_ == tag) return child;
  }
  return nullptr;
}

Node* Node::childByName(const std::string& name) const {
  for (Node* child : children_) {
    if (child->name_ == name) return child;
  }
  return nullptr;
}

const std::vector<Node*>& Node::children() const {
  sortChildrenIfNeeded();
  return children_;
}

void Node::sortChildrenIfNeeded() const {
  if (!childrenOrderDirty_) return;
  // Lower z first, then earlier arrival. Arrivals 5 and 7 at z 0 and arrival 9 at z -1 come out as
  // 9, 5, 7.
  std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
    if (a->localZOrder_ != b->localZOrder_) return a->localZOrder_ < b->localZOrder_;
    return a->orderOfArrival_ < b->orderOfArrival_;
  });
  childrenOrderDirty_ = false;
}

void Node::setLocalZOrder(int localZOrder) {
  // Setting the same value again keeps the node's place among its equals.
  if (localZOrder == localZOrder_) return;
  if (parent_) {
    parent_->reorderChild(this, localZOrder);
  } else {
    localZOrder_ = localZOrder;
  }
}

void Node::reorderChild(Node* child, int localZOrder) {
  if (!child || child->parent_ != this) return;
  child->localZOrder_ = localZOrder;
  // A fresh number puts the child after siblings of the same z, even when reorderChild is called
  // with the z it already has.
  child->orderOfArrival_ = nextOrderOfArrival++;
  childrenOrderDirty_ = true;
  markDirty();
}

// --- appearance -------------------------------------------------------------

void Node::setVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  markDirty();
}

bool Node::isVisibleWithAncestors() const {
  for (const Node* node = this; node; node = node->parent_) {
    if (!node->visible_) return false;
  }
  return true;
}

void Node::setOpacity(uint8_t opacity) {
  if (opacity == opacity_) return;
  opacity_ = opacity;
  markDirty();
}

void Node::setCascadeOpacityEnabled(bool enabled) {
  cascadeOpacity_ = enabled;
  markDirty();
}

uint8_t Node::displayedOpacity() const {
  unsigned value = opacity_;
  // The walk ends at the first ancestor that does not cascade, and neither its opacity nor
  // anything above it counts. Opacity 128 under a parent of 128 gives 128 * 128 / 255 = 64. Each
  // step divides by 255, so the value never grows and fits a byte.
  for (const Node* p = parent_; p && p->cascadeOpacity_; p = p->parent_) value = value * p->opacity_ / 255;
  return static_cast<uint8_t>(value);
}

void Node::setColor(Color3B color) {
  if (color == color_) return;
  color_ = color;
  markDirty();
}

void Node::setCascadeColorEnabled(bool enabled) {
  cascadeColor_ = enabled;
  markDirty();
}

Color3B Node::displayedColor() const {
  unsigned r = color_.r, g = color_.g, b = color_.b;
  // Same walk as for opacity, channel by channel, rounding down: red 200 under red 100 gives 78.
  for (const Node* p = parent_; p && p->cascadeColor_; p = p->parent_) {
    r = r * p->color_.r / 255;
    g = g * p->color_.g / 255;
    b = b * p->color_.b / 255;
  }
  return {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
}

void Node::setTag(int tag) { tag_ = tag; }

void Node::setName(const std::string& name) { name_ = name; }

// --- stage ------------------------------------------------------------------

void Node::onEnter() {
  // Set before the children are visited, so a child added from an onEnter enters through addChild
  // at once; the running_ test in the loop then keeps it from entering twice.
  running_ = true;
  updateActiveState();
  // By index: a child's onEnter may add or remove siblings.
  for (std::size_t i = 0; i < children_.size(); ++i) {
    Node* child = children_[i];
    if (!child->running_) child->onEnter();
  }
  markDirty();
}

void Node::onExit() {
  for (std::size_t i = 0; i < children_.size(); ++i) {
    Node* child = children_[i];
    // Children leave first, so each still finds this node running during its onExit.
    if (child->running_) child->onExit();
  }
  running_ = false;
  updateActiveState();
}

void Node::cleanup() {
  stopAllActions();
  unscheduleAll();
  // Goes down the whole subtree, on stage or not.
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->cleanup();
}

void Node::pause() {
  // Concerns this node alone; its children are not paused with it.
  paused_ = true;
  updateActiveState();
}

void Node::resume() {
  paused_ = false;
  updateActiveState();
}

void Node::updateActiveState() {
  const bool active = isActive();
  // The scheduler and the action manager hear only of changes, so pausing twice reaches them once.
  if (active == wasActive_) return;
  wasActive_ = active;
  Director* director = Director::instance();
  if (!director) return;
  if (active) {
    director->scheduler().resumeTarget(this);
    director->actionManager().resumeTarget(this);
  } else {
    director->scheduler().pauseTarget(this);
    director->actionManager().pauseTarget(this);
  }
}

EventDispatcher* Node::eventDispatcher() const {
  Director* director = Director::instance();
  return director ? &director->eventDispatcher() : nullptr;
}

void Node::markDirty() const {
  // A node off stage is not in the picture, so changing it needs no new frame.
  if (!running_) return;
  if (Director* director = Director::instance()) director->setNeedsRedraw();
}

// A plain node only groups its children; drawable ones such as LayerColor override this.
void Node::draw(Renderer&, const Mat4&, const DrawState&) {}

}  // namespace engine
