// Textures and read-back of SdlRenderBackend.
#include "platform/engine/Log.h"
#include "platform/sdl/ImageDecoder.h"
#include "platform/sdl/SdlImage.h"
#include "platform/sdl/SdlRenderBackend.h"
#include "platform/sdl/SdlRenderContext.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <memory>
#include <vector>

#include <lz4.h>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace sdl {

namespace {

// An ARGB8888 texture holding the pixels, or null.
SDL_Texture* uploadArgb(SDL_Renderer* renderer, int access, const void* pixels, int pitch, int width,
                        int height) {
  // The TexturePtr owns the texture until release(), so a refused upload destroys it on the way
  // out.
  TexturePtr texture(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, access, width, height));
  if (!texture || SDL_UpdateTexture(texture.get(), nullptr, pixels, pitch) != 0) return nullptr;
  SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
  SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
  return texture.release();
}

// The whole pages within the block go back to the system and read as zeros
// until written again; the block stays allocated.
bool givePagesBack(void* block, size_t bytes) {
#if defined(__linux__)
  // Only pages lying wholly inside the block may go, since its edge pages can hold other data: the
  // start rounds up and the end rounds down. With 4096-byte pages, 20000 bytes at address 10000
  // give first = 12288 and end = 28672, so four pages go and both edges keep their bytes.
  const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<uintptr_t>(block);
  const uintptr_t first = (start + page - 1) / page * page;
  const uintptr_t end = (start + bytes) / page * page;
  // A block may cover no whole page: 3000 bytes at 5000 give first = 8192 and end = 4096, and the
  // unsigned end - first would wrap to a huge length.
  if (end <= first) return false;
  return madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED) == 0;
#else
  static_cast<void>(block);
  static_cast<void>(bytes);
  return false;
#endif
}

// LZ4: a sheet's pixels pack to a few percent of their size and unpack at
// gigabytes a second. Empty when they cannot be packed.
std::vector<char> packPixels(const void* pixels, size_t bytes) {
  // LZ4 takes its sizes as int, so the limit is tested before the cast below.
  if (bytes > static_cast<size_t>(LZ4_MAX_INPUT_SIZE)) return {};
  const int size = static_cast<int>(bytes);
  // Left uninitialised: only what LZ4 writes is touched.
  const int bound = LZ4_compressBound(size);
  const std::unique_ptr<char[]> packing(new char[static_cast<size_t>(bound)]);
  const int packedSize = LZ4_compress_default(static_cast<const char*>(pixels), packing.get(), size, bound);
  if (packedSize <= 0) return {};
  // The copy is as long as the packed bytes only; the scratch buffer, sized for the worst case, is
  // freed on return.
  return {packing.get(), packing.get() + packedSize};
}

// True only when exactly the wanted number of bytes came out. A band packed at another pitch has
// another length and so fails here, as does an empty band, which packPixels leaves when it could
// not pack.
bool unpackPixels(const std::vector<char>& packed, void* pixels, size_t bytes) {
  if (packed.empty() || bytes > static_cast<size_t>(LZ4_MAX_INPUT_SIZE)) return false;
  const int size = static_cast<int>(bytes);
  return LZ4_decompress_safe(packed.data(), static_cast<char*>(pixels), static_cast<int>(packed.size()), size) == size;
}

// Rows packed apart, so a copy scaled from a few sprites of a sheet unpacks
// only the rows they lie in.
constexpr int kPackedBandRows = 64;

// Rounds up, so a short last band counts: 130 rows make 3 bands of 64, 64 and 2 rows.
int bandCount(int height) { return (height + kPackedBandRows - 1) / kPackedBandRows; }

}  // namespace

SdlTexture::~SdlTexture() { destroyTexture(); }

