// leaderboards.json in the writable directory: any text is ours or refused,
// and what was accepted writes back as a file that reads to the same values.
#include "platform/host/Leaderboards.h"
#include "fuzz/FuzzSupport.h"

#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string why;
  const auto contents =
      host::Leaderboards::fromJson(std::string_view(reinterpret_cast<const char*>(data), size), &why);
  if (!contents) {
    FUZZ_CHECK(!why.empty());
    return 0;
  }
  const std::string written = host::Leaderboards::toJson(*contents);
  const auto again = host::Leaderboards::fromJson(written);
  FUZZ_CHECK(again.has_value());
  FUZZ_CHECK(host::Leaderboards::toJson(*again) == written);
  return 0;
}
