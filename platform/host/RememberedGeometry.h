// Keeps the data folder's window.json in step with the window while the
// game runs, through the background writer: the file is written when the
// window's place or size changed since it was last written, not at every
// check, and ending the program then usually has nothing left to write.
//
//   host::RememberedGeometry remembered(dataDir);
//   remembered.keep(window.geometry());    // after the first frame, on a settle
//   remembered.keep(window.geometry());    // at the end
//   engine::BackgroundWriter::instance().flush();
#pragma once

#include <optional>
#include <string>

#include "platform/host/WindowGeometry.h"

namespace host {

class RememberedGeometry {
 public:
  explicit RememberedGeometry(std::string directory);

  // Hands the geometry to the background writer unless the file holds it
  // already (read once, on the first call); none keeps the file as it is.
  // True when a write was handed over.
  bool keep(const std::optional<WindowGeometry>& geometry);

 private:
  std::string directory_;
  bool fileRead_ = false;
  std::optional<WindowGeometry> written_;  // what the file holds, or will once the writer is done
};

}  // namespace host
