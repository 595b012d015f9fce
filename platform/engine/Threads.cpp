/*
 * Answers whether threads can be used: the value fixed at compile time for the platform, unless a
 * test has set an override.
 */
#include "platform/engine/Threads.h"

namespace engine {
namespace {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kPlatformHasThreads = false;
#else
constexpr bool kPlatformHasThreads = true;
#endif

std::optional<bool> overrideForTesting;

}  // namespace

bool threadsAvailable() { return overrideForTesting.value_or(kPlatformHasThreads); }

void setThreadsAvailableForTesting(std::optional<bool> available) { overrideForTesting = available; }

}  // namespace engine
