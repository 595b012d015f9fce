/*
 * Builds an engine bundle that draws into memory and takes input from a queue, and moves images to
 * and from files. The two file helpers each hold their own SdlRuntime for the length of the call,
 * so they need no bundle.
 */
#include "platform/sdl/HeadlessBackend.h"

#include "platform/sdl/SdlFontBackend.h"
#include "platform/sdl/SdlImage.h"
#include "platform/sdl/SdlRenderBackend.h"
#include "platform/sdl/SdlRuntime.h"

#include <SDL_image.h>

namespace sdl {

engine::Backend createHeadlessBackend(int width, int height) {
  engine::Backend backend;
  backend.render = SdlRenderBackend::createHeadless(width, height);
  if (!backend.render) return {};
  backend.fonts = std::make_shared<SdlFontBackend>();
  backend.events = std::make_shared<QueueEventSource>();
  return backend;
}

std::shared_ptr<QueueEventSource> eventQueueOf(const engine::Backend& backend) {
  // The null events of an empty bundle cast to null, so a failed creation may be passed here.
  return std::dynamic_pointer_cast<QueueEventSource>(backend.events);
}

bool savePng(const engine::Image& image, const std::string& path) {
  const SdlRuntime runtime;  // SDL_image may load its PNG codec on first use
  if (!runtime.ready() || path.empty()) return false;
  SurfacePtr view = surfaceViewOf(image);
  // IMG_SavePNG returns 0 on success.
  return view && IMG_SavePNG(view.get(), path.c_str()) == 0;
}

std::optional<engine::Image> loadPng(const std::string& path) {
  const SdlRuntime runtime;
  if (!runtime.ready() || path.empty()) return std::nullopt;
  SurfacePtr loaded = loadPngSurface(path);
  return imageFromSurface(loaded.get());
}

}  // namespace sdl
