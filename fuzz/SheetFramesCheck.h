// The sheet readers' shared invariant: a sheet the frame cache accepted was
// parsed, and every one of its frames lies inside its texture. Clears the
// caches for the next input.
#pragma once

#include "fuzz/FuzzSupport.h"

#include "platform/engine/SpriteFrameCache.h"
#include "platform/engine/SpriteSheetFile.h"
#include "platform/engine/TextureCache.h"

#include <optional>

namespace fuzzsupport {

inline void checkAddedSheetFrames(const char* sheetPath, const std::optional<engine::SpriteSheetFile>& parsed) {
  engine::SpriteFrameCache& cache = engine::SpriteFrameCache::instance();
  const bool added = cache.addSpriteFramesWithFile(sheetPath);
  FUZZ_CHECK(!added || parsed.has_value());
  if (added) {
    for (const auto& frame : parsed->frames) {
      const auto shown = cache.spriteFrameByName(frame.name);
      FUZZ_CHECK(shown != nullptr && shown->texture != nullptr);
      FUZZ_CHECK(shown->rect.origin.x >= 0 && shown->rect.origin.y >= 0);
      FUZZ_CHECK(shown->rect.origin.x + shown->rect.size.width <= shown->texture->width());
      FUZZ_CHECK(shown->rect.origin.y + shown->rect.size.height <= shown->texture->height());
    }
  }
  cache.removeSpriteFrames();
  engine::TextureCache::instance().removeAllTextures();
}

}  // namespace fuzzsupport
