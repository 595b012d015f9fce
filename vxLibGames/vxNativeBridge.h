// The library's calls into the host activity: each looks the static method up
// through the engine's Java bridge by class path, name and JNI signature,
// calls it and releases the class reference. A failed lookup (logged by the
// bridge) skips the call. The exported wrappers are in vxLibraryEntry.h.
#pragma once

#include <optional>
#include <vector>

#include "platform/engine/JavaBridge.h"

namespace vxNativeBridge {

inline constexpr const char* kLibActivity = "com/velkor/vklib/LibActivity";
inline constexpr const char* kLibPGActivity = "com/velkor/vklib/LibPGActivity";

// The host's answer, or nullopt when the method was not found.
std::optional<engine::JavaValue> callStatic(const char* classPath, const char* method, const char* signature,
                                            const std::vector<engine::JavaValue>& arguments = {});

}  // namespace vxNativeBridge
