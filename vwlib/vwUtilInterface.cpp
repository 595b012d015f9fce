/*
 * Asks static methods of one Java class for device, path and file services and converts the
 * answers to C++ types. Every function names a method with its JNI signature and passes it to
 * callHost, which does the lookup, the call and the release. Functions with a result then go
 * through resultOr, which accepts only the exact type expected and otherwise gives a default. A
 * default therefore looks the same as a genuine answer of that value.
 */
#include "vwlib/vwUtilInterface.h"

#include <optional>
#include <variant>
#include <vector>

#include "platform/engine/JavaBridge.h"

// Being a dynamically initialized string, it may still be unset when static initializers of other
// source files run, so they must not call these functions.
const std::string vwUtilInterface::kJavaClass = "com/velkor/vklib/vwUtilJava";

namespace {

constexpr const char* kStringResult = "()Ljava/lang/String;";
constexpr const char* kOnePathToBool = "(Ljava/lang/String;)Z";
constexpr const char* kTwoPathsToBool = "(Ljava/lang/String;Ljava/lang/String;)Z";

// Looks the method up, calls it and releases the class reference; null when
// the lookup fails (the bridge has logged it).
std::optional<engine::JavaValue> callHost(const char* method, const char* signature,
                                          const std::vector<engine::JavaValue>& arguments = {}) {
  auto& bridge = engine::JavaBridge::instance();
  auto info = bridge.findStaticMethod(vwUtilInterface::kJavaClass.c_str(), method, signature);
  if (!info) return std::nullopt;
  engine::JavaValue result = bridge.callStatic(*info, arguments);
  // Released only after the call, which still needs the class reference held in info; a path that
  // returns earlier after a successful lookup would skip the release.
  bridge.releaseClassReference(*info);
  return result;
}

// The host's answer when it has the expected type, else the default.
template <typename T>
T resultOr(const std::optional<engine::JavaValue>& result, T fallback) {
  if (!result) return fallback;
  // get_if gives null for another alternative and converts nothing, so T has to match the
  // signature's return letter: F needs float, D needs double.
  if (const T* value = std::get_if<T>(&*result)) return *value;
  return fallback;
}

std::string stringFromHost(const char* method) { return resultOr<std::string>(callHost(method, kStringResult), {}); }

}  // namespace

void vwUtilInterface::vkGetUrlTypesList() { callHost("nativeGetUrlTypesList", "()V"); }

void vwUtilInterface::vkShowVersao() { callHost("nativeShowVersao", "()V"); }

int64_t vwUtilInterface::getFreeDiskspace(bool flag) {
  // The signature returns a Java int, so the value is fetched as int32_t and widened afterwards.
  // Asking for int64_t would not match and would give 0, and no answer can exceed 2147483647.
  return resultOr<int32_t>(callHost("nativeGetFreeDiskspace", "(Z)I", {flag}), 0);
}

float vwUtilInterface::vkGetScale() { return resultOr<float>(callHost("nativeGetScale", "()F"), 0.0f); }

float vwUtilInterface::vkGetDpi() { return resultOr<float>(callHost("nativeGetDpi", "()F"), 0.0f); }

float vwUtilInterface::vkGetScreenDiagonalSize() {
  return resultOr<float>(callHost("nativeGetScreenDiagonalSize", "()F"), 0.0f);
}

double vwUtilInterface::vkGetSystemScaleFactor() {
  return resultOr<double>(callHost("nativeGetSystemScaleFactor", "()D"), 0.0);
}

std::string vwUtilInterface::vkGetDocsPath() { return stringFromHost("nativeGetDocsPath"); }

std::string vwUtilInterface::vkGetBundlePath() { return stringFromHost("nativeGetBundlePath"); }

std::string vwUtilInterface::vkGetBundleAppName() { return stringFromHost("nativeGetBundleAppName"); }

std::string vwUtilInterface::vkGetBundleAppVersion() { return stringFromHost("nativeGetBundleAppVersion"); }

std::string vwUtilInterface::vkGetSystemLanguage() { return stringFromHost("nativeGetSystemLanguage"); }

engine::Size vwUtilInterface::vkGetScreenSize() {
  const auto floats = resultOr<std::vector<float>>(callHost("nativeGetScreenSize", "()[F"), {});
  // Covers a failed lookup too, since the default is an empty vector, and keeps the two reads
  // below in range.
  if (floats.size() < 2) return {};
  return {floats[0], floats[1]};
}

bool vwUtilInterface::vkCheckIfFileExistsAtPath(const std::string& path) {
  return resultOr<bool>(callHost("nativeCheckIfFileExistsAtPath", kOnePathToBool, {path}), false);
}

bool vwUtilInterface::vkCheckFileExtentionAtPath(const std::string& path, const std::string& extension) {
  // The shared signature only says two strings go in; here the second is an extension, not a path.
  return resultOr<bool>(callHost("nativeCheckFileExtentionAtPath", kTwoPathsToBool, {path, extension}), false);
}

bool vwUtilInterface::vkCreateDirectoryAtPath(const std::string& path) {
  return resultOr<bool>(callHost("nativeCreateDirectoryAtPath", kOnePathToBool, {path}), false);
}

bool vwUtilInterface::vkCopyToFile(const std::string& from, const std::string& to) {
  // False means either that the host reported failure or that the method was not found.
  return resultOr<bool>(callHost("nativeCopyToFile", kTwoPathsToBool, {from, to}), false);
}

bool vwUtilInterface::vkDeleteFile(const std::string& path) {
  return resultOr<bool>(callHost("nativeDeleteFile", kOnePathToBool, {path}), false);
}
