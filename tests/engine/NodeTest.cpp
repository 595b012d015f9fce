/*
 * Tests the scene graph's nodes: drawing order, geometry, cascading colour and opacity, and what
 * being on stage means for actions and timed calls. A scene is run by a scoped director, nodes are
 * added to it, and step() or drawFrame() moves time or draws. A parent keeps its children alive,
 * so tests that take a node out and go on using it hold it in a RefPtr.
 */
#include "platform/engine/Node.h"

#include "platform/engine/AutoreleasePool.h"
#include "platform/engine/DelayTime.h"
#include "platform/engine/LayerColor.h"
#include "platform/engine/MoveBy.h"
#include "platform/engine/RefPtr.h"
#include "platform/engine/Scene.h"
#include "tests/support/RecordingBackend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Node;
using engine::Rect;
using engine::Vec2;

// A node that notes its name when it is drawn.
class Marker : public Node {
 public:
  // Only a reference to the list is kept, so the list must still exist whenever a frame is drawn.
  Marker(std::string label, std::vector<std::string>& drawn) : label_(std::move(label)), drawn_(drawn) {}
  static Marker* make(const std::string& label, std::vector<std::string>& drawn) {
    // Nothing holds the new node firmly until it is added to a parent, so callers do that straight
    // away.
    return engine::autoreleased(new Marker(label, drawn));
  }
  void draw(engine::Renderer&, const engine::Mat4&, const engine::DrawState&) override { drawn_.push_back(label_); }

 private:
  std::string label_;
  std::vector<std::string>& drawn_;
};

class NodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene_ = engine::Scene::create();
    scoped_.director().runWithScene(scene_);
  }
  void drawFrame() { scoped_.director().drawFrame(); }

  testsupport::ScopedDirector scoped_;
  engine::Scene* scene_ = nullptr;
};

TEST_F(NodeTest, DrawsNegativeZChildrenThenItselfThenTheRestWithEqualZInInsertionOrder) {
  std::vector<std::string> drawn;
  Marker* parent = Marker::make("parent", drawn);
  scene_->addChild(parent);
  parent->addChild(Marker::make("a0", drawn), 0);
  parent->addChild(Marker::make("b-1", drawn), -1);
  parent->addChild(Marker::make("c0", drawn), 0);
  parent->addChild(Marker::make("d5", drawn), 5);
  parent->addChild(Marker::make("e0", drawn), 0);
  parent->addChild(Marker::make("f-1", drawn), -1);
  // Insertion order was mixed on purpose. The two at -1 come before the parent, the three at 0
  // follow it as they were added, and 5 comes last.
  drawFrame();
  EXPECT_EQ(drawn, (std::vector<std::string>{"b-1", "f-1", "parent", "a0", "c0", "e0", "d5"}));
}

TEST_F(NodeTest, ChangingTheZOrderPutsTheNodeAfterItsNewEquals) {
  std::vector<std::string> drawn;
  Marker* a = Marker::make("a", drawn);
  Marker* b = Marker::make("b", drawn);
  Marker* c = Marker::make("c", drawn);
  scene_->addChild(a, 1);
  scene_->addChild(b, 2);
  scene_->addChild(c, 1);
  b->setLocalZOrder(1);  // now after a and c
  a->setLocalZOrder(1);  // unchanged z: a keeps its place
  drawFrame();
  EXPECT_EQ(drawn, (std::vector<std::string>{"a", "c", "b"}));
  // The list of children itself is in drawing order once the frame is drawn, not only the order of
  // the draw calls.
  EXPECT_EQ(scene_->children().back(), b);
}

TEST_F(NodeTest, HiddenNodesAndTheirChildrenAreNotDrawn) {
  std::vector<std::string> drawn;
  Marker* parent = Marker::make("parent", drawn);
  parent->addChild(Marker::make("child", drawn));
  scene_->addChild(parent);
  scene_->addChild(Marker::make("other", drawn));
  // Only the parent is hidden; the child keeps its own visible flag and is left out because its
  // parent is.
  parent->setVisible(false);
  drawFrame();
  EXPECT_EQ(drawn, (std::vector<std::string>{"other"}));
}

struct BoxCase {
  const char* what;
  Vec2 position;
  Vec2 anchor;
  float scaleX;
  float scaleY;
  float rotation;
  Rect expected;
};

class BoundingBox : public ::testing::TestWithParam<BoxCase> {};

