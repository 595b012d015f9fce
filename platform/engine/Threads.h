// Whether the platform can start threads. The browser build without
// pthreads runs everything on the page's one thread: background work there
// takes a thread-free form (run later on the main loop, or when waited for).
#pragma once

#include <optional>

namespace engine {

[[nodiscard]] bool threadsAvailable();
// Tests: pretend threads are (not) there; nullopt restores the platform's answer.
void setThreadsAvailableForTesting(std::optional<bool> available);

}  // namespace engine
