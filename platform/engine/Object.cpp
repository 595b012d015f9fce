/*
 * Counts references inside the object itself; the release that brings the count to zero deletes
 * it, so a caller must not touch it afterwards.
 */
#include "platform/engine/Object.h"

#include "platform/engine/AutoreleasePool.h"

#include <cassert>

namespace engine {

Object::~Object() = default;

void Object::retain() {
  assert(referenceCount_ > 0 && "retain of a dead object");
  ++referenceCount_;
}

void Object::release() {
  assert(referenceCount_ > 0 && "release of a dead object");
  if (--referenceCount_ == 0) delete this;
}

Object* Object::autorelease() {
  AutoreleasePool::instance().addObject(this);
  return this;
}

}  // namespace engine
