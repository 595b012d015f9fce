/*
 * Checks which listeners hear an event and in what order. Most tests hang recorder listeners on
 * nodes of a running scene, send touches through dispatchTouch and compare the strings gathered in
 * heard. A touch starts with Began, which is offered from the front-most listener backwards; the
 * return value of onTouchBegan decides who gets the later phases of that touch id. Other tests
 * send custom events, which are matched by name, and keys. Several remove listeners or nodes in
 * the middle of a dispatch, which the dispatcher has to survive.
 */
#include "platform/engine/EventDispatcher.h"

#include "platform/engine/EventCustom.h"
#include "platform/engine/EventListenerCustom.h"
#include "platform/engine/EventListenerKeyboard.h"
#include "platform/engine/EventListenerTouchOneByOne.h"
#include "platform/engine/Node.h"
#include "platform/engine/RefPtr.h"
#include "platform/engine/Scene.h"
#include "tests/support/RecordingBackend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::EventListenerTouchOneByOne;
using engine::Node;
using engine::TouchPhase;

class EventDispatcherTest : public ::testing::Test {
 protected:
  // The scene must be running, since listeners of nodes off the stage are passed over.
  void SetUp() override {
    scene_ = engine::Scene::create();
    scoped_.director().runWithScene(scene_);
  }
  engine::EventDispatcher& dispatcher() { return scoped_.director().eventDispatcher(); }

  // A touch listener that writes "<name>:<phase>" and claims when told to.
  EventListenerTouchOneByOne* recorder(const std::string& name, bool claims, bool swallows) {
    // The handlers write into this fixture's heard, and the value Began returns is fixed when the
    // recorder is made.
    EventListenerTouchOneByOne* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(swallows);
    listener->onTouchBegan = [this, name, claims](engine::Touch*, engine::Event*) {
      heard.push_back(name + ":began");
      return claims;
    };
    listener->onTouchMoved = [this, name](engine::Touch*, engine::Event*) { heard.push_back(name + ":moved"); };
    listener->onTouchEnded = [this, name](engine::Touch*, engine::Event*) { heard.push_back(name + ":ended"); };
    listener->onTouchCancelled = [this, name](engine::Touch*, engine::Event*) {
      heard.push_back(name + ":cancelled");
    };
    return listener;
  }
  // The parent holds the new node, so the plain pointer is good for as long as the node stays in
  // the tree.
  Node* addNode(Node* parent, int z = 0) {
    Node* node = Node::create();
    parent->addChild(node, z);
    return node;
  }
  // Both phases carry the same id, which is how Ended finds the listener that claimed Began.
  void tap(int id = 0) {
    dispatcher().dispatchTouch(TouchPhase::Began, id, {10, 10});
    dispatcher().dispatchTouch(TouchPhase::Ended, id, {10, 10});
  }

  testsupport::ScopedDirector scoped_;
  engine::Scene* scene_ = nullptr;
  std::vector<std::string> heard;
};

TEST_F(EventDispatcherTest, FrontMostNodeHearsFirstAndASwallowingClaimStopsTheTouch) {
  Node* back = addNode(scene_, 0);
  Node* front = addNode(scene_, 5);
  // Its z of 10 counts only among the children of back; front, with z 5 against back's 0, is still
  // drawn over that whole branch.
  Node* frontChild = addNode(back, 10);  // drawn above back, below front
  dispatcher().addEventListenerWithSceneGraphPriority(recorder("back", true, true), back);
  dispatcher().addEventListenerWithSceneGraphPriority(recorder("front", true, true), front);
  dispatcher().addEventListenerWithSceneGraphPriority(recorder("middle", false, true), frontChild);
  tap();
  // The claim with swallowing ends the offer at front, so middle and back are not even asked, and
  // Ended goes to front alone.
  EXPECT_EQ(heard, (std::vector<std::string>{"front:began", "front:ended"}));
}

