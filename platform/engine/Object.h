// Base of every engine object shared through the scene graph: an intrusive
// reference count. Whoever creates an object holds one reference; retain()
// adds one, release() drops one and deletes the object at zero, autorelease()
// hands the creator's reference to the pool, which drops it after the frame.
#pragma once

namespace engine {

class Object {
 public:
  Object() = default;
  virtual ~Object();

  void retain();
  void release();
  // Puts the object in the autorelease pool: one release() at the next drain.
  Object* autorelease();

  [[nodiscard]] int referenceCount() const { return referenceCount_; }

  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

 private:
  int referenceCount_ = 1;
};

// new T(args...) handed to the pool: the usual start of a factory.
template <class T>
T* autoreleased(T* object) {
  if (object) object->autorelease();
  return object;
}

}  // namespace engine
