// The utility tool set every part of the game uses: printf-style formatting,
// the date-time stamp, the four log layouts on standard output, the build
// banner, a string hash and a millisecond clock.
#pragma once

#include <string>

class vwUtil {
 public:
  // At most 102399 characters; empty when the work buffer cannot be had.
  static std::string vkuFormat(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
  // Local time as "%d/%m/%Y,%H:%M:%S".
  static std::string currentDateTime();
  static unsigned int vkuHash(const char* s);

  static void vkuLogErrorL(const char* function, const char* file, int line, const char* text);
  static void vkuLogWarningL(const char* function, const char* file, int line, const char* text);
  static void vkuLogDebugL(const char* function, const char* file, int line, const char* text);
  static void vkuLogL(const char* function, const char* file, int line, const char* text);
  static void vkuLogDebugBuildAt(const char* file, const char* date, const char* time, int line);

  // Wall-clock milliseconds (seconds × 1000 + microseconds / 1000).
  static unsigned long vkuGetTimeTick();

  // The stamp the logs carry: date-time, ":" and clock() since load.
  static std::string logStamp();
};

// The text before the last "." ("a.b.png" gives "a.b"), or the whole name.
std::string vkuRemoveFileExtension(const std::string& name);
