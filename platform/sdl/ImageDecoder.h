// Decodes image files to ARGB8888 (the one format our textures use) on a few
// worker threads, so sheets inflate side by side while the main thread goes
// on building the scene. A texture waits for its pixels only when it is
// first drawn. 8-bit PNGs go through libpng straight into their target; the
// PNG header gives the size without decoding.
#pragma once

#include "platform/sdl/SdlHandles.h"

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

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
  // workers: threads started on the first decode (at least one).
  explicit ImageDecoder(int workers = defaultWorkerCount());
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
  [[nodiscard]] static int defaultWorkerCount();

 private:
  struct Job {
    std::string path;
    std::optional<PixelTarget> target;  // none: the result is a surface
    std::promise<SurfacePtr> surface;
    std::promise<bool> written;
  };

  void enqueue(Job job);
  void startWorkers();
  void work();

  int workerCount_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  bool stopping_ = false;
  int decoding_ = 0;  // jobs taken by a worker and not finished
  std::vector<std::thread> workers_;
};

}  // namespace sdl
