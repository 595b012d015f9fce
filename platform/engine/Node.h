// The scene-graph node: a transform (position of the anchor point in the
// parent's content space, anchor, content size, scale, rotation clockwise in
// degrees), opacity and colour with optional cascade, visibility, tag and
// name, and children drawn in local z-order (equal z: insertion order). Nodes
// run actions and scheduled calls while they are on stage (in the running
// scene). Adding a child retains it; removing it releases it.
#pragma once

#include "platform/engine/Geometry.h"
#include "platform/engine/Mat4.h"
#include "platform/engine/Object.h"
#include "platform/engine/Scheduler.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Action;
class EventDispatcher;
class Renderer;
class Touch;

// What the parents hand down to a node's draw: cascaded opacity and colour.
struct DrawState {
  uint8_t opacity = 255;
  Color3B color;
};

class Node : public Object {
 public:
  static constexpr int kInvalidTag = -1;

  // A plain node, autoreleased; null when init() fails.
  static Node* create();

  Node();
  ~Node() override;

  // The creation step of every factory; true when the node is usable.
  virtual bool init();

  // --- children -----------------------------------------------------------
  // These keep the child's current z-order / tag / name unless given.
  virtual void addChild(Node* child);
  virtual void addChild(Node* child, int localZOrder);
  virtual void addChild(Node* child, int localZOrder, int tag);
  virtual void addChild(Node* child, int localZOrder, const std::string& name);
  // With cleanup the child's actions and scheduled calls stop (recursively).
  virtual void removeChild(Node* child, bool cleanup = true);
  void removeChildByTag(int tag, bool cleanup = true);
  void removeChildByName(const std::string& name, bool cleanup = true);
  virtual void removeAllChildrenWithCleanup(bool cleanup);
  void removeAllChildren() { removeAllChildrenWithCleanup(true); }
  virtual void removeFromParentAndCleanup(bool cleanup);
  void removeFromParent() { removeFromParentAndCleanup(true); }

  [[nodiscard]] Node* childByTag(int tag) const;
  [[nodiscard]] Node* childByName(const std::string& name) const;
  // In drawing order.
  [[nodiscard]] const std::vector<Node*>& children() const;
  [[nodiscard]] std::size_t childrenCount() const { return children_.size(); }
  [[nodiscard]] Node* parent() const { return parent_; }

  // Changing the z-order puts the node after its siblings of the same z.
  virtual void setLocalZOrder(int localZOrder);
  [[nodiscard]] int localZOrder() const { return localZOrder_; }
  virtual void reorderChild(Node* child, int localZOrder);

  // --- geometry -----------------------------------------------------------
  virtual void setPosition(Vec2 position);
  void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
  void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
  void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
  [[nodiscard]] Vec2 position() const { return position_; }

  // (0, 0) bottom left .. (1, 1) top right of the content box.
  virtual void setAnchorPoint(Vec2 anchor);
  [[nodiscard]] Vec2 anchorPoint() const { return anchor_; }
  [[nodiscard]] Vec2 anchorPointInPoints() const;

  virtual void setContentSize(Size size);
  [[nodiscard]] Size contentSize() const { return contentSize_; }

  virtual void setScale(float scale);
  virtual void setScale(float scaleX, float scaleY);
  virtual void setScaleX(float scaleX);
  virtual void setScaleY(float scaleY);
  [[nodiscard]] float scaleX() const { return scaleX_; }
  [[nodiscard]] float scaleY() const { return scaleY_; }
  // The x scale (the y scale may differ).
  [[nodiscard]] float scale() const { return scaleX_; }

  // Degrees, clockwise.
  virtual void setRotation(float degrees);
  [[nodiscard]] float rotation() const { return rotation_; }

  // A transform applied in the node's own content space after the others
  // (OrbitCamera sets a 3D turn here).
  void setAdditionalTransform(const Mat4& transform);
  void clearAdditionalTransform();
  [[nodiscard]] const std::optional<Mat4>& additionalTransform() const { return additionalTransform_; }

  // The content box (0, 0, width, height) in the parent's space, axis aligned.
  [[nodiscard]] Rect boundingBox() const;
  [[nodiscard]] const Mat4& nodeToParentTransform() const;
  [[nodiscard]] Mat4 nodeToWorldTransform() const;
  [[nodiscard]] Mat4 worldToNodeTransform() const;
  // World space is the scene's: design units, y up.
  [[nodiscard]] Vec2 convertToNodeSpace(Vec2 worldPoint) const;
  [[nodiscard]] Vec2 convertToWorldSpace(Vec2 nodePoint) const;
  // Relative to the anchor point instead of the content box's corner.
  [[nodiscard]] Vec2 convertToNodeSpaceAR(Vec2 worldPoint) const;
  [[nodiscard]] Vec2 convertToWorldSpaceAR(Vec2 nodePoint) const;
  [[nodiscard]] Vec2 convertTouchToNodeSpace(const Touch* touch) const;

