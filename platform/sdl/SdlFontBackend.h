// The engine's FontBackend over SDL_ttf. Each file is read once (whole, into
// memory, where FreeType takes its glyphs from) and kept open for the
// backend's life, set to the size each call asks for (a face
// and its shaping tables for every size would cost far more memory than
// switching). Measuring asks SDL_ttf for the size only, once for each font,
// size and text (TextMeasureCache); rendering gives white, anti-aliased text
// on transparent pixels, kept for the next time the same line is drawn at the
// same size (RenderedLineCache).
//
// Sizes are in pixels and rounded to the nearest whole pixel (at least 1):
// SDL_ttf opens whole sizes, and rounding keeps a shrinking label from
// opening a new font for every fraction it tries. A size that is not a
// positive number fails like a missing file.
#pragma once

#include "platform/engine/Backend.h"
#include "platform/sdl/RenderedLineCache.h"
#include "platform/sdl/SdlHandles.h"
#include "platform/sdl/SdlRuntime.h"
#include "platform/sdl/TextMeasureCache.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sdl {

class SdlFontBackend final : public engine::FontBackend {
 public:
  SdlFontBackend();
  ~SdlFontBackend() override;
  SdlFontBackend(const SdlFontBackend&) = delete;
  SdlFontBackend& operator=(const SdlFontBackend&) = delete;

  // Width of the text and height of the font's line box, in pixels.
  [[nodiscard]] std::optional<engine::Size> measureLine(const std::string& fontPath, float size,
                                                         const std::string& utf8) override;
  // Distance between two baselines the font recommends.
  [[nodiscard]] std::optional<float> lineHeight(const std::string& fontPath, float size) override;
  // Empty text gives an empty image, like a missing font.
  [[nodiscard]] std::shared_ptr<const engine::Image> renderLine(const std::string& fontPath, float size,
                                                                const std::string& utf8) override;

  // The whole pixel size a requested size uses; nullopt when it is not usable.
  [[nodiscard]] static std::optional<int> pixelSizeFor(float size);

  [[nodiscard]] int openFontCount() const { return static_cast<int>(fonts_.size()); }
  // Lines SDL_ttf rendered (those answered from the cache are not counted).
  [[nodiscard]] long renderCount() const { return renderCount_; }
  // Measurements SDL_ttf made (those answered from the cache are not counted).
  [[nodiscard]] long fontMeasureCount() const { return fontMeasureCount_; }

 private:
  [[nodiscard]] TTF_Font* font(const std::string& fontPath, float size);

  SdlRuntime runtime_;  // first: fonts close before SDL_ttf shuts down
  struct OpenFont {
    std::vector<uint8_t> file;  // the font's bytes (empty: streamed from disk); outlives font
    FontPtr font;
    int pixelSize = 0;  // set now
  };
  std::map<std::string, OpenFont> fonts_;
  TextMeasureCache measured_;
  RenderedLineCache rendered_;
  long renderCount_ = 0;
  long fontMeasureCount_ = 0;
};

}  // namespace sdl
