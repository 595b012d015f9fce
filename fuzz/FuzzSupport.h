// What every fuzz target shares: a private writable directory for the run,
// the input written to a file there, and a hard stop when an invariant fails
// (libFuzzer keeps the input that aborted).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzzsupport {

// A fresh directory, made the engine's writable directory, removed at exit.
[[nodiscard]] const std::string& workDir();
// workDir()/name, holding exactly the given bytes.
std::string writeInput(const std::string& name, const uint8_t* data, size_t size);
// A command line from the input: arguments separated by NUL bytes.
[[nodiscard]] std::vector<std::string> argumentsOf(const uint8_t* data, size_t size);
// Removes the copies of a damaged file kept aside beside it ("PATH.bad-*");
// returns how many there were.
int removeBadCopies(const std::string& path);
// Prints what failed and aborts.
[[noreturn]] void fail(const char* what);

}  // namespace fuzzsupport

#define FUZZ_CHECK(condition) \
  do {                        \
    if (!(condition)) ::fuzzsupport::fail(#condition); \
  } while (0)