TEST_F(EventDispatcherTest, RefusedOrNonSwallowedTouchesGoOnToTheNextListener) {
  Node* back = addNode(scene_, 0);
  Node* middle = addNode(scene_, 1);
  Node* front = addNode(scene_, 2);
  dispatcher().addEventListenerWithSceneGraphPriority(recorder("back", true, true), back);
  dispatcher().addEventListenerWithSceneGraphPriority(recorder("middle", true, false), middle);
  // This listener swallows but refuses the touch; swallowing takes effect only together with a
  // claim, so the touch goes on.
  dispatcher().addEventListenerWithSceneGraphPriority(recorder("front", false, true), front);
  dispatcher().dispatchTouch(TouchPhase::Began, 0, {1, 1});
  dispatcher().dispatchTouch(TouchPhase::Moved, 0, {2, 2});
  dispatcher().dispatchTouch(TouchPhase::Ended, 0, {2, 2});
  // The three are asked in turn, but Moved and Ended reach just the two that claimed. Middle
  // claimed without swallowing, which is why back was asked as well.
  EXPECT_EQ(heard, (std::vector<std::string>{"front:began", "middle:began", "back:began", "middle:moved",
                                             "back:moved", "middle:ended", "back:ended"}));
}

TEST_F(EventDispatcherTest, ListenersHearFromTheFrontMostDrawnWhateverTheirDepthAndZ) {
  Node* a = addNode(scene_, 0);
  Node* behindA = addNode(a, -1);  // drawn before its parent
  Node* overA = addNode(a, 1);
  Node* b = addNode(scene_, 2);
  Node* inB = addNode(b, 0);
  addNode(inB, 0);  // nodes without listeners in between
  // The parent between has z -3, so this branch is drawn before inB itself although it lies deeper
  // in the tree.
  Node* deep = addNode(addNode(inB, -3), 0);
  for (const auto& [name, node] : std::vector<std::pair<std::string, Node*>>{
           {"behindA", behindA}, {"a", a}, {"overA", overA}, {"b", b}, {"inB", inB}, {"deep", deep}, {"a2", a}}) {
    // Every recorder refuses, so Began passes through the whole list and heard shows the full
    // order.
    dispatcher().addEventListenerWithSceneGraphPriority(recorder(name, false, false), node);
  }
  dispatcher().dispatchTouch(TouchPhase::Began, 0, {1, 1});
  // The drawing order is behindA, a, overA, b, deep, inB, and touches take it backwards. The two
  // listeners on node a share one place and keep the order in which they were added.
  EXPECT_EQ(heard, (std::vector<std::string>{"inB:began", "deep:began", "b:began", "overA:began", "a:began",
                                             "a2:began", "behindA:began"}));
}

TEST_F(EventDispatcherTest, FixedPrioritiesSurroundTheSceneGraph) {
  Node* node = addNode(scene_);
  dispatcher().addEventListenerWithFixedPriority(recorder("fixed+2", false, false), 2);
  dispatcher().addEventListenerWithFixedPriority(recorder("fixed-1", false, false), -1);
  dispatcher().addEventListenerWithSceneGraphPriority(recorder("graph", false, false), node);
  dispatcher().addEventListenerWithFixedPriority(recorder("fixed+1", false, false), 1);
  dispatcher().dispatchTouch(TouchPhase::Began, 0, {1, 1});
  // Lower numbers come first, with negative ones before the scene graph and positive ones after
  // it. The listeners were added in another order, so the result cannot come from that.
  EXPECT_EQ(heard, (std::vector<std::string>{"fixed-1:began", "graph:began", "fixed+1:began", "fixed+2:began"}));
}

