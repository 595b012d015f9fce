#include "platform/sdl/ImageDecoder.h"

#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace sdl {
namespace {

constexpr std::array<unsigned char, 8> kPngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Larger than any texture the renderers take.
constexpr uint32_t kLargestSide = 1u << 15;

uint32_t bigEndian32(const unsigned char* bytes) {
  return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | uint32_t{bytes[3]};
}

// Pixel buffers of whole sheets come and go at start. glibc raises its mmap
// threshold past the size of each freed buffer, after which such buffers
// live in the heap and their memory is not given back; a fixed threshold
// keeps them mapped and returned on free.
void keepLargeBuffersMapped() {
#if defined(__GLIBC__)
  static std::once_flag once;
  std::call_once(once, [] { mallopt(M_MMAP_THRESHOLD, 1 << 20); });
#endif
}

}  // namespace

ImageDecoder::ImageDecoder(int workers) : workerCount_(std::max(1, workers)) { keepLargeBuffersMapped(); }

ImageDecoder::~ImageDecoder() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    for (auto& job : jobs_) job.result.set_value(nullptr);
    jobs_.clear();
  }
  wake_.notify_all();
  for (auto& worker : workers_) worker.join();
}

int ImageDecoder::defaultWorkerCount() {
  // Enough for the handful of sheets a scene asks for at once.
  const unsigned cores = std::thread::hardware_concurrency();
  return static_cast<int>(std::clamp(cores, 1u, 4u));
}

std::future<SurfacePtr> ImageDecoder::decode(const std::string& path) {
  Job job{path, {}};
  std::future<SurfacePtr> result = job.result.get_future();
  {
    const std::lock_guard lock(mutex_);
    if (workers_.empty()) startWorkers();
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
  return result;
}

void ImageDecoder::startWorkers() {
  for (int i = 0; i < workerCount_; ++i) workers_.emplace_back([this] { work(); });
}

void ImageDecoder::work() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    job.result.set_value(decodeNow(job.path));
  }
}

SurfacePtr ImageDecoder::decodeNow(const std::string& path) {
  if (path.empty()) return nullptr;
  SurfacePtr loaded(IMG_Load(path.c_str()));
  if (!loaded) return nullptr;
  if (loaded->format->format == SDL_PIXELFORMAT_ARGB8888) return loaded;
  // Palette colour keys become alpha here.
  return SurfacePtr(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
}

std::optional<ImageSize> ImageDecoder::pngSize(const std::string& path) {
  if (path.empty()) return std::nullopt;
  // Signature, then the first chunk: length, "IHDR", width, height.
  std::array<unsigned char, 24> head{};
  std::ifstream file(path, std::ios::binary);
  if (!file.read(reinterpret_cast<char*>(head.data()), head.size())) return std::nullopt;
  if (!std::equal(kPngSignature.begin(), kPngSignature.end(), head.begin())) return std::nullopt;
  if (bigEndian32(&head[8]) != 13 || std::memcmp(&head[12], "IHDR", 4) != 0) return std::nullopt;
  const uint32_t width = bigEndian32(&head[16]);
  const uint32_t height = bigEndian32(&head[20]);
  if (width == 0 || height == 0 || width > kLargestSide || height > kLargestSide) return std::nullopt;
  return ImageSize{static_cast<int>(width), static_cast<int>(height)};
}

}  // namespace sdl
