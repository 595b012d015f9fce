// The command line of `pyramid`: the input is its arguments, separated by
// NUL bytes. A good line only ever asks for a window the host can open.
#include "app/CommandLine.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const app::CommandLine line = app::parseCommandLine(fuzzsupport::argumentsOf(data, size));
  if (line.ok()) {
    const app::WindowSize window = line.options.windowSize();
    FUZZ_CHECK(window.width >= app::kMinWindowSide && window.width <= app::kMaxWindowSide);
    FUZZ_CHECK(window.height >= app::kMinWindowSide && window.height <= app::kMaxWindowSide);
    if (line.options.after) FUZZ_CHECK(*line.options.after >= 0.0 && *line.options.after <= app::kMaxScreenshotDelay);
  }
  return 0;
}
