// The host's own settings: where the help and games sites are and where
// e-mail goes. Read from "host.cfg" among the resources, key=value lines;
// "#" starts a comment line. An empty help site means the local help pages.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace host {

struct HostConfig {
  std::string helpSite;
  std::string gamesSite;
  std::string email;

  static constexpr const char* kFileName = "host.cfg";

  // Lines that are not key=value, and unknown keys, are skipped; each adds
  // one line to problems when given.
  [[nodiscard]] static HostConfig parse(std::string_view text, std::vector<std::string>* problems = nullptr);
  // The file resolved through the engine's resource search paths; a missing
  // file and every problem are logged, and the defaults stand.
  [[nodiscard]] static HostConfig load(const std::string& name = kFileName);
};

}  // namespace host
