// Decodes image files to ARGB8888 surfaces (the one format our textures use)
// on a few worker threads, so sheets inflate side by side while the main
// thread goes on building the scene. A texture waits for its surface only
// when it is first drawn. The PNG header gives the size without decoding.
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

  // The same decode on the calling thread.
  [[nodiscard]] static SurfacePtr decodeNow(const std::string& path);
  // Width and height from a PNG file's header; nullopt when the file is
  // missing, not a PNG or gives a size no texture can have.
  [[nodiscard]] static std::optional<ImageSize> pngSize(const std::string& path);
  [[nodiscard]] static int defaultWorkerCount();

 private:
  struct Job {
    std::string path;
    std::promise<SurfacePtr> result;
  };

  void startWorkers();
  void work();

  int workerCount_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace sdl
