/*
 * Keeps textures already stretched and tinted, in a list ordered by last use, with a hash index of
 * iterators into it and a running byte count. A lookup that hits moves its entry to the front; one
 * that misses makes the texture, trims the oldest entries for room and adds the new one in front.
 * List, index and count must change together. Entries are matched by the source's address and not
 * its pixels, so they must be forgotten when the source is destroyed or redrawn.
 */
#include "platform/sdl/PreparedQuadCache.h"

#include "platform/sdl/LinearStretch.h"
#include "platform/sdl/OpaqueInterior.h"

#include <algorithm>
#include <cstdint>
#include <functional>

namespace sdl {

namespace {

uint32_t packed(SDL_Color c) {
  return uint32_t{c.r} << 24 | uint32_t{c.g} << 16 | uint32_t{c.b} << 8 | uint32_t{c.a};
}

// Rounded value * factor / 255 (in 16 bits, so the loops below vectorise).
uint8_t modulate(uint8_t value, uint16_t factor) {
  // At most 255 * 255 + 128 = 65153, which fits 16 bits. Adding the high byte before the shift
  // turns the division by 256 into one by 255: 255 times 255 gives (65153 + 254) >> 8 = 255, so a
  // factor of 255 changes nothing.
  const auto product = static_cast<uint16_t>(value * factor + 128);
  return static_cast<uint8_t>((product + (product >> 8)) >> 8);
}

// Multiplies ARGB8888 pixels by the colour (alpha stays straight); true when
// every resulting pixel is opaque.
bool tint(SDL_Surface* surface, SDL_Color color) {
  const bool white = color.r == 255 && color.g == 255 && color.b == 255 && color.a == 255;
  // The bytes of a pixel in memory.
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
  const uint16_t factors[4] = {color.b, color.g, color.r, color.a};
  constexpr int kAlpha = 3;
#else
  const uint16_t factors[4] = {color.a, color.r, color.g, color.b};
  constexpr int kAlpha = 0;
#endif
  uint8_t alphas = 0xff;
  const int bytes = surface->w * 4;
  for (int y = 0; y < surface->h; ++y) {
    uint8_t* row = static_cast<uint8_t*>(surface->pixels) + y * surface->pitch;
    if (!white) {
      for (int i = 0; i < bytes; i += 4) {
        row[i] = modulate(row[i], factors[0]);
        row[i + 1] = modulate(row[i + 1], factors[1]);
        row[i + 2] = modulate(row[i + 2], factors[2]);
        row[i + 3] = modulate(row[i + 3], factors[3]);
      }
    }
    // The AND stays 0xff only while each alpha byte is 0xff. It runs after the tint, so a colour
    // with alpha below 255 makes the result count as not opaque.
    for (int i = kAlpha; i < bytes; i += 4) alphas &= row[i];
  }
  return alphas == 0xff;
}

// The locked pixels of a streaming texture as a surface; unlocked on destruction.
class LockedTexture {
 public:
  explicit LockedTexture(SDL_Texture* texture) : texture_(texture) {
    int width = 0;
    int height = 0;
    Uint32 format = 0;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_QueryTexture(texture, &format, nullptr, &width, &height) != 0 ||
        format != SDL_PIXELFORMAT_ARGB8888 || SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) {
      return;
    }
    // Set only once the lock has succeeded, so the destructor unlocks just what was locked; after
    // the early return surface() is null, which callers test.
    locked_ = true;
    surface_.reset(SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, pitch,
                                                      SDL_PIXELFORMAT_ARGB8888));
  }
  ~LockedTexture() {
    surface_.reset();
    if (locked_) SDL_UnlockTexture(texture_);
  }
  LockedTexture(const LockedTexture&) = delete;
  LockedTexture& operator=(const LockedTexture&) = delete;

  [[nodiscard]] SDL_Surface* surface() const { return surface_.get(); }

 private:
  SDL_Texture* texture_;
  bool locked_ = false;
  SurfacePtr surface_;
};

}  // namespace