TEST_F(EventDispatcherTest, HiddenPausedAndOffStageNodesHearNoTouch) {
  Node* hiddenParent = addNode(scene_);
  Node* underHidden = addNode(hiddenParent);
  // The child stays visible by its own flag; it is the hidden parent that takes it off the touch
  // order.
  hiddenParent->setVisible(false);
  Node* paused = addNode(scene_);
  paused->pause();
  // A node without a parent needs this reference to stay alive during the test.
  engine::RefPtr<Node> offStage(Node::create());
  // At z -5 it is drawn behind the others. They would all claim and swallow, so it hears the touch
  // only if each of them was passed over.
  Node* shown = addNode(scene_, -5);
  dispatcher().addEventListenerWithSceneGraphPriority(recorder("hidden", true, true), underHidden);
  dispatcher().addEventListenerWithSceneGraphPriority(recorder("paused", true, true), paused);
  dispatcher().addEventListenerWithSceneGraphPriority(recorder("offstage", true, true), offStage.get());
  dispatcher().addEventListenerWithSceneGraphPriority(recorder("shown", true, true), shown);
  tap();
  EXPECT_EQ(heard, (std::vector<std::string>{"shown:began", "shown:ended"}));
}

TEST_F(EventDispatcherTest, AClaimedTouchEndsAtItsListenerEvenIfTheNodeHidesMeanwhile) {
  Node* node = addNode(scene_);
  dispatcher().addEventListenerWithSceneGraphPriority(recorder("node", true, true), node);
  dispatcher().dispatchTouch(TouchPhase::Began, 0, {1, 1});
  // Visibility matters when a touch begins. The claim made then still brings Ended, so a listener
  // that has started something can finish it.
  node->setVisible(false);
  dispatcher().dispatchTouch(TouchPhase::Ended, 0, {1, 1});
  EXPECT_EQ(heard, (std::vector<std::string>{"node:began", "node:ended"}));
}

TEST_F(EventDispatcherTest, ListenersRemovedDuringADispatchHearNoMore) {
  Node* front = addNode(scene_, 1);
  Node* back = addNode(scene_, 0);
  EventListenerTouchOneByOne* backListener = recorder("back", true, true);
  EventListenerTouchOneByOne* frontListener = EventListenerTouchOneByOne::create();
  frontListener->onTouchBegan = [&](engine::Touch*, engine::Event*) {
    heard.push_back("front:began");
    // The front listener runs first, so back is removed while it is still due in the same
    // dispatch.
    dispatcher().removeEventListener(backListener);
    // The listener removes itself while its own handler is running, so the dispatcher must keep
    // the handler alive until it returns.
    dispatcher().removeEventListener(frontListener);
    // The refusal lets the touch go on; back's silence is therefore due to the removal and not to
    // a claim.
    return false;
  };
  dispatcher().addEventListenerWithSceneGraphPriority(backListener, back);
  dispatcher().addEventListenerWithSceneGraphPriority(frontListener, front);
  tap();
  tap();
  EXPECT_EQ(heard, (std::vector<std::string>{"front:began"}));
  EXPECT_EQ(dispatcher().listenerCount(), 0u);
}

TEST_F(EventDispatcherTest, AListenerMayRemoveItsOwnNodeWhileItRuns) {
  Node* node = addNode(scene_);
  EventListenerTouchOneByOne* listener = EventListenerTouchOneByOne::create();
  listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
  // The node is taken out of the scene by a handler of its own listener, so neither may be
  // destroyed before the handler has returned.
  listener->onTouchEnded = [node](engine::Touch*, engine::Event*) { node->removeFromParentAndCleanup(true); };
  dispatcher().addEventListenerWithSceneGraphPriority(listener, node);
  tap();
  // The tree changes at once; the listener goes later, with the node.
  EXPECT_EQ(scene_->childrenCount(), 0u);
  // The node's destruction (at the end of the frame) takes its listener along.
  scoped_.director().step(0);
  EXPECT_EQ(dispatcher().listenerCount(), 0u);
}

