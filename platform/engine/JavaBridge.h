// The bridge to the host's static "Java" methods: a registry keyed by class
// path, method name and JNI signature. The host registers implementations;
// the game looks a method up, calls it and releases the class reference. A
// lookup that fails is reported in the engine log and the caller skips the call.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

namespace engine {

// A JNI-shaped value: void, boolean, int, long, float, double, String, float[].
using JavaValue = std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string, std::vector<float>>;
using JavaStaticMethod = std::function<JavaValue(const std::vector<JavaValue>& arguments)>;

// What a successful lookup gives: the method and a held class reference.
struct JavaMethodInfo {
  std::string classPath;
  std::string methodName;
  std::string signature;
  JavaStaticMethod method;
  bool classReferenceHeld = false;
};

class JavaBridge {
 public:
  static JavaBridge& instance();

  void registerStaticMethod(const std::string& classPath, const std::string& methodName,
                            const std::string& signature, JavaStaticMethod method);
  void unregisterAll();

  // Null pointers and unknown methods fail the lookup (logged).
  [[nodiscard]] std::optional<JavaMethodInfo> findStaticMethod(const char* classPath, const char* methodName,
                                                               const char* signature);
  JavaValue callStatic(const JavaMethodInfo& info, const std::vector<JavaValue>& arguments = {});
  void releaseClassReference(JavaMethodInfo& info);

  // Class references taken by lookups and not yet released (tests).
  [[nodiscard]] int heldClassReferences() const;

  JavaBridge(const JavaBridge&) = delete;
  JavaBridge& operator=(const JavaBridge&) = delete;

 private:
  JavaBridge() = default;
  using Key = std::tuple<std::string, std::string, std::string>;
  mutable std::mutex mutex_;
  std::map<Key, JavaStaticMethod> methods_;
  int heldReferences_ = 0;
};

}  // namespace engine
