// The pool behind Object::autorelease(): objects made by factories wait here
// until the end of the frame (Director::step drains it), so whoever adds them
// to the scene graph in the meantime becomes their owner.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Object;

class AutoreleasePool {
 public:
  static AutoreleasePool& instance();

  void addObject(Object* object);
  // Releases every object once. Objects autoreleased while draining wait for
  // the next drain.
  void drain();

  [[nodiscard]] bool contains(const Object* object) const;
  [[nodiscard]] std::size_t size() const { return objects_.size(); }

  AutoreleasePool(const AutoreleasePool&) = delete;
  AutoreleasePool& operator=(const AutoreleasePool&) = delete;

 private:
  AutoreleasePool() = default;
  ~AutoreleasePool();

  std::vector<Object*> objects_;
};

}  // namespace engine
