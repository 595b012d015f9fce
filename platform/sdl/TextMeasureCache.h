// The sizes SdlFontBackend measured, by font file, whole pixel size and text.
// Laying a label out again at a size it had before (a window resized back and
// forth, a font fitted by trying sizes) then costs no font work: switching
// SDL_ttf's one face per file to another size drops its glyph cache, so each
// measurement at a new size would load and hint every glyph again.
//
// Bounded by two generations: when the newer fills, the older is dropped and
// the newer takes its place; a hit in the older moves the entry forward.
#pragma once

#include "platform/engine/Geometry.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace sdl {

class TextMeasureCache {
 public:
  static constexpr std::size_t kDefaultGenerationSize = 4096;

  explicit TextMeasureCache(std::size_t generationSize = kDefaultGenerationSize);

  // A line's size in pixels.
  [[nodiscard]] std::optional<engine::Size> findLine(const std::string& fontPath, int pixels,
                                                     std::string_view text);
  void keepLine(const std::string& fontPath, int pixels, std::string_view text, engine::Size size);
  // The font's line spacing in pixels.
  [[nodiscard]] std::optional<float> findLineSkip(const std::string& fontPath, int pixels);
  void keepLineSkip(const std::string& fontPath, int pixels, float skip);

  // Entries held in both generations.
  [[nodiscard]] std::size_t size() const { return newer_.size() + older_.size(); }

 private:
  [[nodiscard]] std::optional<engine::Size> find(const std::string& key);
  void keep(std::string key, engine::Size size);

  std::size_t generationSize_;
  std::unordered_map<std::string, engine::Size> newer_;
  std::unordered_map<std::string, engine::Size> older_;
};

}  // namespace sdl
