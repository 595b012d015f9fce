// Window shapes of the screens the game is laid out for: four ratios (4:3,
// 3:2, 16:9, 2:1), each as a phone and as a tablet, standing up or lying
// down, by name for --device ("tablet-16x9-portrait").
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace app {

struct DevicePreset {
  const char* name;
  int width;  // points
  int height;
  const char* shape;  // "4:3", "3:2", "16:9", "2:1"
};

[[nodiscard]] std::span<const DevicePreset> devicePresets();
[[nodiscard]] std::optional<DevicePreset> findDevicePreset(std::string_view name);
// The window of a plain `pyramid`.
[[nodiscard]] DevicePreset defaultDevicePreset();

}  // namespace app
