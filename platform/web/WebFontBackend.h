// The engine's FontBackend on the browser's canvas text: the game's own font
// files are loaded as web fonts by the page (one family per file, named by
// webFontFamily), then lines are measured and drawn by a 2D canvas.
#pragma once

#include "platform/engine/Backend.h"

#include <memory>
#include <string>

namespace web {

class WebFontBackend final : public engine::FontBackend {
 public:
  [[nodiscard]] std::optional<engine::Size> measureLine(const std::string& fontPath, float size,
                                                         const std::string& utf8) override;
  [[nodiscard]] std::optional<float> lineHeight(const std::string& fontPath, float size) override;
  [[nodiscard]] std::shared_ptr<const engine::Image> renderLine(const std::string& fontPath, float size,
                                                                const std::string& utf8) override;

  // The web font family the page gives a font file ("Lato-Bold.ttf" ->
  // "pyramid Lato-Bold"); empty for a name that is not a font file.
  [[nodiscard]] static std::string webFontFamily(const std::string& fontPath);
};

}  // namespace web
