// The utility class vwUtilJava: the window's measurements, the folders, the
// game's name, version and language.
#include "platform/host/HostActivity.h"

#include "platform/engine/FileUtils.h"
#include "platform/engine/JavaBridge.h"
#include "platform/engine/Language.h"
#include "platform/engine/Log.h"
#include "platform/host/JavaArguments.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace host {
namespace {

using engine::JavaValue;
using Arguments = std::vector<JavaValue>;

// Desktop displays that do not say their dpi are taken as 96.
constexpr float kDefaultDpi = 96.0f;

// Free space of the folder in MiB (inMegabytes) or KiB, at most INT32_MAX.
int32_t freeSpaceOf(const std::string& folder, bool inMegabytes) {
  struct statvfs stats {};
  // When the folder cannot be queried the answer is 0, which the caller cannot tell from a full
  // disk.
  if (statvfs(folder.c_str(), &stats) != 0) return 0;
  // f_bavail counts the blocks open to unprivileged processes, in units of f_frsize. Both are
  // widened before multiplying so that a large disk cannot overflow an integer product.
  const long double bytes = static_cast<long double>(stats.f_bavail) * static_cast<long double>(stats.f_frsize);
  const long double units = bytes / (inMegabytes ? 1024.0L * 1024.0L : 1024.0L);
  // The clamp must come before the cast, since converting an out-of-range floating value to
  // int32_t is undefined. 3 TiB in KiB is 3221225472, above 2147483647, so it is reported as
  // 2147483647. Fractions are cut off.
  return static_cast<int32_t>(std::min<long double>(units, INT32_MAX));
}

}  // namespace

// The bodies that capture this read window_ and settings_ at each call, so they follow later
// resizes, and they must not be called once the activity is gone.
void HostActivity::registerUtilJava() {
  auto& bridge = engine::JavaBridge::instance();
  auto add = [&bridge](const char* method, const char* signature, engine::JavaStaticMethod body) {
    bridge.registerStaticMethod(kUtilJava, method, signature, std::move(body));
  };
  // Widening first keeps the fraction: 1920 pixels over 1280 points gives 1.5. A window without
  // width yields 1.0 instead of a division by zero.
  auto pixelsPerPoint = [this] {
    const PixelSize pixels = window_->pixelSize();
    const PixelSize points = window_->pointSize();
    return points.width > 0 ? static_cast<double>(pixels.width) / points.width : 1.0;
  };
  auto dpi = [this] { return window_->displayDpi().value_or(kDefaultDpi); };

  add("nativeGetUrlTypesList", "()V", [](const Arguments&) -> JavaValue {
    engine::log("host: opens http, https, mailto and file addresses");
    return {};
  });
  add("nativeShowVersao", "()V", [this](const Arguments&) -> JavaValue {
    engine::log("host: %s %s", settings_.appName.c_str(), settings_.appVersion.c_str());
    return {};
  });
  add("nativeGetFreeDiskspace", "(Z)I", [this](const Arguments& arguments) -> JavaValue {
    // A missing or wrongly typed argument counts as true, so the answer is then in MiB.
    return freeSpaceOf(settings_.writableDirectory, javaArgument<bool>(arguments, 0).value_or(true));
  });
  // The cast picks the float alternative of JavaValue, to agree with the F in the signature; the D
  // method below returns the double unchanged.
  add("nativeGetScale", "()F",
      [pixelsPerPoint](const Arguments&) -> JavaValue { return static_cast<float>(pixelsPerPoint()); });
  add("nativeGetSystemScaleFactor", "()D",
      [pixelsPerPoint](const Arguments&) -> JavaValue { return pixelsPerPoint(); });
  add("nativeGetDpi", "()F", [dpi](const Arguments&) -> JavaValue { return dpi(); });
  add("nativeGetScreenDiagonalSize", "()F", [this, dpi](const Arguments&) -> JavaValue {
    const PixelSize pixels = window_->pixelSize();
    // Pixels over dots per inch gives inches: 1920x1080 at 96 dpi is about 2203 / 96, or 22.9.
    return static_cast<float>(std::hypot(pixels.width, pixels.height) / dpi());
  });
  add("nativeGetScreenSize", "()[F", [this](const Arguments&) -> JavaValue {
    const PixelSize pixels = window_->pixelSize();
    return std::vector<float>{static_cast<float>(pixels.width), static_cast<float>(pixels.height)};
  });
  add("nativeGetDocsPath", "()Ljava/lang/String;",
      [this](const Arguments&) -> JavaValue { return settings_.writableDirectory; });
  add("nativeGetBundlePath", "()Ljava/lang/String;",
      [](const Arguments&) -> JavaValue { return engine::FileUtils::instance().resourceRoot(); });
  add("nativeGetBundleAppName", "()Ljava/lang/String;",
      [this](const Arguments&) -> JavaValue { return settings_.appName; });
  add("nativeGetBundleAppVersion", "()Ljava/lang/String;",
      [this](const Arguments&) -> JavaValue { return settings_.appVersion; });
  add("nativeGetSystemLanguage", "()Ljava/lang/String;",
      [](const Arguments&) -> JavaValue { return engine::Language::currentCode(); });
}

}  // namespace host
