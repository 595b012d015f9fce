/*
 * Keeps the window shapes in one constant table and finds them by name with a search from the top.
 * The default shape goes through the same search, so its size stands only in the table.
 */
#include "app/DevicePresets.h"

#include <array>

namespace app {
namespace {

// Sizes in points, each an exact ratio of its shape.
constexpr std::array<DevicePreset, 16> kPresets{{
    {"phone-4x3-portrait", 480, 640, "4:3"},
    {"phone-4x3-landscape", 640, 480, "4:3"},
    {"tablet-4x3-portrait", 768, 1024, "4:3"},
    {"tablet-4x3-landscape", 1024, 768, "4:3"},
    {"phone-3x2-portrait", 640, 960, "3:2"},
    {"phone-3x2-landscape", 960, 640, "3:2"},
    {"tablet-3x2-portrait", 800, 1200, "3:2"},
    {"tablet-3x2-landscape", 1200, 800, "3:2"},
    {"phone-16x9-portrait", 540, 960, "16:9"},
    {"phone-16x9-landscape", 960, 540, "16:9"},
    {"tablet-16x9-portrait", 720, 1280, "16:9"},
    {"tablet-16x9-landscape", 1280, 720, "16:9"},
    {"phone-2x1-portrait", 540, 1080, "2:1"},
    {"phone-2x1-landscape", 1080, 540, "2:1"},
    {"tablet-2x1-portrait", 800, 1600, "2:1"},
    {"tablet-2x1-landscape", 1600, 800, "2:1"},
}};

// Must be spelled as in kPresets: defaultDevicePreset dereferences the search's result without
// testing it.
constexpr const char* kDefaultPreset = "phone-16x9-landscape";

}  // namespace

std::span<const DevicePreset> devicePresets() { return kPresets; }

// The whole name must match, case included: "phone" or "Phone-4x3-portrait" finds nothing.
std::optional<DevicePreset> findDevicePreset(std::string_view name) {
  for (const DevicePreset& preset : kPresets) {
    if (name == preset.name) return preset;
  }
  return std::nullopt;
}

DevicePreset defaultDevicePreset() { return *findDevicePreset(kDefaultPreset); }

}  // namespace app
