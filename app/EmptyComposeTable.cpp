/*
 * Sets the variable only when there is none, an empty one counting as the user's own, so the
 * destructor unsets only what the constructor set.
 */
#include "app/EmptyComposeTable.h"

#include <cstdlib>

namespace app {
namespace {

constexpr const char* kComposeFileVariable = "XCOMPOSEFILE";
constexpr const char* kEmptyFile = "/dev/null";

}  // namespace

EmptyComposeTable::EmptyComposeTable() {
  if (std::getenv(kComposeFileVariable) != nullptr) return;
  active_ = setenv(kComposeFileVariable, kEmptyFile, 0) == 0;
}

EmptyComposeTable::~EmptyComposeTable() {
  if (active_) unsetenv(kComposeFileVariable);
}

}  // namespace app
