#include "platform/engine/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace engine {
namespace {

std::mutex& observerMutex() {
  static std::mutex m;
  return m;
}

std::function<void(const std::string&)>& observer() {
  static std::function<void(const std::string&)> o;
  return o;
}

}  // namespace

void log(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string line;
  if (length > 0) {
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    line.assign(buffer.data(), static_cast<size_t>(length));
  }
  va_end(args);

  std::fprintf(stderr, "engine: %s\n", line.c_str());
  std::lock_guard lock(observerMutex());
  if (observer()) observer()(line);
}

void setLogObserver(std::function<void(const std::string&)> o) {
  std::lock_guard lock(observerMutex());
  observer() = std::move(o);
}

}  // namespace engine