// The box is the upright rectangle around the node in its parent's space. Position is where the
// anchor lands, and scale and rotation turn about that point. No stage or parent is needed for it.
TEST_P(BoundingBox, FollowsAnchorScaleAndRotation) {
  const BoxCase& c = GetParam();
  engine::RefPtr<Node> node = engine::RefPtr<Node>::adopt(new Node());
  node->setContentSize({100, 50});
  node->setPosition(c.position);
  node->setAnchorPoint(c.anchor);
  node->setScale(c.scaleX, c.scaleY);
  node->setRotation(c.rotation);
  const Rect box = node->boundingBox();
  EXPECT_NEAR(box.origin.x, c.expected.origin.x, 1e-3) << c.what;
  EXPECT_NEAR(box.origin.y, c.expected.origin.y, 1e-3) << c.what;
  EXPECT_NEAR(box.size.width, c.expected.size.width, 1e-3) << c.what;
  EXPECT_NEAR(box.size.height, c.expected.size.height, 1e-3) << c.what;
}

// For the centred anchor the corner is 10 - 50 = -40 and 20 - 25 = -5. With y up, a clockwise
// quarter turn takes (x, y) to (y, -x), so 100 x 50 from the origin spans 0 to 50 across and -100
// to 0 upwards. The eighth turn starts from a 50 x 50 square, whose diagonal is 70.7107.
INSTANTIATE_TEST_SUITE_P(
    Node, BoundingBox,
    ::testing::Values(BoxCase{"plain", {10, 20}, {0, 0}, 1, 1, 0, {10, 20, 100, 50}},
                      BoxCase{"centred anchor", {10, 20}, {0.5f, 0.5f}, 1, 1, 0, {-40, -5, 100, 50}},
                      BoxCase{"scaled about the anchor", {0, 0}, {0.5f, 0}, 2, 3, 0, {-100, 0, 200, 150}},
                      BoxCase{"negative scale mirrors", {0, 0}, {0, 0}, -1, 1, 0, {-100, 0, 100, 50}},
                      BoxCase{"quarter turn clockwise", {0, 0}, {0, 0}, 1, 1, 90, {0, -100, 50, 100}},
                      BoxCase{"quarter turn about the centre", {50, 25}, {0.5f, 0.5f}, 1, 1, 90, {25, -25, 50, 100}},
                      BoxCase{"eighth turn of a square of 2",
                              {0, 0}, {0.5f, 0.5f}, 0.5f, 1, 45, {-35.3553f, -35.3553f, 70.7107f, 70.7107f}}));

TEST_F(NodeTest, ConvertsBetweenWorldAndNodeSpaceThroughEveryAncestor) {
  Node* outer = Node::create();
  outer->setPosition(100, 50);
  outer->setScale(2);
  Node* inner = Node::create();
  inner->setContentSize({40, 20});
  inner->setAnchorPoint({0.5f, 0.5f});
  inner->setPosition(10, 10);
  inner->setRotation(90);
  outer->addChild(inner);
  scene_->addChild(outer);

  // The inner node's origin: its anchor (20, 10) sits at outer (10, 10) =
  // world (120, 70); a clockwise quarter turn maps node -x to world +y.
  const Vec2 origin = inner->convertToWorldSpace({0, 0});
  // From the anchor the origin is (-20, -10), which turns to (-10, 20). Adding (10, 10) gives (0,
  // 30), and outer's scale of 2 and position give (100, 110).
  EXPECT_NEAR(origin.x, 120 - 2 * 10, 1e-3);
  EXPECT_NEAR(origin.y, 70 + 2 * 20, 1e-3);
  const Vec2 back = inner->convertToNodeSpace(origin);
  EXPECT_NEAR(back.x, 0, 1e-3);
  EXPECT_NEAR(back.y, 0, 1e-3);
  // The AR form measures from the anchor instead of the corner, so the anchor's world position
  // comes back as zero.
  const Vec2 anchorRelative = inner->convertToNodeSpaceAR({120, 70});
  EXPECT_NEAR(anchorRelative.x, 0, 1e-3);
  EXPECT_NEAR(anchorRelative.y, 0, 1e-3);
}

TEST_F(NodeTest, OpacityAndColourCascadeOnlyWhereEnabled) {
  Node* parent = Node::create();
  Node* child = Node::create();
  parent->addChild(child);
  parent->setOpacity(128);
  parent->setColor({255, 0, 128});
  child->setOpacity(128);
  // Cascading is off to begin with, so the child shows its own values whatever the parent has.
  EXPECT_EQ(child->displayedOpacity(), 128);
  EXPECT_EQ(child->displayedColor(), (engine::Color3B{255, 255, 255}));
  parent->setCascadeOpacityEnabled(true);
  parent->setCascadeColorEnabled(true);
  // 128 x 128 / 255 is 64.25, kept as 64. Switching the cascade on reaches a child that is already
  // there, without a frame being drawn.
  EXPECT_EQ(child->displayedOpacity(), 64);
  EXPECT_EQ(child->displayedColor(), (engine::Color3B{255, 0, 128}));
}

