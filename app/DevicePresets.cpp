#include "app/DevicePresets.h"

#include <array>

namespace app {
namespace {

constexpr std::array<DevicePreset, 8> kPresets{{
    {"tablet-4x3-portrait", 768, 1024, "4:3"},
    {"tablet-4x3-landscape", 1024, 768, "4:3"},
    {"phone-3x2-portrait", 640, 960, "3:2"},
    {"phone-3x2-landscape", 960, 640, "3:2"},
    {"phone-16x9-portrait", 540, 960, "16:9"},
    {"phone-16x9-landscape", 960, 540, "16:9"},
    {"phone-2x1-portrait", 540, 1080, "2:1"},
    {"phone-2x1-landscape", 1080, 540, "2:1"},
}};

}  // namespace

std::span<const DevicePreset> devicePresets() { return kPresets; }

std::optional<DevicePreset> findDevicePreset(std::string_view name) {
  for (const DevicePreset& preset : kPresets) {
    if (name == preset.name) return preset;
  }
  return std::nullopt;
}

DevicePreset defaultDevicePreset() { return kPresets[5]; }

}  // namespace app
