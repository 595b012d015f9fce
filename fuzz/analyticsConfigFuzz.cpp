// VXAy_and.cfg: any text is read as on, off or damaged without a fault.
#include "platform/analytics/AnalyticsRecorder.h"
#include "fuzz/FuzzSupport.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  (void)analytics::AnalyticsRecorder::parseConfiguration(text);
  return 0;
}
