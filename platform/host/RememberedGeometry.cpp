/*
 * Compares the window's geometry with the last one handed over and submits a write only when they
 * differ.
 */
#include "platform/host/RememberedGeometry.h"

#include "platform/engine/BackgroundWriter.h"

#include <filesystem>
#include <utility>

namespace host {

RememberedGeometry::RememberedGeometry(std::string directory) : directory_(std::move(directory)) {}

bool RememberedGeometry::keep(const std::optional<WindowGeometry>& geometry) {
  if (!geometry) return false;
  if (!fileRead_) {
    written_ = readWindowGeometry(directory_);
    fileRead_ = true;
  }
  if (written_ == geometry) return false;
  const std::string path = (std::filesystem::path(directory_) / kWindowGeometryFileName).string();
  // The window's place is no part of the game: a failure is only logged.
  engine::BackgroundWriter::instance().submit(path, windowGeometryText(*geometry),
                                              engine::BackgroundWriter::Failure::OnlyLogged);
  // Set at hand-over, not once the write is done, so the same geometry is not submitted again
  // meanwhile.
  written_ = geometry;
  return true;
}

}  // namespace host