void SdlTexture::destroyTexture() const {
  // A decoder still writing into the texture finishes first.
  if (written_.valid()) written_.wait();
  // Both futures are dropped, so a decoded result nobody collected goes with them.
  written_ = {};
  pixels_ = {};
  // With the context gone the pointer is merely dropped, because SDL destroys a renderer's
  // textures along with it. Otherwise the prepared quads forget the texture before it is
  // destroyed, as SDL may give a later texture the same address.
  if (auto owner = owner_.lock(); owner && texture_ != nullptr) {
    owner->preparedQuads.forget(texture_);
    SDL_DestroyTexture(texture_);
  }
  texture_ = nullptr;
  trimmed_ = false;
  packed_.clear();
  packed_.shrink_to_fit();
  bandsGone_.clear();
  packedWindow_.release();
}

// Polls with a zero wait and so never blocks. A result that is ready but not yet collected no
// longer counts as decoding.
bool SdlTexture::isDecoding() const {
  const auto running = [](const auto& future) {
    return future.valid() && future.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
  };
  return running(written_) || running(pixels_);
}

// Starts at most one decoding at a time. undecodable_ keeps a file that failed once from being
// tried again at each draw, since sdlTexture comes through here too.
void SdlTexture::prefetchPixels() const {
  if (isReloadable() && texture_ == nullptr && !isPending() && !undecodable_) startDecoding();
}

// Never waits: while a worker is still busy it returns false and leaves everything as it was, so
// the caller can try again later. After a release, the next sdlTexture call decodes the file anew.
bool SdlTexture::releasePixels() {
  if (!isReloadable() || (texture_ == nullptr && !isPending())) return false;
  const auto ready = [](const auto& future) {
    return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  };
  if ((written_.valid() && !ready(written_)) || (pixels_.valid() && !ready(pixels_))) return false;
  // startDecoding left the texture locked for the worker, and finishWritten, which would have
  // unlocked it, has not run.
  if (written_.valid() && texture_ != nullptr) SDL_UnlockTexture(texture_);
  destroyTexture();
  return true;
}

bool SdlTexture::trimPixels() {
  // Asleep: the rows unpacked for prepared quads go too.
  packedWindow_.release();
  if (!isReloadable() || access_ != SDL_TEXTUREACCESS_STREAMING) return false;
  // Decoded for a sprite that has not been drawn since (a hidden button):
  // finished here, so that its pages can go too.
  if (written_.valid() && written_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
    // A failed decoding leaves texture_ null, which the test further down turns into a false
    // return.
    static_cast<void>(finishWritten());
  }
  // Trimmed with some bands unpacked since: those go again.
  const bool allGone = std::find(bandsGone_.begin(), bandsGone_.end(), false) == bandsGone_.end();
  // allGone is also true for an empty bandsGone_, that is before the first trim, so it counts only
  // together with trimmed_.
  if (texture_ == nullptr || isPending() || (trimmed_ && allGone)) return false;
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return false;
  const size_t bytes = static_cast<size_t>(pitch) * static_cast<size_t>(height_);
  // The pixels never change: packed once, they come back from the pack
  // many times faster than from the file.
  if (packed_.empty()) {
    // Each packing gets a number of its own, handed to packedWindow_ with the picture. Pixels
    // packed again after destroyTexture therefore never carry the number of an earlier packing.
    static uint64_t packings = 0;
    packing_ = ++packings;
    packedPitch_ = pitch;
    // The last band takes what is left: a height of 150 gives bands at rows 0, 64 and 128 with 64,
    // 64 and 22 rows.
    for (int top = 0; top < height_; top += kPackedBandRows) {
      const int rows = std::min(kPackedBandRows, height_ - top);
      packed_.push_back(packPixels(static_cast<const char*>(pixels) + static_cast<ptrdiff_t>(top) * pitch,
                                   static_cast<size_t>(rows) * static_cast<size_t>(pitch)));
    }
  }
  trimmed_ = givePagesBack(pixels, bytes);
  // Bands at the block's edges are marked too, although part of them may lie in a page that
  // stayed. Unpacking such a band just writes the same bytes over them.
  if (trimmed_) bandsGone_.assign(static_cast<size_t>(bandCount(height_)), true);
  SDL_UnlockTexture(texture_);
  return trimmed_;
}

