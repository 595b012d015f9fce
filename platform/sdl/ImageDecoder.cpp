#include "platform/sdl/ImageDecoder.h"

#include "platform/sdl/DeflatePngReader.h"
#include "platform/sdl/SdlImage.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace sdl {
namespace {

constexpr std::array<unsigned char, 8> kPngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
#if defined(__GLIBC__)
constexpr int kMapFromBytes = 256 * 1024;
#endif
// Larger than any texture the renderers take.
constexpr uint32_t kLargestSide = 1u << 15;

uint32_t bigEndian32(const unsigned char* bytes) {
  return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | uint32_t{bytes[3]};
}

// Whole sheets' pixel buffers come and go while they decode; once the queue
// is empty the heap's free pages go back to the system (glibc keeps them
// after its mmap threshold has grown past a sheet's size).
void giveBackFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

// libpng's byte order of an ARGB8888 word in memory.
constexpr png_uint_32 kArgbInMemory = SDL_BYTEORDER == SDL_LIL_ENDIAN ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;

enum class PngDecode { Written, NotTaken, Failed };

// An 8-bit PNG straight into the target's rows, with no copy of the image in
// between. NotTaken: not such a PNG (16-bit samples, whose conversion
// libpng would do otherwise than SDL_image), for SDL_image to read.
PngDecode decodePngInto(const std::string& path, const PixelTarget& target) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return PngDecode::NotTaken;
  if ((image.format & PNG_FORMAT_FLAG_LINEAR) != 0) {
    png_image_free(&image);
    return PngDecode::NotTaken;
  }
  if (image.width != static_cast<png_uint_32>(target.width) || image.height != static_cast<png_uint_32>(target.height)) {
    png_image_free(&image);
    return PngDecode::Failed;
  }
  image.format = kArgbInMemory;
  // Frees the image whatever the outcome.
  const int written = png_image_finish_read(&image, nullptr, target.pixels, target.pitch, nullptr);
  return written != 0 ? PngDecode::Written : PngDecode::Failed;
}

// Textures' pixels are large blocks that come and go (a sheet is let go
// while nothing shows it). glibc raises its mmap threshold past each such
// block freed, after which the next ones come from the heap and stay there;
// a fixed threshold keeps them mapped, so freeing one gives it back at once.
void keepLargeBlocksMapped() {
#if defined(__GLIBC__)
  static std::once_flag once;
  std::call_once(once, [] { mallopt(M_MMAP_THRESHOLD, kMapFromBytes); });
#endif
}

}  // namespace

// One decode. Dropped unrun (the decoder went first), its future gives null.
struct ImageDecoder::Job {
  std::string path;
  std::optional<PixelTarget> target;  // none: the result is a surface
  std::promise<SurfacePtr> surface;
  std::promise<bool> written;
  bool answered = false;

  void run() {
    if (target) {
      written.set_value(decodeIntoNow(path, *target));
    } else {
      surface.set_value(decodeNow(path));
    }
    answered = true;
    // SDL frees a thread's error text itself only on threads it started.
    SDL_TLSCleanup();
  }
  ~Job() {
    if (answered) return;
    if (target) {
      written.set_value(false);
    } else {
      surface.set_value(nullptr);
    }
  }
};

ImageDecoder::ImageDecoder(engine::WorkerPool& pool) : jobs_(pool) { keepLargeBlocksMapped(); }

ImageDecoder::~ImageDecoder() { jobs_.cancel(); }

std::future<SurfacePtr> ImageDecoder::decode(const std::string& path) {
  auto job = std::make_shared<Job>();
  job->path = path;
  std::future<SurfacePtr> result = job->surface.get_future();
  submit(std::move(job));
  return result;
}

std::future<bool> ImageDecoder::decodeInto(const std::string& path, PixelTarget target) {
  auto job = std::make_shared<Job>();
  job->path = path;
  job->target = target;
  std::future<bool> result = job->written.get_future();
  submit(std::move(job));
  return result;
}

void ImageDecoder::submit(std::shared_ptr<Job> job) {
  unfinished_.fetch_add(1);
  jobs_.submit([this, job = std::move(job)] {
    job->run();
    finished();
  });
}

void ImageDecoder::finished() {
  if (unfinished_.fetch_sub(1) == 1) giveBackFreedMemory();
}

SurfacePtr ImageDecoder::decodeNow(const std::string& path) {
  if (path.empty()) return nullptr;
  if (const auto size = pngSize(path)) {
    SurfacePtr argb(SDL_CreateRGBSurfaceWithFormat(0, size->width, size->height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!argb) return nullptr;
    const PngRead read = DeflatePngReader::readInto(path, {argb->pixels, argb->pitch, argb->w, argb->h});
    if (read == PngRead::Written) return argb;
    if (read == PngRead::Failed) return nullptr;
  }
  SurfacePtr loaded = loadPngSurface(path);
  if (!loaded) return nullptr;
  if (loaded->format->format == SDL_PIXELFORMAT_ARGB8888) return loaded;
  // Palette colour keys become alpha here.
  return SurfacePtr(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
}

bool ImageDecoder::decodeIntoNow(const std::string& path, const PixelTarget& target) {
  if (path.empty() || target.pixels == nullptr || target.pitch < target.width * 4) return false;
  if (const PngRead png = DeflatePngReader::readInto(path, target); png != PngRead::NotTaken) {
    return png == PngRead::Written;
  }
  if (const PngDecode png = decodePngInto(path, target); png != PngDecode::NotTaken) {
    return png == PngDecode::Written;
  }
  SurfacePtr loaded = loadPngSurface(path);
  if (!loaded || loaded->w != target.width || loaded->h != target.height) return false;
  // Direct colour converts in one pass; palettes and colour keys go through
  // SDL's surface conversion.
  if (!SDL_ISPIXELFORMAT_INDEXED(loaded->format->format) && !SDL_HasColorKey(loaded.get())) {
    return SDL_ConvertPixels(loaded->w, loaded->h, loaded->format->format, loaded->pixels, loaded->pitch,
                             SDL_PIXELFORMAT_ARGB8888, target.pixels, target.pitch) == 0;
  }
  const SurfacePtr argb(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  if (!argb) return false;
  const auto rowBytes = static_cast<size_t>(argb->w) * 4u;
  for (int row = 0; row < argb->h; ++row) {
    std::memcpy(static_cast<uint8_t*>(target.pixels) + static_cast<ptrdiff_t>(row) * target.pitch,
                static_cast<const uint8_t*>(argb->pixels) + static_cast<ptrdiff_t>(row) * argb->pitch, rowBytes);
  }
  return true;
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
