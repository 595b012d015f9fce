/*
 * Holds raw pointers, one entry for each release still owed, so an object added twice is released
 * twice.
 */
#include "platform/engine/AutoreleasePool.h"

#include "platform/engine/Object.h"

#include <algorithm>

namespace engine {

AutoreleasePool& AutoreleasePool::instance() {
  static AutoreleasePool pool;
  return pool;
}

AutoreleasePool::~AutoreleasePool() { drain(); }

void AutoreleasePool::addObject(Object* object) { objects_.push_back(object); }

void AutoreleasePool::drain() {
  std::vector<Object*> draining;
  // The swap empties objects_ first, so a release that leads to addObject() cannot invalidate the
  // loop's iterators.
  draining.swap(objects_);
  for (Object* object : draining) object->release();
}

bool AutoreleasePool::contains(const Object* object) const {
  return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

}  // namespace engine
