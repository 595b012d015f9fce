/*
 * Supplies text formatting, time stamps, log layouts, a string hash and a millisecond clock as
 * functions that keep no state beyond the clock value taken at load. The log functions replace
 * null texts, add the stamp where their layout has one, and pass everything through writeLog,
 * which measures the message before building it. vkuFormat works differently: it formats into a
 * buffer of fixed size and cuts what does not fit.
 */
#include "vwlib/vwUtil.h"

#include "platform/engine/Log.h"

#include <sys/time.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <new>

namespace {

constexpr size_t kFormatBufferSize = 102400;

// Set once when the library is loaded.
const clock_t startClock = clock();

// Texts may be null; printf would print "(null)" for them.
const char* orNull(const char* s) { return s ? s : "(null)"; }

// The four layouts go to the game's log (standard output unless the program
// names a log file).
__attribute__((format(printf, 1, 2))) void writeLog(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  // The measuring pass uses up its argument list, so it gets a copy and the second pass reads the
  // original.
  va_list copy;
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  if (length > 0) {
    // One extra character makes room for the terminating zero that vsnprintf writes; the resize
    // below cuts it off again.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), fmt, args);
    text.resize(static_cast<size_t>(length));
    engine::logText(text);
  }
  va_end(args);
}

}  // namespace

std::string vwUtil::vkuFormat(const char* fmt, ...) {
  if (!fmt) return {};
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[kFormatBufferSize]);
  if (!buffer) return {};
  va_list args;
  va_start(args, fmt);
  const int written = std::vsnprintf(buffer.get(), kFormatBufferSize, fmt, args);
  va_end(args);
  // Only a formatting error is negative. Text that is too long gives a count above the buffer size
  // and is returned truncated.
  if (written < 0) return {};
  return std::string(buffer.get());
}

std::string vwUtil::currentDateTime() {
  const time_t now = time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  char text[80];
  strftime(text, sizeof(text), "%d/%m/%Y,%H:%M:%S", &local);
  return text;
}

unsigned int vwUtil::vkuHash(const char* s) {
  uint32_t h = 0;
  if (!s) return h;
  // Bytes are read unsigned so that those above 127 are not sign-extended. For "ab", 97 is doubled
  // to 194 and combined with 98 to give 160. Older bits are shifted out, so only the last 32
  // characters affect the result.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p; ++p) {
    h = static_cast<uint32_t>(*p) ^ (h << 1);
  }
  return h;
}

std::string vwUtil::logStamp() {
  // clock() counts processor time in CLOCKS_PER_SEC units, so the number hardly grows while the
  // program sleeps.
  return currentDateTime() + ":" + std::to_string(static_cast<long>(clock() - startClock));
}

void vwUtil::vkuLogErrorL(const char* function, const char* file, int line, const char* text) {
  writeLog("\n***\n⛔️ERROR:%s\nFile:%s\nFunction:%s\nLine:%d\n📬:%s\n***\n", logStamp().c_str(), orNull(file),
         orNull(function), line, orNull(text));
}

void vwUtil::vkuLogWarningL(const char* function, const char* file, int line, const char* text) {
  writeLog("\n###\n‼️WARNING:%s\nFile:%s\nFunction:%s\nLine:%d\n📬:%s\n###\n", logStamp().c_str(), orNull(file),
         orNull(function), line, orNull(text));
}

void vwUtil::vkuLogDebugL(const char* function, const char* file, int line, const char* text) {
  writeLog("\n====BEGIN LOG====\n⚠️DEBUG:%s\nFile:%s\nFunction:%s\nLine:%d\n📬%s\n====END LOG====\n",
         logStamp().c_str(), orNull(file), orNull(function), line, orNull(text));
}

void vwUtil::vkuLogL(const char* function, const char* file, int line, const char* text) {
  writeLog("\n====BEGIN LOG====\nFile:%s\nFunction:%s\nLine:%d\n📬%s\n====END LOG====\n", orNull(file),
         orNull(function), line, orNull(text));
}

void vwUtil::vkuLogDebugBuildAt(const char* file, const char* date, const char* time, int line) {
  writeLog("\n===\n⚠️DEBUG\nFile:%s Hash:%u Line:%d\nBuild Date:%s,%s\n===\n", orNull(file), vkuHash(file), line,
         orNull(date), orNull(time));
}

unsigned long vwUtil::vkuGetTimeTick() {
  struct timeval now {};
  gettimeofday(&now, nullptr);
  // 5 s and 250999 µs give 5250. The value follows the system clock and can jump when that is set.
  return static_cast<unsigned long>(now.tv_sec) * 1000UL + static_cast<unsigned long>(now.tv_usec) / 1000UL;
}

std::string vkuRemoveFileExtension(const std::string& name) {
  const size_t dot = name.find_last_of('.');
  // Only the last dot and what follows are cut, so ".cfg" gives an empty string.
  return dot == std::string::npos ? name : name.substr(0, dot);
}