  // --- appearance ---------------------------------------------------------
  virtual void setVisible(bool visible);
  [[nodiscard]] bool isVisible() const { return visible_; }
  // This node and every ancestor visible.
  [[nodiscard]] bool isVisibleWithAncestors() const;

  virtual void setOpacity(uint8_t opacity);
  [[nodiscard]] uint8_t opacity() const { return opacity_; }
  // With cascade on, children are drawn at their opacity times this node's
  // (off by default: each node's opacity is its own).
  void setCascadeOpacityEnabled(bool enabled);
  [[nodiscard]] bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
  [[nodiscard]] uint8_t displayedOpacity() const;

  virtual void setColor(Color3B color);
  [[nodiscard]] Color3B color() const { return color_; }
  void setCascadeColorEnabled(bool enabled);
  [[nodiscard]] bool isCascadeColorEnabled() const { return cascadeColor_; }
  [[nodiscard]] Color3B displayedColor() const;

  virtual void setTag(int tag);
  [[nodiscard]] int tag() const { return tag_; }
  virtual void setName(const std::string& name);
  [[nodiscard]] const std::string& name() const { return name_; }

  // --- stage, actions, scheduled calls --------------------------------------
  // Entering the running scene resumes actions, calls and listeners; leaving
  // pauses them. Overrides call the base.
  virtual void onEnter();
  virtual void onExit();
  // Stops actions and scheduled calls of this node and its children.
  virtual void cleanup();
  [[nodiscard]] bool isRunning() const { return running_; }
  // Pauses actions, scheduled calls and listeners while on stage too.
  void pause();
  void resume();
  [[nodiscard]] bool isPaused() const { return paused_; }

  // Runs an action on this node; returns it (null for a null action).
  Action* runAction(Action* action);
  virtual void stopAction(Action* action);
  virtual void stopActionByTag(int tag);
  virtual void stopAllActionsByTag(int tag);
  virtual void stopAllActions();
  [[nodiscard]] Action* actionByTag(int tag) const;
  [[nodiscard]] std::size_t numberOfRunningActions() const;

  // See Scheduler::schedule. The key names the call for unschedule.
  void schedule(Scheduler::Callback callback, const std::string& key, float interval = 0.0f,
                unsigned repeat = Scheduler::kRepeatForever, float delay = 0.0f);
  void scheduleOnce(Scheduler::Callback callback, float delay, const std::string& key);
  void unschedule(const std::string& key);
  void unscheduleAll();
  [[nodiscard]] bool isScheduled(const std::string& key) const;

  // The director's dispatcher, or null before the director exists.
  [[nodiscard]] EventDispatcher* eventDispatcher() const;

  // --- drawing -------------------------------------------------------------
  // Emits this node's own triangles (children are visited by the renderer).
  virtual void draw(Renderer& renderer, const Mat4& worldTransform, const DrawState& state);

 protected:
  // Tells the director to draw the next frame (when this node is on stage).
  void markDirty() const;
  void markTransformDirty();
  // Active: on stage and not paused.
  [[nodiscard]] bool isActive() const { return running_ && !paused_; }

 private:
  void insertChild(Node* child, int localZOrder);
  void detachChild(Node* child, std::size_t index, bool cleanup);
  void updateActiveState();
  void sortChildrenIfNeeded() const;

  Node* parent_ = nullptr;
  mutable std::vector<Node*> children_;  // retained
  mutable bool childrenOrderDirty_ = false;
  int localZOrder_ = 0;
  uint64_t orderOfArrival_ = 0;

  Vec2 position_;
  Vec2 anchor_;
  Size contentSize_;
  float scaleX_ = 1.0f;
  float scaleY_ = 1.0f;
  float rotation_ = 0.0f;
  std::optional<Mat4> additionalTransform_;
  mutable Mat4 transform_;
  mutable bool transformDirty_ = true;

  bool visible_ = true;
  uint8_t opacity_ = 255;
  bool cascadeOpacity_ = false;
  Color3B color_;
  bool cascadeColor_ = false;
  int tag_ = kInvalidTag;
  std::string name_;

  bool running_ = false;
  bool paused_ = false;
  bool wasActive_ = false;
};

}  // namespace engine
