/*
 * Checks how reference counts decide when an engine object dies, mostly through a small object
 * that bumps a counter in its destructor. The tests go from bare retain and release to the
 * autorelease pool, then to RefPtr, and last to the references a parent node holds on its
 * children. A new object starts with one reference, and either the test, the pool or a RefPtr has
 * to give it up. The pool is one shared instance, so tests that put objects in it drain it,
 * directly or through a director step.
 */
#include "platform/engine/Object.h"

#include "platform/engine/AutoreleasePool.h"
#include "platform/engine/Director.h"
#include "platform/engine/Node.h"
#include "platform/engine/RefPtr.h"
#include "tests/support/RecordingBackend.h"

#include <gtest/gtest.h>

namespace {

// Counts its destructions.
class Tracked : public engine::Object {
 public:
  // The counter is held by reference and written in the destructor, so it must outlive the object.
  explicit Tracked(int& destroyed) : destroyed_(destroyed) {}
  ~Tracked() override { ++destroyed_; }

 private:
  int& destroyed_;
};

TEST(Object, ReleaseOfTheLastReferenceDestroysIt) {
  int destroyed = 0;
  auto* object = new Tracked(destroyed);
  object->retain();
  EXPECT_EQ(object->referenceCount(), 2);
  object->release();
  EXPECT_EQ(destroyed, 0);
  object->release();
  EXPECT_EQ(destroyed, 1);
}

TEST(Object, AutoreleasedObjectLivesUntilThePoolDrains) {
  int destroyed = 0;
  // The creation reference now belongs to the pool, so the test must not release the object
  // itself.
  auto* object = engine::autoreleased(new Tracked(destroyed));
  EXPECT_TRUE(engine::AutoreleasePool::instance().contains(object));
  EXPECT_EQ(destroyed, 0);
  engine::AutoreleasePool::instance().drain();
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(engine::AutoreleasePool::instance().size(), 0u);
}

TEST(Object, RetainedAutoreleasedObjectSurvivesTheDrain) {
  int destroyed = 0;
  auto* object = engine::autoreleased(new Tracked(destroyed));
  // This constructor retains, making two references; the drain takes the pool's and leaves one.
  engine::RefPtr<Tracked> owner(object);
  engine::AutoreleasePool::instance().drain();
  EXPECT_EQ(destroyed, 0);
  EXPECT_EQ(owner->referenceCount(), 1);
  owner.reset();
  EXPECT_EQ(destroyed, 1);
}

TEST(RefPtr, CopiesShareAndMovesTransferOwnership) {
  int destroyed = 0;
  // Unlike the constructor, adopt takes over the creation reference without retaining, so the
  // count stays 1.
  engine::RefPtr<Tracked> first = engine::RefPtr<Tracked>::adopt(new Tracked(destroyed));
  EXPECT_EQ(first->referenceCount(), 1);
  {
    engine::RefPtr<Tracked> copy = first;
    EXPECT_EQ(first->referenceCount(), 2);
    // The move hands over the reference of copy and leaves it empty, so the total stays at 2:
    // first and moved.
    engine::RefPtr<Tracked> moved = std::move(copy);
    EXPECT_FALSE(copy);
    EXPECT_EQ(first->referenceCount(), 2);
  }
  EXPECT_EQ(first->referenceCount(), 1);
  first = first;  // self-assignment keeps it
  EXPECT_EQ(destroyed, 0);
  first = nullptr;
  EXPECT_EQ(destroyed, 1);
}

TEST(Object, AddingAChildRetainsItAndRemovingReleasesIt) {
  testsupport::ScopedDirector scoped;
  engine::Node* parent = engine::Node::create();
  engine::Node* child = engine::Node::create();
  // Without this reference the drain below would destroy the parent.
  engine::RefPtr<engine::Node> keepParent(parent);
  parent->addChild(child);
  EXPECT_EQ(child->referenceCount(), 2);  // the pool's and the parent's
  engine::AutoreleasePool::instance().drain();
  EXPECT_EQ(child->referenceCount(), 1);  // the parent's alone
  EXPECT_EQ(child->parent(), parent);

  // Keeps the child alive through removeChild: the count goes from 2 to 1 instead of reaching zero
  // before the checks read it.
  engine::RefPtr<engine::Node> watch(child);
  parent->removeChild(child);
  EXPECT_EQ(child->referenceCount(), 1);
  EXPECT_EQ(child->parent(), nullptr);
}

TEST(Object, DirectorStepDrainsThePool) {
  testsupport::ScopedDirector scoped;
  int destroyed = 0;
  engine::autoreleased(new Tracked(destroyed));
  scoped.director().step(1.0f / 60);
  EXPECT_EQ(destroyed, 1);
}

}  // namespace