TEST_F(NodeTest, RemovalWithCleanupStopsActionsAndCallsOfTheWholeSubtree) {
  Node* parent = Node::create();
  Node* child = Node::create();
  parent->addChild(child);
  scene_->addChild(parent);
  // Taking the parent out could free both nodes, and the checks below still read the child.
  engine::RefPtr<Node> keepParent(parent);
  engine::RefPtr<Node> keepChild(child);
  child->runAction(engine::MoveBy::create(1, {10, 0}));
  int calls = 0;
  child->schedule([&](float) { ++calls; }, "tick", 0.1f);
  ASSERT_EQ(child->numberOfRunningActions(), 1u);

  // Cleanup is asked of the parent, but the action and the timer belong to the child, so it has to
  // go down the tree.
  parent->removeFromParentAndCleanup(true);
  EXPECT_EQ(child->numberOfRunningActions(), 0u);
  EXPECT_FALSE(child->isScheduled("tick"));
  EXPECT_FALSE(child->isRunning());
  // A whole second is ten times the timer's interval, so a timer left behind would have fired.
  scoped_.director().step(1);
  EXPECT_EQ(calls, 0);
}

TEST_F(NodeTest, RemovalWithoutCleanupKeepsActionsPausedUntilTheNodeReturns) {
  Node* node = Node::create();
  scene_->addChild(node);
  engine::RefPtr<Node> keep(node);
  node->runAction(engine::MoveBy::create(1, {100, 0}));
  int calls = 0;
  node->scheduleOnce([&](float) { ++calls; }, 0.5f, "once");

  node->removeFromParentAndCleanup(false);
  // Two seconds exceed both the move of one second and the delay of half a second; off stage
  // neither may advance.
  scoped_.director().step(2);
  EXPECT_EQ(node->position(), Vec2(0, 0));
  EXPECT_EQ(calls, 0);

  scene_->addChild(node);
  // The time spent away is not made up: half of the one-second move gives x = 50, and the delayed
  // call is due just now.
  scoped_.director().step(0.5f);
  EXPECT_NEAR(node->position().x, 50, 1e-3);
  EXPECT_EQ(calls, 1);
}

TEST_F(NodeTest, NodesMadeOffStageWaitForTheStage) {
  Node* node = Node::create();
  engine::RefPtr<Node> keep(node);
  int calls = 0;
  node->scheduleOnce([&](float) { ++calls; }, 0.1f, "start");
  // The call is accepted before the node has ever been on a stage, but its 0.1 seconds start to
  // count only once it is.
  scoped_.director().step(1);
  EXPECT_EQ(calls, 0);
  scene_->addChild(node);
  scoped_.director().step(0.1f);
  EXPECT_EQ(calls, 1);
}

TEST_F(NodeTest, AChildWithAParentIsNotAddedTwice) {
  Node* first = Node::create();
  Node* second = Node::create();
  Node* child = Node::create();
  first->addChild(child);
  second->addChild(child);
  // The second addChild is refused; the child is not moved over, so its first parent still owns
  // it.
  EXPECT_EQ(child->parent(), first);
  EXPECT_EQ(second->childrenCount(), 0u);
}

TEST_F(NodeTest, FindsChildrenByTagAndName) {
  Node* a = Node::create();
  Node* b = Node::create();
  scene_->addChild(a, 0, 7);
  scene_->addChild(b, 0, std::string("b"));
  EXPECT_EQ(scene_->childByTag(7), a);
  EXPECT_EQ(scene_->childByName("b"), b);
  scene_->removeChildByTag(7);
  EXPECT_EQ(scene_->childByTag(7), nullptr);
}

TEST_F(NodeTest, ACallbackMayRemoveItsOwnNode) {
  Node* node = Node::create();
  scene_->addChild(node);
  bool called = false;
  node->scheduleOnce(
      [&, node](float) {
        node->removeFromParentAndCleanup(true);
        // This runs after the removal has cancelled the call in progress. The closure and its
        // captures must therefore outlive their own timer until the callback returns.
        called = true;
      },
      0.1f, "close");
  scoped_.director().step(0.2f);
  EXPECT_TRUE(called);
  EXPECT_EQ(scene_->childrenCount(), 0u);
}

TEST_F(NodeTest, ChangesOnStageAskForAFrameAndChangesOffStageDoNot) {
  Node* node = Node::create();
  engine::RefPtr<Node> keep(node);
  // A step of no time settles the redraw that setting up the scene asked for, so the checks start
  // from a clean state.
  scoped_.director().step(0);
  ASSERT_FALSE(scoped_.director().needsRedraw());
  node->setPosition(5, 5);
  EXPECT_FALSE(scoped_.director().needsRedraw());
  scene_->addChild(node);
  // Adding the node asks for a frame by itself. That request is settled first, so the last check
  // depends on setPosition alone.
  scoped_.director().step(0);
  node->setPosition(6, 6);
  EXPECT_TRUE(scoped_.director().needsRedraw());
}

}  // namespace
