/*
 * Keeps a stack of loaded sheets and, beside it, an index from frame name to the frame now seen.
 * Adding a sheet parses it, takes its texture from TextureCache and checks the rectangles; only
 * then is it pushed and its names written over the index. Removing one repairs just the index
 * entries it supplied. Lookups by name read the index alone, so a change to the stack must be
 * followed by one to the index.
 */
#include "platform/engine/SpriteFrameCache.h"

#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/SpriteSheetFile.h"
#include "platform/engine/TextureCache.h"

#include <cstdint>
#include <filesystem>

namespace engine {
namespace {

// The texture is found beside the sheet, not in the working directory: /game/ui/menu.plist with
// ./menu.png gives /game/ui/menu.png.
std::string texturePathFor(const std::string& plistPath, const std::string& texture) {
  const std::filesystem::path folder = std::filesystem::absolute(std::filesystem::path(plistPath)).parent_path();
  return (folder / texture).lexically_normal().string();
}

// Summed in 64 bits because x and width are ints read from the file and their sum could overflow.
// Touching the edge is allowed: x 96 with width 32 fits a texture 128 wide, x 97 does not.
bool fitsInTexture(const SpriteSheetFile::Frame& frame, const Texture& texture) {
  return frame.x >= 0 && frame.y >= 0 && int64_t{frame.x} + frame.width <= texture.width() &&
         int64_t{frame.y} + frame.height <= texture.height();
}

std::shared_ptr<SpriteFrame> makeFrame(const SpriteSheetFile::Frame& description, std::shared_ptr<Texture> texture) {
  auto frame = std::make_shared<SpriteFrame>();
  frame->name = description.name;
  frame->texture = std::move(texture);
  frame->rect = Rect(static_cast<float>(description.x), static_cast<float>(description.y),
                     static_cast<float>(description.width), static_cast<float>(description.height));
  frame->rotated = description.rotated;
  frame->originalSize = Size(static_cast<float>(description.sourceWidth), static_cast<float>(description.sourceHeight));
  frame->offset = description.offset;
  return frame;
}

}  // namespace

SpriteFrameCache& SpriteFrameCache::instance() {
  static SpriteFrameCache cache;
  return cache;
}

std::vector<SpriteFrameCache::Sheet>::const_iterator SpriteFrameCache::findSheet(const std::string& plist) const {
  const std::string fullPath = FileUtils::instance().fullPathForFilename(plist);
  for (auto sheet = sheets_.begin(); sheet != sheets_.end(); ++sheet) {
    // A name that does not resolve gives an empty fullPath, which is kept out of the comparison.
    // The sheet can still be matched by its stored name or path.
    if (sheet->name == plist || sheet->fullPath == plist || (!fullPath.empty() && sheet->fullPath == fullPath)) {
      return sheet;
    }
  }
  return sheets_.end();
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
  const std::string fullPath = FileUtils::instance().fullPathForFilename(plist);
  if (fullPath.empty()) {
    log("sprite frames: sheet %s not found", plist.c_str());
    return false;
  }
  if (auto loaded = findSheet(plist); loaded != sheets_.end()) {
    // Move it on top so its frames are the ones seen.
    Sheet sheet = *loaded;
    // Erasing invalidates the iterator, hence the copy. It shares the same frame objects, so
    // frames already handed out remain the cached ones.
    sheets_.erase(loaded);
    sheets_.push_back(std::move(sheet));
    showFramesOf(sheets_.back());
    return true;
  }
  std::optional<Sheet> sheet = readSheet(plist, fullPath);
  if (!sheet) return false;
  sheets_.push_back(std::move(*sheet));
  showFramesOf(sheets_.back());
  return true;
}

std::optional<SpriteFrameCache::Sheet> SpriteFrameCache::readSheet(const std::string& plist,
                                                                   const std::string& fullPath) const {
  const auto refuse = [&](const std::string& reason) -> std::optional<Sheet> {
    log("sprite frames: sheet %s refused: %s", fullPath.c_str(), reason.c_str());
    return std::nullopt;
  };
  const auto text = FileUtils::instance().stringFromFile(fullPath);
  if (!text) return refuse("cannot be read");
  std::string reason;
  const auto description = SpriteSheetFile::parse(*text, reason);
  if (!description) return refuse(reason);

  TextureCache& textures = TextureCache::instance();
  const std::string texturePath = texturePathFor(fullPath, description->texture);
  // Must be asked before addImage, which puts the texture in the cache. A refused sheet takes out
  // only a texture that it brought in itself.
  const bool textureWasCached = textures.textureForKey(texturePath) != nullptr;
  std::shared_ptr<Texture> texture = textures.addImage(texturePath);
  if (!texture) return refuse("its texture " + description->texture + " could not be loaded");
  // Its pixels are decoded once a sprite takes one of its frames (or a draw
  // needs them): a sheet loaded ahead of a menu that is never opened costs
  // no memory.
  const auto dropTexture = [&] {
    if (!textureWasCached) textures.removeTextureForKey(texturePath);
  };

  Sheet sheet{plist, fullPath, texture.get(), {}};
  for (const auto& frame : description->frames) {
    if (!fitsInTexture(frame, *texture)) {
      dropTexture();
      return refuse("frame " + frame.name + " lies outside the " + std::to_string(texture->width()) + "x" +
                    std::to_string(texture->height()) + " texture");
    }
    sheet.frames.emplace(frame.name, makeFrame(frame, texture));
  }
  return sheet;
}

void SpriteFrameCache::showFramesOf(const Sheet& sheet) {
  for (const auto& [name, frame] : sheet.frames) frames_[name] = Entry{frame, sheet.fullPath};
}

// The frame of the topmost sheet that has it, or none.
void SpriteFrameCache::uncoverFrame(const std::string& name) {
  // Searches from the last loaded sheet down, so the caller must have taken the removed sheet out
  // already. With a frame coin in sheets A and then B, dropping B shows A's coin; dropping A as
  // well erases the name.
  for (auto sheet = sheets_.rbegin(); sheet != sheets_.rend(); ++sheet) {
    if (const auto found = sheet->frames.find(name); found != sheet->frames.end()) {
      frames_[name] = Entry{found->second, sheet->fullPath};
      return;
    }
  }
  frames_.erase(name);
}

std::shared_ptr<SpriteFrame> SpriteFrameCache::spriteFrameByName(const std::string& name) const {
  const auto found = frames_.find(name);
  return found == frames_.end() ? nullptr : found->second.frame;
}

std::optional<std::string> SpriteFrameCache::sheetOfFrame(const std::string& name) const {
  const auto found = frames_.find(name);
  if (found == frames_.end()) return std::nullopt;
  return found->second.sheetPath;
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
  const auto found = findSheet(plist);
  if (found == sheets_.end()) return;
  // The loop needs the names and the path after the stored sheet is destroyed.
  const Sheet removed = *found;
  sheets_.erase(found);
  for (const auto& [name, frame] : removed.frames) {
    const auto shown = frames_.find(name);
    // A name shown from another sheet is left alone: this sheet's frame was already covered there.
    if (shown != frames_.end() && shown->second.sheetPath == removed.fullPath) uncoverFrame(name);
  }
}

void SpriteFrameCache::removeSpriteFrames() {
  sheets_.clear();
  frames_.clear();
}

long SpriteFrameCache::unusedFrameReferences(const Texture& texture) const {
  long references = 0;
  for (const Sheet& sheet : sheets_) {
    if (sheet.texture != &texture) continue;
    for (const auto& [name, frame] : sheet.frames) {
      // The sheet holds each frame, and the name's entry the frame shown.
      const auto shown = frames_.find(name);
      // A frame that is seen is held twice by the cache, a covered one once. A seen frame with a
      // count of 2 is therefore unused, while one that a sprite also holds has 3 and is not
      // counted.
      const long cached = shown != frames_.end() && shown->second.frame == frame ? 2 : 1;
      if (frame.use_count() == cached) ++references;
    }
  }
  return references;
}

bool SpriteFrameCache::holdsOnly(const Texture& texture, long references) const {
  // Each frame holds one reference: more than the frames hold cannot all be unused frames'.
  long frames = 0;
  for (const Sheet& sheet : sheets_) {
    if (sheet.texture == &texture) frames += static_cast<long>(sheet.frames.size());
  }
  // The cheap bound comes first and saves the lookup of every frame. With 10 frames, 11 references
  // fail at once; 10 references with one frame in use get past the bound but fail against 9
  // unused. Zero references pass, even for a texture of no sheet.
  return references <= frames && references <= unusedFrameReferences(texture);
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
  return findSheet(plist) != sheets_.end();
}

}  // namespace engine