// True while the pixels are trimmed and each band has a pack to read from. One band that could not
// be packed is enough to rule this out; restoreRows then has the file to fall back on.
bool SdlTexture::readsPackedRows() const {
  if (!trimmed_ || texture_ == nullptr || packed_.size() != bandsGone_.size()) return false;
  return std::none_of(packed_.begin(), packed_.end(), [](const std::vector<char>& band) { return band.empty(); });
}

// The longest run that fits the window wherever it starts. Were kMostBands 3, that would be 129
// rows: starting at row 63, the last of band 0, they end at row 191, the last of band 2, and one
// row more would need a fourth band.
int SdlTexture::mostPackedRows() { return (BandWindow::kMostBands - 1) * kPackedBandRows + 1; }

// Gives the rows without filling the texture's pages again. The view points at memory handed out
// by packedWindow_, which trimPixels and destroyTexture release, so it must not be kept across
// those calls.
std::optional<SourceRowsView> SdlTexture::packedRows(int top, int bottom) const {
  const auto owner = owner_.lock();
  if (!owner || !readsPackedRows() || bottom - top > mostPackedRows()) return std::nullopt;
  PixelTarget texture{nullptr, 0, width_, height_};
  if (SDL_LockTexture(texture_, nullptr, &texture.pixels, &texture.pitch) != 0) return std::nullopt;
  const auto pitch = static_cast<size_t>(packedPitch_);
  const auto unpack = [&](int band, uint8_t* into) {
    const int rows = std::min(kPackedBandRows, height_ - band * kPackedBandRows);
    const size_t bytes = static_cast<size_t>(rows) * pitch;
    // A band unpacked into the texture since is copied from there.
    if (!bandsGone_[static_cast<size_t>(band)] && texture.pitch == packedPitch_) {
      // Both pitches agree here, so one copy takes all the band's rows, padding included, and they
      // land spaced as the unpacked ones are.
      std::memcpy(into, static_cast<const char*>(texture.pixels) + static_cast<ptrdiff_t>(band) * kPackedBandRows * texture.pitch,
                  bytes);
      return true;
    }
    return unpackPixels(packed_[static_cast<size_t>(band)], into, bytes);
  };
  const BandWindow::Picture picture{packing_, height_, kPackedBandRows, pitch};
  const uint8_t* rows = packedWindow_.rows(picture, top, bottom, unpack);
  SDL_UnlockTexture(texture_);
  if (rows == nullptr) return std::nullopt;
  return SourceRowsView{rows, pitch, width_, height_, top, bottom};
}

void SdlTexture::restorePixels() const { restoreRows(0, height_); }

