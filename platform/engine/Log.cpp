/*
 * Formats engine lines and passes them, like the game's text, to the console and the log file. The
 * destination and the observer have a mutex each. Writers copy the destination under its lock and
 * write after letting go, so a slow write does not hold up setLogFile, and the shared pointer
 * keeps a replaced file open until the write ends.
 */
#include "platform/engine/Log.h"

#include "platform/engine/LogFile.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace engine {
namespace {

struct Destination {
  std::shared_ptr<LogFile> file;
  bool console = true;
};

std::mutex& destinationMutex() {
  static std::mutex m;
  return m;
}

Destination& destination() {
  static Destination d;
  return d;
}

// The file's share, and whether the console gets the text too.
std::pair<std::shared_ptr<LogFile>, bool> currentDestination() {
  std::lock_guard lock(destinationMutex());
  return {destination().file, destination().console};
}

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
  // The measuring pass uses up its argument list, so the second pass needs its own.
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string line;
  if (length > 0) {
    // One more for the terminating null: "abc" has length 3 and needs 4 bytes.
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    line.assign(buffer.data(), static_cast<size_t>(length));
  }
  va_end(args);

  const auto [file, console] = currentDestination();
  if (console) std::fprintf(stderr, "engine: %s\n", line.c_str());
  if (file) file->write("engine: " + line + "\n");
  std::lock_guard lock(observerMutex());
  // Runs with the observer's mutex held, so an observer must not call log or setLogObserver.
  if (observer()) observer()(line);
}

void logText(std::string_view text) {
  const auto [file, console] = currentDestination();
  if (console) std::fwrite(text.data(), 1, text.size(), stdout);
  if (file) file->write(text);
}

void setLogFile(std::shared_ptr<LogFile> file, bool console) {
  std::lock_guard lock(destinationMutex());
  // Worked out before the move below, which leaves file null.
  destination().console = console || !file;
  destination().file = std::move(file);
}

void setLogObserver(std::function<void(const std::string&)> o) {
  std::lock_guard lock(observerMutex());
  observer() = std::move(o);
}

}  // namespace engine
