// What a button reports its touches to: scenes, menus and dialogs implement
// it and tell their buttons apart by tag. Every receiver must handle the end
// of a press; the other phases are optional.
#pragma once

namespace engine {
class Event;
class Touch;
}  // namespace engine

class vwButton;

class vwButtonSelector {
 public:
  virtual void vkWBTouchBegan(engine::Touch* touch, engine::Event* event, vwButton* button) {
    (void)touch;
    (void)event;
    (void)button;
  }
  virtual void vkWBTouchMoved(engine::Touch* touch, engine::Event* event, vwButton* button) {
    (void)touch;
    (void)event;
    (void)button;
  }
  // A press ended, wherever the finger was lifted.
  virtual void vkWBTouchEnded(engine::Touch* touch, engine::Event* event, vwButton* button) = 0;
  virtual void vkWBTouchCancelled(engine::Touch* touch, engine::Event* event, vwButton* button) {
    (void)touch;
    (void)event;
    (void)button;
  }
  virtual ~vwButtonSelector() = default;
};
