// Writes the whole text to a descriptor, across short writes and signals.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace engine {

// False on the first failed write (errno tells why).
inline bool writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

}  // namespace engine
