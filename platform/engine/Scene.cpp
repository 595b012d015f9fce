/*
 * Builds autoreleased scenes: create() constructs one and runs init(), which sizes it to the
 * visible area when a director exists.
 */
#include "platform/engine/Scene.h"

#include "platform/engine/Director.h"

namespace engine {

Scene* Scene::create() {
  auto* scene = new Scene();
  if (!scene->init()) {
    delete scene;
    return nullptr;
  }
  return autoreleased(scene);
}

bool Scene::init() {
  if (!Node::init()) return false;
  if (const Director* director = Director::instance()) setContentSize(director->visibleSize());
  return true;
}

}  // namespace engine
