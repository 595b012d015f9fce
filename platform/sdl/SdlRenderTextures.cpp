// Textures and read-back of SdlRenderBackend.
#include "platform/sdl/SdlImage.h"
#include "platform/sdl/SdlRenderBackend.h"
#include "platform/sdl/SdlRenderContext.h"

#include <SDL_image.h>

#include <vector>

namespace sdl {

std::shared_ptr<engine::Texture> SdlRenderBackend::textureFromArgb(const void* pixels, int pitch,
                                                                   int width, int height) {
  if (width <= 0 || height <= 0 || width > maxTextureSize() || height > maxTextureSize()) return nullptr;
  // Streaming on the software renderer: prepared quads read the pixels back.
  const int access = software_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC;
  SDL_Texture* texture = SDL_CreateTexture(sdlRenderer(), SDL_PIXELFORMAT_ARGB8888, access, width, height);
  if (texture == nullptr) return nullptr;
  auto result = std::make_shared<SdlTexture>(context_, texture, width, height);
  if (SDL_UpdateTexture(texture, nullptr, pixels, pitch) != 0) return nullptr;
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  return result;
}

std::shared_ptr<engine::Texture> SdlRenderBackend::loadTexture(const std::string& fullPath) {
  if (fullPath.empty()) return nullptr;
  SurfacePtr loaded(IMG_Load(fullPath.c_str()));
  if (!loaded) return nullptr;
  // One pixel format for every texture; palette colour keys become alpha.
  SurfacePtr argb(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  if (!argb || SDL_LockSurface(argb.get()) != 0) return nullptr;
  auto texture = textureFromArgb(argb->pixels, argb->pitch, argb->w, argb->h);
  SDL_UnlockSurface(argb.get());
  return texture;
}

std::shared_ptr<engine::Texture> SdlRenderBackend::createTexture(const engine::Image& image) {
  if (!isWellFormed(image)) return nullptr;
  const int pitch = image.width * 4;
  std::vector<uint8_t> argb(image.rgba.size());
  if (SDL_ConvertPixels(image.width, image.height, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), pitch,
                        SDL_PIXELFORMAT_ARGB8888, argb.data(), pitch) != 0) {
    return nullptr;
  }
  return textureFromArgb(argb.data(), pitch, image.width, image.height);
}

engine::Image SdlRenderBackend::readCurrentTarget() const {
  int width = 0;
  int height = 0;
  SDL_Renderer* renderer = sdlRenderer();
  if (SDL_GetRendererOutputSize(renderer, &width, &height) != 0 || width <= 0 || height <= 0) return {};
  engine::Image image;
  image.width = width;
  image.height = height;
  image.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4u);
  if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), width * 4) != 0) {
    return {};
  }
  return image;
}

engine::Image SdlRenderBackend::readPixels() {
  if (framesFinished_ == 0) return {};
  if (!window_) return readCurrentTarget();
  if (!frame_) return capturedFrame_;
  SDL_Renderer* renderer = sdlRenderer();
  SDL_Texture* previous = SDL_GetRenderTarget(renderer);
  if (SDL_SetRenderTarget(renderer, frame_.get()) != 0) return {};
  engine::Image image = readCurrentTarget();
  SDL_SetRenderTarget(renderer, previous);
  return image;
}

}  // namespace sdl