TEST_F(EventDispatcherTest, TouchesCarryTheirLocationsThroughThePhases) {
  Node* node = addNode(scene_);
  std::vector<engine::Vec2> seen;
  EventListenerTouchOneByOne* listener = EventListenerTouchOneByOne::create();
  listener->onTouchBegan = [&](engine::Touch* t, engine::Event*) {
    seen.push_back(t->location());
    return true;
  };
  // During Moved the previous location is still that of Began, so the second entry is {1, 2} and
  // not {5, 6}.
  listener->onTouchMoved = [&](engine::Touch* t, engine::Event*) { seen.push_back(t->previousLocation()); };
  listener->onTouchEnded = [&](engine::Touch* t, engine::Event*) {
    seen.push_back(t->location());
    seen.push_back(t->startLocation());
  };
  dispatcher().addEventListenerWithSceneGraphPriority(listener, node);
  dispatcher().dispatchTouch(TouchPhase::Began, 3, {1, 2});
  dispatcher().dispatchTouch(TouchPhase::Moved, 3, {5, 6});
  dispatcher().dispatchTouch(TouchPhase::Ended, 3, {7, 8});
  // The start location keeps its first value through the phases: Ended reports {7, 8} as the
  // location and {1, 2} as the start.
  EXPECT_EQ(seen, (std::vector<engine::Vec2>{{1, 2}, {1, 2}, {7, 8}, {1, 2}}));
}

TEST_F(EventDispatcherTest, CustomEventsReachListenersOfTheirNameWithTheData) {
  std::vector<int> received;
  dispatcher().addCustomEventListener("orientationchanged", [&](engine::EventCustom* event) {
    // Data is an untyped pointer, so sender and listener must agree on its type. It is null when
    // the sender gives none, which is recorded as -1.
    received.push_back(event->data() ? *static_cast<int*>(event->data()) : -1);
  });
  dispatcher().addCustomEventListener("other", [&](engine::EventCustom*) { received.push_back(99); });
  int value = 42;
  dispatcher().dispatchCustomEvent("orientationchanged", &value);
  dispatcher().dispatchCustomEvent("orientationchanged");
  dispatcher().dispatchCustomEvent("nobody");
  // The value 99 would appear if the listener of the other name had been called; an event that
  // nobody listens for does nothing.
  EXPECT_EQ(received, (std::vector<int>{42, -1}));
  dispatcher().removeCustomEventListeners("orientationchanged");
  dispatcher().dispatchCustomEvent("orientationchanged", &value);
  EXPECT_EQ(received.size(), 2u);
}

TEST_F(EventDispatcherTest, KeysReachKeyboardListenersOfNodesOnStage) {
  Node* node = addNode(scene_);
  std::vector<std::string> keys;
  engine::EventListenerKeyboard* listener = engine::EventListenerKeyboard::create();
  listener->onKeyReleased = [&](engine::KeyCode key, engine::Event*) {
    keys.push_back(key == engine::KeyCode::Back ? "back" : key == engine::KeyCode::Menu ? "menu" : "other");
  };
  dispatcher().addEventListenerWithSceneGraphPriority(listener, node);
  // The listener has no handler for a key going down, so this event must pass without a call
  // through an empty function.
  dispatcher().dispatchKey(engine::KeyCode::Back, true);
  dispatcher().dispatchKey(engine::KeyCode::Back, false);
  dispatcher().dispatchKey(static_cast<engine::KeyCode>(18), false);
  // The node outlives its removal, so the last key goes unheard because the node is off the stage
  // and not because it is gone.
  engine::RefPtr<Node> keep(node);
  node->removeFromParentAndCleanup(false);
  dispatcher().dispatchKey(engine::KeyCode::Menu, false);
  // Three releases are sent and two are recorded; the handler would have written a word for the
  // third as well.
  EXPECT_EQ(keys, (std::vector<std::string>{"back", "menu"}));
}

TEST_F(EventDispatcherTest, AListenerIsRegisteredOnce) {
  Node* node = addNode(scene_);
  EventListenerTouchOneByOne* listener = recorder("once", false, false);
  dispatcher().addEventListenerWithSceneGraphPriority(listener, node);
  // The second registration has another kind of priority, yet it adds no second call for the same
  // listener.
  dispatcher().addEventListenerWithFixedPriority(listener, 3);
  dispatcher().dispatchTouch(TouchPhase::Began, 0, {1, 1});
  EXPECT_EQ(heard, (std::vector<std::string>{"once:began"}));
}

}  // namespace
