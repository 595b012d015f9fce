/*
 * Keeps one process-wide table of callable methods and counts the class references that lookups
 * hand out. A caller registers a function, finds it by the same three strings, calls it through
 * the returned info, then releases that info. One mutex guards both the table and the counter.
 */
#include "platform/engine/JavaBridge.h"

#include "platform/engine/Log.h"

namespace engine {

JavaBridge& JavaBridge::instance() {
  static JavaBridge bridge;
  return bridge;
}

void JavaBridge::registerStaticMethod(const std::string& classPath, const std::string& methodName,
                                      const std::string& signature, JavaStaticMethod method) {
  std::lock_guard lock(mutex_);
  // Registering the same three strings again replaces the earlier function.
  methods_[Key{classPath, methodName, signature}] = std::move(method);
}

void JavaBridge::unregisterAll() {
  std::lock_guard lock(mutex_);
  methods_.clear();
}

std::optional<JavaMethodInfo> JavaBridge::findStaticMethod(const char* classPath, const char* methodName,
                                                           const char* signature) {
  if (!classPath || !methodName || !signature) {
    log("java bridge: lookup with a null class, method or signature");
    return std::nullopt;
  }
  std::lock_guard lock(mutex_);
  const auto found = methods_.find(Key{classPath, methodName, signature});
  if (found == methods_.end() || !found->second) {
    log("java bridge: static method %s.%s%s not found", classPath, methodName, signature);
    return std::nullopt;
  }
  // Only a successful lookup counts a reference, so a failed one needs no release. The info holds
  // its own copy of the function and keeps working after unregisterAll().
  ++heldReferences_;
  return JavaMethodInfo{classPath, methodName, signature, found->second, true};
}

JavaValue JavaBridge::callStatic(const JavaMethodInfo& info, const std::vector<JavaValue>& arguments) {
  // Runs without the mutex, which is not recursive, so a method may itself use the bridge.
  if (!info.method) return {};
  return info.method(arguments);
}

void JavaBridge::releaseClassReference(JavaMethodInfo& info) {
  if (!info.classReferenceHeld) return;
  // Clearing the flag first makes a second release of the same info do nothing.
  info.classReferenceHeld = false;
  std::lock_guard lock(mutex_);
  --heldReferences_;
}

int JavaBridge::heldClassReferences() const {
  std::lock_guard lock(mutex_);
  return heldReferences_;
}

}  // namespace engine