// Brings back the bands that rows top to bottom (excluded) touch, skipping those already present.
// In a 300-row image, rows 100 to 200 give first = 1 and end = 4, so bands 1 to 3 are unpacked,
// which are rows 64 to 255.
void SdlTexture::restoreRows(int top, int bottom) const {
  if (!trimmed_ || texture_ == nullptr) return;
  PixelTarget target{nullptr, 0, width_, height_};
  if (SDL_LockTexture(texture_, nullptr, &target.pixels, &target.pitch) != 0) return;
  bool unpacked = packed_.size() == bandsGone_.size();
  const int first = std::max(0, top) / kPackedBandRows;
  const int end = std::min(bandCount(height_), bandCount(std::min(bottom, height_)));
  for (int band = first; unpacked && band < end; ++band) {
    if (!bandsGone_[static_cast<size_t>(band)]) continue;
    const int rows = std::min(kPackedBandRows, height_ - band * kPackedBandRows);
    // Asks for the band's size at the pitch of this lock. If that differs from the pitch it was
    // packed at, unpackPixels returns false and the loop ends, leaving the work to the file.
    unpacked = unpackPixels(packed_[static_cast<size_t>(band)],
                            static_cast<char*>(target.pixels) + static_cast<ptrdiff_t>(band) * kPackedBandRows * target.pitch,
                            static_cast<size_t>(rows) * static_cast<size_t>(target.pitch));
    bandsGone_[static_cast<size_t>(band)] = !unpacked;
  }
  if (!unpacked) {
    // From the file, all of it.
    if (!ImageDecoder::decodeIntoNow(path_, target)) engine::log("sdl: image %s could not be decoded", path_.c_str());
    // The file covers the whole image, so no band counts as gone any more. This holds after a
    // failure too, so a bad file is not read again at each draw.
    bandsGone_.assign(bandsGone_.size(), false);
  }
  // Still trimmed while some band is gone, so that a later call for other rows does not return at
  // the top.
  trimmed_ = std::find(bandsGone_.begin(), bandsGone_.end(), true) != bandsGone_.end();
  SDL_UnlockTexture(texture_);
}

// Takes one of two routes. A static texture gets a decoded surface through pixels_, which
// uploadPixels copies in later. A streaming one is created and locked here, and its memory is
// handed to the worker through written_.
void SdlTexture::startDecoding() const {
  const auto owner = owner_.lock();
  if (!owner) return;
  if (access_ != SDL_TEXTUREACCESS_STREAMING) {
    pixels_ = owner->decoder.decode(path_);
    return;
  }
  // A streaming texture's pixels are plain memory: the worker writes the
  // decoded rows there, with no copy of the image in between.
  TexturePtr texture(
      SDL_CreateTexture(owner->renderer.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width_, height_));
  PixelTarget target{nullptr, 0, width_, height_};
  if (!texture || SDL_LockTexture(texture.get(), nullptr, &target.pixels, &target.pitch) != 0) {
    engine::log("sdl: the renderer refused the %dx%d image %s", width_, height_, path_.c_str());
    undecodable_ = true;
    return;
  }
  SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
  SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
  written_ = owner->decoder.decodeInto(path_, target);
  // Set while the texture is still locked and being written: as long as written_ is valid,
  // texture_ must not be drawn, and finishWritten has to come first.
  texture_ = texture.release();
}

// Decodes on demand and waits for the worker if it is not done, which an earlier prefetchPixels
// can spare the draw. Returns null for an image that could not be decoded. Trimmed rows are not
// brought back here; that is left to restoreRows.
SDL_Texture* SdlTexture::sdlTexture() const {
  if (!isPending() && texture_ == nullptr) prefetchPixels();
  if (written_.valid()) return finishWritten();
  if (pixels_.valid()) return uploadPixels();
  return texture_;
}

SDL_Texture* SdlTexture::finishWritten() const {
  // get() waits for the worker's last write and leaves written_ invalid, so this method runs once
  // per decoding.
  const bool written = written_.get();
  const auto owner = owner_.lock();
  if (!owner) {
    texture_ = nullptr;  // went with its renderer
    return nullptr;
  }
  SDL_UnlockTexture(texture_);
  if (!written) {
    engine::log("sdl: image %s could not be decoded", path_.c_str());
    undecodable_ = true;
    SDL_DestroyTexture(texture_);
    texture_ = nullptr;
  }
  return texture_;
}

