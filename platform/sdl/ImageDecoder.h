// Decodes image files to ARGB8888 (the one format our textures use) on the
// engine's worker pool, so sheets inflate side by side while the main thread
// goes on building the scene. A texture waits for its pixels only when it is
// first drawn. Plain 8-bit PNGs go through DeflatePngReader (others through
// libpng) straight into their target; the PNG header gives the size without
// decoding.
#pragma once

#include "platform/engine/WorkerPool.h"
#include "platform/sdl/SdlHandles.h"

#include <atomic>
#include <future>
#include <memory>
#include <optional>
#include <string>

namespace sdl {

struct ImageSize {
  int width = 0;
  int height = 0;
};

// Memory an image is decoded into as ARGB8888 rows (a locked texture).
struct PixelTarget {
  void* pixels = nullptr;
  int pitch = 0;
  int width = 0;
  int height = 0;
};

class ImageDecoder {
 public:
  explicit ImageDecoder(engine::WorkerPool& pool = engine::WorkerPool::shared());
  // Waits for the decodes running; queued ones are dropped (their futures
  // then give null).
  ~ImageDecoder();
  ImageDecoder(const ImageDecoder&) = delete;
  ImageDecoder& operator=(const ImageDecoder&) = delete;

  // The surface of the file, decoded on a worker; null when it is not a
  // readable image. Any thread may wait on the future.
  [[nodiscard]] std::future<SurfacePtr> decode(const std::string& path);

  // Decodes on a worker straight into the target, which must stay valid and
  // untouched until the future is ready: true when the file held an image of
  // exactly the target's size (false leaves the target's bytes undefined).
  [[nodiscard]] std::future<bool> decodeInto(const std::string& path, PixelTarget target);

  // The same decodes on the calling thread.
  [[nodiscard]] static SurfacePtr decodeNow(const std::string& path);
  [[nodiscard]] static bool decodeIntoNow(const std::string& path, const PixelTarget& target);
  // Width and height from a PNG file's header; nullopt when the file is
  // missing, not a PNG or gives a size no texture can have.
  [[nodiscard]] static std::optional<ImageSize> pngSize(const std::string& path);

 private:
  struct Job;

  void submit(std::shared_ptr<Job> job);
  void finished();

  std::atomic<int> unfinished_{0};  // jobs submitted and not yet done
  engine::JobGroup jobs_;  // last: taken down first
};

}  // namespace sdl
