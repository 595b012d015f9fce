// Environment for the SDL backend's tests: variables set for one test (SDL
// drivers), and no desktop session bus. SDL connects to D-Bus when a
// subsystem starts; with a DISPLAY and no bus address libdbus launches one
// through X and keeps its buffers, which LeakSanitizer would report.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace sdltest {

// Sets an environment variable and puts the old value back at the end.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Points libdbus at a bus that does not exist, so SDL finds none.
class NoSessionBus {
 private:
  ScopedEnv bus_{"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/pyramid-test-bus"};
};

}  // namespace sdltest
