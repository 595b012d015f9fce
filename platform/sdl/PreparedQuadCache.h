// Software rendering only: SDL's software renderer scales, tints and blends a
// textured rectangle slowly. This keeps, per (texture, source rectangle,
// destination size, colour, part), a texture already scaled and tinted, so
// the rectangle is drawn by a plain unscaled copy. The part is all of the
// destination but for images hanging over the frame on both sides (a
// backdrop larger than the window): then only the part within it is made. Least recently used entries go
// once the byte budget is exceeded; a source texture's entries go with it.
#pragma once

#include "platform/sdl/LinearStretch.h"
#include "platform/sdl/SdlHandles.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <optional>
#include <unordered_map>

namespace sdl {

class PreparedQuadCache {
 public:
  static constexpr size_t kDefaultBudgetBytes = size_t{64} * 1024 * 1024;

  struct Key {
    SDL_Texture* source = nullptr;
    SDL_Rect sourceRect{};
    int width = 0;  // destination size in pixels
    int height = 0;
    SDL_Color color{};
    SDL_Rect part{};  // of the destination, the prepared texture's size; empty: all of it
    [[nodiscard]] bool operator==(const Key& other) const;
    // The part made, in destination pixels.
    [[nodiscard]] SDL_Rect madePart() const;
  };

  // A prepared texture (owned by the cache), whether all its pixels are
  // opaque, and a rectangle of it that is (empty when none is worth copying
  // apart: see OpaqueInterior.h).
  struct Prepared {
    SDL_Texture* texture = nullptr;
    bool opaque = false;
    SDL_Rect interior{};
  };

  // Where a copy is made from when the source texture's pixels are not at
  // hand (given back, kept packed): views of its rows top..bottom - 1 (at
  // most mostRows of them), none when they cannot be had.
  struct SourceRowsReader {
    int mostRows = 0;
    std::function<std::optional<SourceRowsView>(int top, int bottom)> read;
  };

  PreparedQuadCache() = default;
  PreparedQuadCache(const PreparedQuadCache&) = delete;
  PreparedQuadCache& operator=(const PreparedQuadCache&) = delete;

  // The entry for key, made on a miss; empty when it cannot be made or would
  // not fit the budget (draw uncached then). Needs a streaming source
  // texture, or a reader of its rows (then the texture's pixels are not read).
  [[nodiscard]] std::optional<Prepared> find(SDL_Renderer* renderer, const Key& key,
                                             const SourceRowsReader* rows = nullptr);
  // Whether find(key) would hit, without touching the order of use.
  [[nodiscard]] bool contains(const Key& key) const { return index_.contains(key); }
  // Drops every entry made from source.
  void forget(SDL_Texture* source);
  // The frames take another size: entries last drawn at neither this size
  // nor the one before go (a window resized back and forth keeps what both
  // sizes draw, even what a frame that starts from its size's last picture
  // draws no more; one dragged through many sizes keeps two sizes' worth).
  void frameSizeChanged(int width, int height);
  void clear();
  // Zero turns the cache off.
  void setBudget(size_t bytes);

  [[nodiscard]] size_t budget() const { return budget_; }
  [[nodiscard]] size_t size() const { return entries_.size(); }
  [[nodiscard]] size_t bytes() const { return bytes_; }

 private:
  struct KeyHash {
    size_t operator()(const Key& key) const;
  };
  struct Entry {
    Key key;
    TexturePtr texture;
    bool opaque = false;
    SDL_Rect interior{};
    size_t bytes = 0;
    uint64_t lastSize = 0;  // frameSize_ when last found
  };
  struct FrameSize {
    int width = 0;
    int height = 0;
    bool operator==(const FrameSize&) const = default;
  };
  using Entries = std::list<Entry>;  // most recently used first

  [[nodiscard]] static bool prepare(SDL_Renderer* renderer, const Key& key, Entry& entry,
                                    const SourceRowsReader* rows);
  // The stretch of key's part into target, a few rows at a time from rows.
  [[nodiscard]] static bool stretchFromRows(const Key& key, const SourceRowsReader& rows, SDL_Surface& target);
  void erase(Entries::iterator at);
  void trimTo(size_t bytes);

  Entries entries_;
  std::unordered_map<Key, Entries::iterator, KeyHash> index_;
  size_t budget_ = kDefaultBudgetBytes;
  size_t bytes_ = 0;
  uint64_t frameSize_ = 0;  // counts the changes of frame size
  // The frame sizes frameSize_ and frameSize_ - 1 stand for.
  FrameSize frame_;
  FrameSize frameBefore_;
  uint64_t frameBeforeCount_ = 0;  // frameSize_ when the frames last had frameBefore_
};

}  // namespace sdl
