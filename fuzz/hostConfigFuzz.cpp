// host.cfg: any text gives the host's settings, with a line of problem for
// each line skipped.
#include "platform/host/HostConfig.h"
#include "fuzz/FuzzSupport.h"

#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> problems;
  const host::HostConfig config =
      host::HostConfig::parse(std::string_view(reinterpret_cast<const char*>(data), size), &problems);
  // The same text read without a list of problems gives the same settings.
  const host::HostConfig quiet = host::HostConfig::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  FUZZ_CHECK(quiet.helpSite == config.helpSite && quiet.gamesSite == config.gamesSite && quiet.email == config.email);
  return 0;
}
