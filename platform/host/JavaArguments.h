// Reading the arguments of a call through the Java bridge: each has the JNI
// type of its method's signature, and a call that brings less is refused.
#pragma once

#include <optional>
#include <variant>
#include <vector>

#include "platform/engine/JavaBridge.h"

namespace host {

template <typename T>
[[nodiscard]] std::optional<T> javaArgument(const std::vector<engine::JavaValue>& arguments, size_t index) {
  if (index >= arguments.size()) return std::nullopt;
  if (const T* value = std::get_if<T>(&arguments[index])) return *value;
  return std::nullopt;
}

}  // namespace host
