/*
 * Copies every line passed to the log observer into a vector; because the observer captures this,
 * the destructor replaces it with an empty one.
 */
#include "tests/support/EngineLogCapture.h"

#include "platform/engine/Log.h"

namespace testsupport {

EngineLogCapture::EngineLogCapture() {
  engine::setLogObserver([this](const std::string& line) { lines_.push_back(line); });
}

EngineLogCapture::~EngineLogCapture() { engine::setLogObserver({}); }

int EngineLogCapture::count(const std::string& text) const {
  int found = 0;
  for (const auto& line : lines_) {
    if (line.find(text) != std::string::npos) ++found;
  }
  return found;
}

}  // namespace testsupport