bool PreparedQuadCache::Key::operator==(const Key& other) const {
  return source == other.source && sourceRect.x == other.sourceRect.x &&
         sourceRect.y == other.sourceRect.y && sourceRect.w == other.sourceRect.w &&
         sourceRect.h == other.sourceRect.h && width == other.width && height == other.height &&
         packed(color) == packed(other.color) && part.x == other.part.x && part.y == other.part.y &&
         part.w == other.part.w && part.h == other.part.h;
}

SDL_Rect PreparedQuadCache::Key::madePart() const {
  // An empty part and one spelled out as {0, 0, width, height} make the same picture but are
  // different keys, so a caller mixing the two would have it made twice.
  return SDL_RectEmpty(&part) ? SDL_Rect{0, 0, width, height} : part;
}

size_t PreparedQuadCache::KeyHash::operator()(const Key& key) const {
  size_t hash = std::hash<const void*>{}(key.source);
  for (const int field : {key.sourceRect.x, key.sourceRect.y, key.sourceRect.w, key.sourceRect.h, key.width,
                          key.height, static_cast<int>(packed(key.color)), key.part.x, key.part.y, key.part.w,
                          key.part.h}) {
    hash = hash * 1000003u ^ std::hash<int>{}(field);
  }
  return hash;
}

std::optional<PreparedQuadCache::Prepared> PreparedQuadCache::find(SDL_Renderer* renderer, const Key& key,
                                                                   const SourceRowsReader* rows) {
  if (const auto hit = index_.find(key); hit != index_.end()) {
    // Splicing moves the node without copying it, so the iterator held in index_ stays valid.
    entries_.splice(entries_.begin(), entries_, hit->second);
    hit->second->lastSize = frameSize_;
    return Prepared{hit->second->texture.get(), hit->second->opaque, hit->second->interior};
  }
  const SDL_Rect part = key.madePart();
  const size_t bytes = static_cast<size_t>(part.w) * static_cast<size_t>(part.h) * 4u;
  // With a budget of 0 no part gets past this, which is how the cache is turned off. Passing also
  // guarantees that budget_ - bytes below cannot wrap round.
  if (key.width <= 0 || key.height <= 0 || part.w <= 0 || part.h <= 0 || bytes > budget_) return std::nullopt;
  Entry entry{key, nullptr, false, {}, bytes, frameSize_};
  // Made before anything is trimmed, so a failure costs no existing entry; for that moment the
  // textures held can exceed the budget.
  if (!prepare(renderer, key, entry, rows)) return std::nullopt;
  trimTo(budget_ - bytes);
  entries_.push_front(std::move(entry));
  index_.emplace(key, entries_.begin());
  bytes_ += bytes;
  const Entry& made = entries_.front();
  return Prepared{made.texture.get(), made.opaque, made.interior};
}

bool PreparedQuadCache::stretchFromRows(const Key& key, const SourceRowsReader& rows, SDL_Surface& target) {
  const SDL_Rect made = key.madePart();
  if (rows.mostRows < 3 || !rows.read) return false;
  const auto rowsOf = [&](int top, int count) {
    return sourceRowsRead(key.sourceRect, key.height, SDL_Rect{made.x, top, made.w, count});
  };
  // Slices of the part, each reading at most mostRows source rows (a
  // target row reads two).
  const int guess = std::max(1, static_cast<int>(static_cast<int64_t>(rows.mostRows - 2) * key.height /
                                                 std::max(1, key.sourceRect.h)));
  // The guess turns the row limit into target rows: with 34 rows allowed and 400 source rows
  // shrunk to 200, it is 32 * 200 / 400 = 16. A slice that still needs too many source rows is
  // halved until they fit or one target row is left.
  for (int top = made.y; top < made.y + made.h;) {
    int count = std::min(guess, made.y + made.h - top);
    SourceRows read = rowsOf(top, count);
    while (count > 1 && read.bottom - read.top > rows.mostRows) read = rowsOf(top, count /= 2);
    const std::optional<SourceRowsView> view = rows.read(read.top, read.bottom);
    if (!view) return false;
    // A window onto the target's own pixels, so the stretch writes straight into it. top counts
    // destination rows: for a part starting at 100, top 116 is row 16 of the target.
    const SurfacePtr slice(SDL_CreateRGBSurfaceWithFormatFrom(static_cast<uint8_t*>(target.pixels) +
                                                                  static_cast<ptrdiff_t>(top - made.y) * target.pitch,
                                                              made.w, count, 32, target.pitch,
                                                              SDL_PIXELFORMAT_ARGB8888));
    if (!slice || !stretchLinearPart(*view, key.sourceRect, key.width, key.height, SDL_Rect{made.x, top, made.w, count},
                                     *slice)) {
      return false;
    }
    top += count;
  }
  return true;
}

