// The command line of `pyramid-solve`: the input is its arguments, separated
// by NUL bytes. A line is read or refused with a message; one that is read
// holds only values the commands can trust.
#include "tools/solve/SolveOptions.h"
#include "fuzz/FuzzSupport.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  const auto options = SolveOptions::parse(fuzzsupport::argumentsOf(data, size), error);
  if (!options) {
    FUZZ_CHECK(!error.empty());
    return 0;
  }
  if (options->level) FUZZ_CHECK(*options->level >= 1 && *options->level <= 3);
  FUZZ_CHECK(options->threads <= 1024);
  FUZZ_CHECK(options->memoryLimit <= size_t{1048576} * 1024 * 1024);
  switch (options->command) {
    case SolveOptions::Command::File: FUZZ_CHECK(!options->file.empty()); break;
    case SolveOptions::Command::Stats: FUZZ_CHECK(options->count > 0 && options->level.has_value()); break;
    case SolveOptions::Command::Seed: FUZZ_CHECK(options->level.has_value()); break;
    case SolveOptions::Command::Help: break;
  }
  return 0;
}
