/*
 * Keeps rendered lines in a list ordered by last use, with a hash index into it for lookup. find
 * moves a hit to the front, and keep evicts from the back until the new line fits the byte budget.
 */
#include "platform/sdl/RenderedLineCache.h"

namespace sdl {

RenderedLineCache::RenderedLineCache(std::size_t budgetBytes) : budget_(budgetBytes) {}

// The zero bytes keep the parts apart: without them font "a" at 12 with text "3" and at 1 with
// text "23" would both give "a123".
std::string RenderedLineCache::keyOf(const std::string& fontPath, int pixels, std::string_view text) {
  std::string key = fontPath;
  key += '\0';
  key += std::to_string(pixels);
  key += '\0';
  key += text;
  return key;
}

std::size_t RenderedLineCache::bytesOf(const Line& line) { return line.key.size() + line.image->rgba.size(); }

std::shared_ptr<const engine::Image> RenderedLineCache::find(const std::string& fontPath, int pixels,
                                                             std::string_view text) {
  const std::string key = keyOf(fontPath, pixels, text);
  const auto found = index_.find(key);
  if (found == index_.end()) return nullptr;
  // splice relinks the node without moving it, so the index's iterator and key view stay valid.
  lines_.splice(lines_.begin(), lines_, found->second);
  return found->second->image;
}

void RenderedLineCache::keep(const std::string& fontPath, int pixels, std::string_view text,
                             std::shared_ptr<const engine::Image> line) {
  if (!line) return;
  Line entry{keyOf(fontPath, pixels, text), std::move(line)};
  const std::size_t bytes = bytesOf(entry);
  if (bytes > budget_) return;
  if (const auto known = index_.find(entry.key); known != index_.end()) {
    bytes_ -= bytesOf(*known->second);
    lines_.erase(known->second);
    index_.erase(known);
  }
  while (!lines_.empty() && bytes_ + bytes > budget_) {
    const Line& oldest = lines_.back();
    bytes_ -= bytesOf(oldest);
    // The index entry goes first, as its key is a view into the node popped next.
    index_.erase(oldest.key);
    lines_.pop_back();
  }
  lines_.push_front(std::move(entry));
  // The view must come from the stored node, since entry has been moved from.
  index_.emplace(lines_.front().key, lines_.begin());
  bytes_ += bytes;
}

}  // namespace sdl