bool PreparedQuadCache::prepare(SDL_Renderer* renderer, const Key& key, Entry& entry, const SourceRowsReader* rows) {
  const SDL_Rect made = key.madePart();
  entry.texture.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, made.w,
                                        made.h));
  if (!entry.texture) return false;
  const LockedTexture target(entry.texture.get());
  if (target.surface() == nullptr) return false;
  if (rows != nullptr) {
    // The part (or all) of SDL's stretch, made as stretchLinearPart does it.
    if (!stretchFromRows(key, *rows, *target.surface())) return false;
  } else {
    const LockedTexture source(key.source);
    if (source.surface() == nullptr) return false;
    // The same linear stretch SDL's software renderer does for a scaled copy
    // (or the part of it that is wanted).
    SDL_Rect sourceRect = key.sourceRect;
    const bool whole = made.w == key.width && made.h == key.height;
    if (whole ? SDL_SoftStretchLinear(source.surface(), &sourceRect, target.surface(), nullptr) != 0
              : !stretchLinearPart(*source.surface(), sourceRect, key.width, key.height, made, *target.surface())) {
      return false;
    }
  }
  // Has to precede the search for an interior, since tinting can lower alphas. A wholly opaque
  // result needs no interior and keeps the empty one.
  entry.opaque = tint(target.surface(), key.color);
  if (!entry.opaque) {
    const SDL_Surface* pixels = target.surface();
    entry.interior = opaqueInterior({static_cast<const uint32_t*>(pixels->pixels), pixels->pitch / 4, pixels->w, pixels->h});
  }
  SDL_SetTextureScaleMode(entry.texture.get(), SDL_ScaleModeNearest);
  return true;
}

void PreparedQuadCache::forget(SDL_Texture* source) {
  for (auto at = entries_.begin(); at != entries_.end();) {
    const auto next = std::next(at);
    if (at->key.source == source) erase(at);
    at = next;
  }
}

// Entries carry the count of the size they were last found at. Going A, B, A as counts 1, 2, 3,
// those stamped 1 match the remembered count and are kept, and those stamped 2 stay as the size
// just left; going from B to a third size instead drops those stamped 1.
void PreparedQuadCache::frameSizeChanged(int width, int height) {
  const FrameSize size{width, height};
  if (size == frame_) return;
  // An entry last found at the size before keeps its place: found again
  // when the frames go back to it.
  const uint64_t before = frameSize_;
  const FrameSize sizeBefore = frame_;
  ++frameSize_;
  for (auto at = entries_.begin(); at != entries_.end();) {
    const auto next = std::next(at);
    const bool atThisSize = size == frameBefore_ && at->lastSize == frameBeforeCount_;
    const bool atSizeBefore = at->lastSize == before;
    // Without the new stamp an entry not found again meanwhile would go at the next change, as
    // only one earlier count is remembered.
    if (atThisSize) at->lastSize = frameSize_;
    if (!atThisSize && !atSizeBefore) erase(at);
    at = next;
  }
  frameBefore_ = sizeBefore;
  frameBeforeCount_ = before;
  frame_ = size;
}

void PreparedQuadCache::clear() { trimTo(0); }

void PreparedQuadCache::setBudget(size_t bytes) {
  budget_ = bytes;
  trimTo(budget_);
}

void PreparedQuadCache::erase(Entries::iterator at) {
  bytes_ -= at->bytes;
  // The list node goes last, since its key is still needed to find the index entry; its texture
  // goes with it.
  index_.erase(at->key);
  entries_.erase(at);
}

void PreparedQuadCache::trimTo(size_t bytes) {
  while (bytes_ > bytes && !entries_.empty()) erase(std::prev(entries_.end()));
}

}  // namespace sdl
