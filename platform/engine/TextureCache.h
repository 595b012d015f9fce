// Textures shared by every sprite: each image file is loaded once through the
// RenderBackend and kept under its full path until removed. Also holds the
// default pixel format setting. Main thread only.
//
// NOTE: textures belong to the backend that made them. Remove them all (and
// the sprite frames holding them) before that backend goes away; switching to
// another backend drops the cache by itself.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/engine/Backend.h"
#include "platform/engine/PixelFormat.h"

namespace engine {

class TextureCache {
 public:
  static TextureCache& instance();

  // The Director/Application sets it. Another backend (or null) drops every
  // cached texture; with null nothing can be loaded.
  void setRenderBackend(std::shared_ptr<RenderBackend> backend);
  [[nodiscard]] const std::shared_ptr<RenderBackend>& renderBackend() const { return backend_; }

  // Path or name resolved by FileUtils; null and one log line naming it when
  // missing or not an image.
  std::shared_ptr<Texture> addImage(const std::string& path);
  // A texture made from pixels in memory, cached under key (which is not a file).
  std::shared_ptr<Texture> addImage(const Image& image, const std::string& key);
  // The cached texture under a full path, a resolvable name or an image key; null when not cached.
  [[nodiscard]] std::shared_ptr<Texture> textureForKey(const std::string& key) const;

  // key: as addImage was given it, or the full path.
  void removeTextureForKey(const std::string& key);
  void removeTexture(const std::shared_ptr<Texture>& texture);
  // Drops every texture nobody else holds.
  void removeUnusedTextures();
  void removeAllTextures();
  // Lets go of the pixels of every texture nothing shows: held by none but
  // this cache and other caches (the sprite frames of loaded sheets), which
  // heldByOtherCaches(texture, references) says of the references besides
  // this cache's. A draw brings them back. The count of textures that let go.
  int releaseUnusedPixels(const std::function<bool(const Texture&, long references)>& heldByOtherCaches);
  // Every texture trims its pixels (Texture::trimPixels); the count that did.
  int trimPixels();
  [[nodiscard]] size_t textureCount() const { return textures_.size(); }
  // Bytes of the pixels the cached textures hold now (4 a pixel; trimmed
  // ones count whole): what shown sheets and images cost.
  [[nodiscard]] size_t pixelBytesHeld() const;
  // Textures whose pixels a worker is decoding now.
  [[nodiscard]] size_t decodingCount() const;

  // Format asked of new textures; RGBA8888 at start.
  void setDefaultPixelFormat(PixelFormat format) { defaultPixelFormat_ = format; }
  [[nodiscard]] PixelFormat defaultPixelFormat() const { return defaultPixelFormat_; }

  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

 private:
  TextureCache() = default;
  [[nodiscard]] std::map<std::string, std::shared_ptr<Texture>>::const_iterator findKey(const std::string& key) const;

  std::shared_ptr<RenderBackend> backend_;
  std::map<std::string, std::shared_ptr<Texture>> textures_;
  PixelFormat defaultPixelFormat_ = PixelFormat::RGBA8888;
};

}  // namespace engine
