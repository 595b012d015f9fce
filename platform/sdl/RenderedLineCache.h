// The lines of text SdlFontBackend rendered, by font file, whole pixel size
// and text, so a label drawn again at a size it had before (a window resized
// back and forth, a label whose text comes back) costs no font work: each
// rendering loads, hints and blends every glyph again.
//
// Bounded in bytes; the least recently used lines go first.
#pragma once

#include "platform/engine/Backend.h"

#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace sdl {

class RenderedLineCache {
 public:
  static constexpr std::size_t kDefaultBudgetBytes = std::size_t{2} * 1024 * 1024;

  explicit RenderedLineCache(std::size_t budgetBytes = kDefaultBudgetBytes);

  // The line rendered before (shared, still valid once the cache drops it),
  // moved to the front; null when unknown.
  [[nodiscard]] std::shared_ptr<const engine::Image> find(const std::string& fontPath, int pixels,
                                                          std::string_view text);
  // Kept unless larger than the whole budget.
  void keep(const std::string& fontPath, int pixels, std::string_view text, std::shared_ptr<const engine::Image> line);

  [[nodiscard]] std::size_t size() const { return lines_.size(); }
  [[nodiscard]] std::size_t bytes() const { return bytes_; }

 private:
  struct Line {
    std::string key;
    std::shared_ptr<const engine::Image> image;
  };
  using Lines = std::list<Line>;  // most recently used first

  [[nodiscard]] static std::string keyOf(const std::string& fontPath, int pixels, std::string_view text);
  [[nodiscard]] static std::size_t bytesOf(const Line& line);

  std::size_t budget_;
  std::size_t bytes_ = 0;
  Lines lines_;
  std::unordered_map<std::string_view, Lines::iterator> index_;  // views of the lines' own keys
};

}  // namespace sdl
