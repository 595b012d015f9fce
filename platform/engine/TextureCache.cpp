/*
 * Keeps shared textures in one map: files under their resolved full path, images from memory under
 * the caller's key. Both forms of addImage look there before asking the backend and store only
 * successes, so a failed load is tried again on the next call. The clean-up methods judge use by
 * shared_ptr counts, in which the map itself accounts for one.
 */
#include "platform/engine/TextureCache.h"

#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"

#include <algorithm>

namespace engine {

TextureCache& TextureCache::instance() {
  static TextureCache cache;
  return cache;
}

void TextureCache::setRenderBackend(std::shared_ptr<RenderBackend> backend) {
  // The old textures are let go while backend_ still holds the backend that made them. Setting the
  // same backend again keeps the cache.
  if (backend != backend_) textures_.clear();
  backend_ = std::move(backend);
}

std::shared_ptr<Texture> TextureCache::addImage(const std::string& path) {
  const std::string fullPath = FileUtils::instance().fullPathForFilename(path);
  if (fullPath.empty()) {
    log("texture cache: image %s not found", path.c_str());
    return nullptr;
  }
  if (const auto cached = textures_.find(fullPath); cached != textures_.end()) return cached->second;
  if (!backend_) {
    log("texture cache: no renderer to load %s", fullPath.c_str());
    return nullptr;
  }
  std::shared_ptr<Texture> texture = backend_->loadTexture(fullPath);
  if (!texture) {
    log("texture cache: %s is not a readable image", fullPath.c_str());
    return nullptr;
  }
  textures_.emplace(fullPath, texture);
  return texture;
}

std::shared_ptr<Texture> TextureCache::addImage(const Image& image, const std::string& key) {
  // A key already in the map wins: the pixels of the new image are then ignored.
  if (const auto cached = textures_.find(key); cached != textures_.end()) return cached->second;
  if (!backend_) {
    log("texture cache: no renderer to make the texture %s", key.c_str());
    return nullptr;
  }
  std::shared_ptr<Texture> texture = backend_->createTexture(image);
  if (!texture) {
    log("texture cache: the renderer refused the %dx%d texture %s", image.width, image.height, key.c_str());
    return nullptr;
  }
  textures_.emplace(key, texture);
  return texture;
}

std::map<std::string, std::shared_ptr<Texture>>::const_iterator TextureCache::findKey(const std::string& key) const {
  // The key is tried as given first, because an image key names no file to resolve.
  if (const auto exact = textures_.find(key); exact != textures_.end()) return exact;
  const std::string fullPath = FileUtils::instance().fullPathForFilename(key);
  return fullPath.empty() ? textures_.end() : textures_.find(fullPath);
}

std::shared_ptr<Texture> TextureCache::textureForKey(const std::string& key) const {
  const auto found = findKey(key);
  return found == textures_.end() ? nullptr : found->second;
}

void TextureCache::removeTextureForKey(const std::string& key) {
  if (const auto found = findKey(key); found != textures_.end()) textures_.erase(found);
}

void TextureCache::removeTexture(const std::shared_ptr<Texture>& texture) {
  std::erase_if(textures_, [&](const auto& entry) { return entry.second == texture; });
}

void TextureCache::removeUnusedTextures() {
  // A count of 1 is the map's own reference. Each frame of a loaded sheet adds another, so such
  // textures stay.
  std::erase_if(textures_, [](const auto& entry) { return entry.second.use_count() == 1; });
}

void TextureCache::removeAllTextures() { textures_.clear(); }

int TextureCache::releaseUnusedPixels(const std::function<bool(const Texture&, long references)>& heldByOtherCaches) {
  int released = 0;
  for (const auto& entry : textures_) {
    // Taking off one leaves out the map's reference: a use count of 4 is passed on as 3. Textures
    // without pixels are skipped before the callback is run.
    if (!entry.second->holdsPixels() || !heldByOtherCaches(*entry.second, entry.second.use_count() - 1)) continue;
    if (entry.second->releasePixels()) ++released;
  }
  return released;
}

size_t TextureCache::pixelBytesHeld() const {
  size_t bytes = 0;
  for (const auto& entry : textures_) {
    if (!entry.second->holdsPixels()) continue;
    // The casts come before the product, so it is not made in int: 1024 by 512 counts as 2097152
    // bytes.
    bytes += static_cast<size_t>(entry.second->width()) * static_cast<size_t>(entry.second->height()) * 4u;
  }
  return bytes;
}

size_t TextureCache::decodingCount() const {
  return static_cast<size_t>(
      std::count_if(textures_.begin(), textures_.end(), [](const auto& entry) { return entry.second->isDecoding(); }));
}

int TextureCache::trimPixels() {
  int trimmed = 0;
  for (const auto& entry : textures_) {
    if (entry.second->trimPixels()) ++trimmed;
  }
  return trimmed;
}

}  // namespace engine
