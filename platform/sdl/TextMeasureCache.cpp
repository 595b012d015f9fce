/*
 * Remembers measured line sizes and line skips in two generations, so at most twice
 * generationSize_ entries stay without tracking when each was used. New entries go to newer_; when
 * it is full it replaces older_, whose entries are dropped. A hit in older_ moves back to newer_,
 * so what is still in use survives.
 */
#include "platform/sdl/TextMeasureCache.h"

#include <algorithm>

namespace sdl {
namespace {

// Neither a file path nor text handed to SDL_ttf holds a NUL.
constexpr char kSeparator = '\0';

// The separators keep fields apart: without them, path "a1" at size 2 and path "a" at size 12
// would share a key.
std::string lineKey(const std::string& fontPath, int pixels, std::string_view text) {
  std::string key;
  key.reserve(fontPath.size() + text.size() + 16);
  key.append(fontPath).push_back(kSeparator);
  key.append(std::to_string(pixels)).push_back(kSeparator);
  key.append(text);
  return key;
}

// No line key ends after its size: the text part (even empty) follows it.
std::string lineSkipKey(const std::string& fontPath, int pixels) {
  return fontPath + kSeparator + std::to_string(pixels);
}

}  // namespace

TextMeasureCache::TextMeasureCache(std::size_t generationSize) : generationSize_(std::max<std::size_t>(1, generationSize)) {}

std::optional<engine::Size> TextMeasureCache::findLine(const std::string& fontPath, int pixels,
                                                       std::string_view text) {
  return find(lineKey(fontPath, pixels, text));
}

void TextMeasureCache::keepLine(const std::string& fontPath, int pixels, std::string_view text, engine::Size size) {
  keep(lineKey(fontPath, pixels, text), size);
}

std::optional<float> TextMeasureCache::findLineSkip(const std::string& fontPath, int pixels) {
  const std::optional<engine::Size> found = find(lineSkipKey(fontPath, pixels));
  if (!found) return std::nullopt;
  return found->height;
}

void TextMeasureCache::keepLineSkip(const std::string& fontPath, int pixels, float skip) {
  keep(lineSkipKey(fontPath, pixels), engine::Size(0.0f, skip));
}

std::optional<engine::Size> TextMeasureCache::find(const std::string& key) {
  if (const auto hit = newer_.find(key); hit != newer_.end()) return hit->second;
  const auto old = older_.find(key);
  if (old == older_.end()) return std::nullopt;
  // Copied before the erase, which ends the entry's life.
  const engine::Size size = old->second;
  older_.erase(old);
  keep(key, size);
  return size;
}

void TextMeasureCache::keep(std::string key, engine::Size size) {
  if (newer_.size() >= generationSize_) {
    older_ = std::move(newer_);
    // A moved-from map has unspecified contents, so it is emptied explicitly.
    newer_ = {};
  }
  newer_.insert_or_assign(std::move(key), size);
}

}  // namespace sdl