SDL_Texture* SdlTexture::uploadPixels() const {
  // The decoded surface is freed as soon as its pixels are in the texture.
  const SurfacePtr pixels = pixels_.get();
  const auto owner = owner_.lock();
  if (!owner) return nullptr;
  // The size was settled before decoding, in loadTexture from the PNG's header. The upload reads
  // height_ rows of width_ pixels, so a smaller surface would be read past its end.
  if (!pixels || pixels->w != width_ || pixels->h != height_ || SDL_LockSurface(pixels.get()) != 0) {
    engine::log("sdl: image %s could not be decoded", path_.c_str());
    undecodable_ = true;
    return nullptr;
  }
  texture_ = uploadArgb(owner->renderer.get(), access_, pixels->pixels, pixels->pitch, width_, height_);
  SDL_UnlockSurface(pixels.get());
  if (texture_ == nullptr) {
    engine::log("sdl: the renderer refused the %dx%d image %s", width_, height_, path_.c_str());
    undecodable_ = true;
  }
  return texture_;
}

int SdlRenderBackend::textureAccess() const {
  // Streaming on the software renderer: prepared quads read the pixels back.
  return software_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC;
}

bool SdlRenderBackend::fitsInTexture(int width, int height) const {
  return width > 0 && height > 0 && width <= maxTextureSize() && height <= maxTextureSize();
}

// The pixels are copied into the texture before this returns, so the caller may free or unlock
// them at once.
std::shared_ptr<engine::Texture> SdlRenderBackend::textureFromArgb(const void* pixels, int pitch,
                                                                   int width, int height) {
  if (!fitsInTexture(width, height)) return nullptr;
  SDL_Texture* texture = uploadArgb(sdlRenderer(), textureAccess(), pixels, pitch, width, height);
  if (texture == nullptr) return nullptr;
  return std::make_shared<SdlTexture>(context_, texture, width, height);
}

// For a PNG only the size is read here, so a texture that is not null does not yet prove that the
// file decodes; a failure shows later, as a null from sdlTexture.
std::shared_ptr<engine::Texture> SdlRenderBackend::loadTexture(const std::string& fullPath) {
  if (fullPath.empty()) return nullptr;
  if (const auto size = ImageDecoder::pngSize(fullPath)) {
    // Decoded when first prefetched or drawn.
    if (!fitsInTexture(size->width, size->height)) return nullptr;
    return std::make_shared<SdlTexture>(context_, fullPath, textureAccess(), size->width, size->height);
  }
  // Other formats, decoded here.
  const SurfacePtr argb = ImageDecoder::decodeNow(fullPath);
  if (!argb || SDL_LockSurface(argb.get()) != 0) return nullptr;
  auto texture = textureFromArgb(argb->pixels, argb->pitch, argb->w, argb->h);
  SDL_UnlockSurface(argb.get());
  return texture;
}

std::shared_ptr<engine::Texture> SdlRenderBackend::createTexture(const engine::Image& image) {
  if (!isWellFormed(image)) return nullptr;
  const int pitch = image.width * 4;
  std::vector<uint8_t> argb(image.rgba.size());
  // RGBA32 is a byte order and ARGB8888 a 32-bit word: the bytes 11 22 33 44 become 0x44112233,
  // stored as 33 22 11 44 on a little-endian machine. Both take four bytes a pixel, so one pitch
  // and one buffer size serve both.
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
  // While a render target is set, SDL reports that target's size, so this works for a texture as
  // well as for the window.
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

// Picks where the last picture can be read: the current target without a window or when drawing on
// its surface, the kept capturedFrame_ when there is no frame texture, and otherwise the frame
// texture itself. Empty before the first finished frame.
engine::Image SdlRenderBackend::readPixels() {
  if (framesFinished_ == 0) return {};
  if (!window_ || drawsOnWindowSurface()) return readCurrentTarget();
  if (!frame_) return capturedFrame_;
  SDL_Renderer* renderer = sdlRenderer();
  SDL_Texture* previous = SDL_GetRenderTarget(renderer);
  if (SDL_SetRenderTarget(renderer, frame_.get()) != 0) return {};
  engine::Image image = readCurrentTarget();
  // The former target is set again even when the read failed, so later drawing goes where it did
  // before.
  SDL_SetRenderTarget(renderer, previous);
  return image;
}

}  // namespace sdl
