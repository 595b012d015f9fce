// The game's side of the host's utility class "com/velkor/vklib/vwUtilJava":
// each function looks its static method up through the Java bridge, calls it
// and releases the class reference; a failed lookup gives the default result.
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/Geometry.h"

class vwUtilInterface {
 public:
  static void vkGetUrlTypesList();
  static void vkShowVersao();
  [[nodiscard]] static int64_t getFreeDiskspace(bool flag);
  [[nodiscard]] static float vkGetScale();
  [[nodiscard]] static float vkGetDpi();
  [[nodiscard]] static float vkGetScreenDiagonalSize();
  [[nodiscard]] static double vkGetSystemScaleFactor();
  // The game's data directory.
  [[nodiscard]] static std::string vkGetDocsPath();
  [[nodiscard]] static std::string vkGetBundlePath();
  [[nodiscard]] static std::string vkGetBundleAppName();
  [[nodiscard]] static std::string vkGetBundleAppVersion();
  [[nodiscard]] static std::string vkGetSystemLanguage();
  // The first two floats the host returns; (0, 0) when it returns fewer.
  [[nodiscard]] static engine::Size vkGetScreenSize();

  // The host gets each path as one String argument: signatures
  // "(Ljava/lang/String;)Z" and, for two paths, "(Ljava/lang/String;Ljava/lang/String;)Z".
  [[nodiscard]] static bool vkCheckIfFileExistsAtPath(const std::string& path);
  [[nodiscard]] static bool vkCheckFileExtentionAtPath(const std::string& path, const std::string& extension);
  static bool vkCreateDirectoryAtPath(const std::string& path);
  static bool vkCopyToFile(const std::string& from, const std::string& to);
  static bool vkDeleteFile(const std::string& path);

  // The host class every function calls.
  static const std::string kJavaClass;
};
