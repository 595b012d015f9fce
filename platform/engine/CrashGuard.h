// Remembers, past the process's death, that it crashed while a risky step
// ran: while a guard is alive, a crash signal (segmentation fault, bus
// error, abort, illegal instruction, arithmetic fault) writes a marker file
// before the process dies as it would have. A kill leaves no marker, so the
// next start can tell "this file crashed us" from "we were stopped".
//
//   if (engine::CrashGuard::markerExists(marker)) { ...set the risky input aside... }
//   { engine::CrashGuard guard(marker); ...read it... }
#pragma once

#include <string>

namespace engine {

class CrashGuard {
 public:
  // One guard at a time; a second one while the first lives guards nothing.
  explicit CrashGuard(const std::string& markerPath);
  ~CrashGuard();
  CrashGuard(const CrashGuard&) = delete;
  CrashGuard& operator=(const CrashGuard&) = delete;

  [[nodiscard]] static bool markerExists(const std::string& markerPath);
  static void removeMarker(const std::string& markerPath);

 private:
  bool armed_ = false;
};

}  // namespace engine
