// Headless mode: the engine running with no window, no video driver and no
// sound card (tests, CI, screenshots). Rendering goes through SDL's software
// renderer into memory, fonts through SDL_ttf, audio is silent (null), and
// input comes from a QueueEventSource the test fills:
//
//   engine::Backend backend = sdl::createHeadlessBackend(480, 320);
//   sdl::eventQueueOf(backend)->push(touchBegan);
//   ... backend.render->readPixels() ... sdl::savePng(image, "/tmp/shot.png");
#pragma once

#include "platform/engine/Backend.h"
#include "platform/sdl/QueueEventSource.h"

#include <memory>
#include <optional>
#include <string>

namespace sdl {

// render is null (and the rest too) only when SDL itself cannot start or the
// size is not positive; events is a QueueEventSource; audio is null.
[[nodiscard]] engine::Backend createHeadlessBackend(int width, int height);

// The queue behind a headless bundle's events; null for other bundles.
[[nodiscard]] std::shared_ptr<QueueEventSource> eventQueueOf(const engine::Backend& backend);

// Writes the image as a PNG file (RGBA). False when the image is malformed or
// the file cannot be written.
bool savePng(const engine::Image& image, const std::string& path);

// Reads an image file (PNG, or anything SDL_image knows) as RGBA.
[[nodiscard]] std::optional<engine::Image> loadPng(const std::string& path);

}  // namespace sdl
