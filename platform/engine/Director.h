// The director: owner of the running scene, the view's sizes and the frame
// loop. Exists once per process, from createInstance() to destroyInstance().
#pragma once

#include "platform/engine/Geometry.h"

namespace engine {

class Director {
 public:
  // The director, or null before createInstance() (the game checks this).
  [[nodiscard]] static Director* instance();
  static Director& createInstance();
  static void destroyInstance();

  // Visible part of the view in design units.
  [[nodiscard]] Size visibleSize() const { return visibleSize_; }
  void setVisibleSize(Size size) { visibleSize_ = size; }

  Director(const Director&) = delete;
  Director& operator=(const Director&) = delete;

 private:
  Director() = default;
  ~Director() = default;

  Size visibleSize_;
};

}  // namespace engine
