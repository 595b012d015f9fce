/*
 * Measures and renders lines of text with SDL_ttf. A request is first turned into a whole pixel
 * size, then looked up in the cache for its kind of result, and only on a miss does font() open
 * the file or switch an open font to that size. Failures are not stored, so they are tried again.
 * Since a path has one font object whose size changes, a pointer from font() has the requested
 * size only until the next call for that path.
 */
#include "platform/sdl/SdlFontBackend.h"

#include "platform/sdl/SdlImage.h"

#include "platform/engine/FileUtils.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

namespace sdl {

namespace {

// Far beyond any label; keeps FreeType away from absurd glyph bitmaps.
constexpr float kLargestSize = 2048.0f;
// Font files up to this size are read whole: FreeType then takes each glyph
// from memory, not through a seek and a read (a fifth of the time a label's
// measuring takes); larger ones are streamed from the disk.
constexpr uintmax_t kLargestFontInMemory = uintmax_t{16} << 20;

// The whole file, or nothing when it is larger than kLargestFontInMemory or unreadable.
std::vector<uint8_t> fontBytes(const std::string& fontPath) {
  // With an error_code, file_size reports a missing file instead of throwing. The empty result
  // sends openFont to the path itself, where a missing file shows up as a null font.
  std::error_code error;
  const uintmax_t size = std::filesystem::file_size(fontPath, error);
  if (error || size == 0 || size > kLargestFontInMemory) return {};
  return engine::FileUtils::instance().dataFromFile(fontPath).value_or(std::vector<uint8_t>{});
}

TTF_Font* openFont(const std::string& fontPath, const std::vector<uint8_t>& bytes, int pixels) {
  if (bytes.empty()) return TTF_OpenFont(fontPath.c_str(), pixels);
  // SDL reads from these bytes without copying them, so they must outlive the font. The cast to
  // int fits because fontBytes returns at most 16 MiB.
  SDL_RWops* memory = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  // The 1 hands the stream over to SDL_ttf, which closes it with the font, or at once if opening
  // fails.
  return memory == nullptr ? nullptr : TTF_OpenFontRW(memory, 1, pixels);
}

}  // namespace

SdlFontBackend::SdlFontBackend() = default;

SdlFontBackend::~SdlFontBackend() = default;

std::optional<int> SdlFontBackend::pixelSizeFor(float size) {
  // NaN would pass both comparisons, so isfinite has to catch it. Of the sizes let through, 12.5
  // becomes 13, and 0.3 rounds to 0 and is raised to 1.
  if (!std::isfinite(size) || size <= 0.0f || size > kLargestSize) return std::nullopt;
  return std::max(1, static_cast<int>(std::lround(size)));
}

TTF_Font* SdlFontBackend::font(const std::string& fontPath, float size) {
  const auto pixels = pixelSizeFor(size);
  if (!pixels || fontPath.empty() || !runtime_.ready()) return nullptr;
  if (auto found = fonts_.find(fontPath); found != fonts_.end()) {
    OpenFont& open = found->second;
    if (open.pixelSize != *pixels) {
      // On failure pixelSize keeps its old value, so the next call for this size tries the switch
      // again.
      if (TTF_SetFontSize(open.font.get(), *pixels) != 0) return nullptr;
      open.pixelSize = *pixels;
    }
    return open.font.get();
  }
  // Not cached on failure: a file that appears later is picked up.
  std::vector<uint8_t> bytes = fontBytes(fontPath);
  FontPtr opened(openFont(fontPath, bytes, *pixels));
  if (!opened) return nullptr;
  TTF_Font* raw = opened.get();
  // Moving the vector hands over its buffer at the same address, so the open font's pointer into
  // it stays valid inside the map.
  fonts_.emplace(fontPath, OpenFont{std::move(bytes), std::move(opened), *pixels});
  return raw;
}

std::optional<engine::Size> SdlFontBackend::measureLine(const std::string& fontPath, float size,
                                                        const std::string& utf8) {
  const auto pixels = pixelSizeFor(size);
  if (!pixels) return std::nullopt;
  // Looked up by whole pixels, so 11.9 and 12.2 share the entry for 12, and a hit neither opens
  // the file nor changes the font's size.
  if (const auto known = measured_.findLine(fontPath, *pixels, utf8)) return known;
  TTF_Font* ttf = font(fontPath, size);
  if (ttf == nullptr) return std::nullopt;
  int width = 0;
  int height = 0;
  ++fontMeasureCount_;
  if (TTF_SizeUTF8(ttf, utf8.c_str(), &width, &height) != 0) return std::nullopt;
  const engine::Size measured(static_cast<float>(width), static_cast<float>(height));
  measured_.keepLine(fontPath, *pixels, utf8, measured);
  return measured;
}

std::optional<float> SdlFontBackend::lineHeight(const std::string& fontPath, float size) {
  const auto pixels = pixelSizeFor(size);
  if (!pixels) return std::nullopt;
  if (const auto known = measured_.findLineSkip(fontPath, *pixels)) return known;
  TTF_Font* ttf = font(fontPath, size);
  if (ttf == nullptr) return std::nullopt;
  ++fontMeasureCount_;
  const auto skip = static_cast<float>(TTF_FontLineSkip(ttf));
  measured_.keepLineSkip(fontPath, *pixels, skip);
  return skip;
}

std::shared_ptr<const engine::Image> SdlFontBackend::renderLine(const std::string& fontPath, float size,
                                                                const std::string& utf8) {
  const auto nothing = [] { return std::make_shared<const engine::Image>(); };
  const auto pixels = pixelSizeFor(size);
  if (!pixels || utf8.empty()) return nothing();
  if (auto known = rendered_.find(fontPath, *pixels, utf8)) return known;
  TTF_Font* ttf = font(fontPath, size);
  if (ttf == nullptr) return nothing();
  ++renderCount_;
  SurfacePtr text(TTF_RenderUTF8_Blended(ttf, utf8.c_str(), SDL_Color{255, 255, 255, 255}));
  if (!text) return nothing();
  auto line = std::make_shared<const engine::Image>(imageFromSurface(text.get()).value_or(engine::Image{}));
  // A failed conversion leaves an empty image of width 0; it is returned but not kept, so the line
  // can be rendered again later.
  if (line->width > 0) rendered_.keep(fontPath, *pixels, utf8, line);
  return line;
}

}  // namespace sdl
