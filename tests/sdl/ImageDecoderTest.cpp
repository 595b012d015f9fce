// Image files decoded on worker threads: the same ARGB pixels as decoding on
// the calling thread, sizes read from the PNG header alone, damaged files
// decoding to nothing.
#include "platform/sdl/ImageDecoder.h"

#include "platform/engine/WorkerPool.h"
#include "platform/sdl/SdlRuntime.h"
#include "tests/support/TempDir.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <vector>

namespace {

using sdl::ImageDecoder;
using sdl::SurfacePtr;

// ARGB8888 words, row by row.
std::vector<uint32_t> argbPixels(SDL_Surface* surface) {
  // Converting first lets surfaces of different formats be compared word by word. If the
  // conversion fails, the list comes back empty.
  SurfacePtr argb(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0));
  std::vector<uint32_t> pixels;
  if (!argb) return pixels;
  for (int y = 0; y < argb->h; ++y) {
    // The pitch counts bytes and may be more than four times the width, so the row is found on a
    // byte pointer before it is read as words.
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
    pixels.insert(pixels.end(), row, row + argb->w);
  }
  return pixels;
}

// A surface of the format with a different colour at every pixel.
SurfacePtr patternSurface(Uint32 format, int width, int height) {
  SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, format));
  if (!surface) return nullptr;
  // An indexed format stores palette positions instead of colours, so its palette has to be filled
  // before the pixels mean anything.
  if (surface->format->palette != nullptr) {
    std::vector<SDL_Color> colours(256);
    for (int i = 0; i < 256; ++i) {
      // Red runs from 0 to 255 with the index, which already makes the entries different. Blue
      // wraps round: 40 * 7 = 280 becomes 24.
      colours[i] = {static_cast<Uint8>(i), static_cast<Uint8>(255 - i), static_cast<Uint8>(i * 7), 255};
    }
    SDL_SetPaletteColors(surface->format->palette, colours.data(), 0, 256);
  }
  for (int y = 0; y < height; ++y) {
    auto* row = static_cast<uint8_t*>(surface->pixels) + y * surface->pitch;
    for (int x = 0; x < width; ++x) {
      const auto r = static_cast<Uint8>(x * 9 + y);
      const auto g = static_cast<Uint8>(y * 13);
      const auto b = static_cast<Uint8>(x ^ y);
      const auto a = static_cast<Uint8>(255 - x * 3);
      // With a palette the value is the pixel's running number modulo 256. The 20x12 picture uses
      // 0 to 239, so no index comes twice.
      const Uint32 value = surface->format->palette != nullptr ? static_cast<Uint32>(x + y * width) & 0xffu
                                                               : SDL_MapRGBA(surface->format, r, g, b, a);
      // Copies as many bytes as the format has for a pixel: one for an index, three for RGB24,
      // four for RGBA. On a little-endian machine these are the low bytes of the value.
      std::memcpy(row + x * surface->format->BytesPerPixel, &value, surface->format->BytesPerPixel);
    }
  }
  return surface;
}

std::string fileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::string& bytes) {
  // The stream is a temporary and closes at the end of the statement, so the file is complete when
  // the function returns.
  std::ofstream(path, std::ios::binary) << bytes;
}

class ImageDecoderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping in SetUp keeps the test body from running, so no test goes on without SDL.
    if (!runtime_.ready()) GTEST_SKIP() << "SDL cannot start here";
  }
  // A PNG of the surface; its ARGB pixels as SDL sees the surface.
  std::vector<uint32_t> writePng(const std::string& name, Uint32 format, int width, int height) {
    const SurfacePtr surface = patternSurface(format, width, height);
    // ASSERT cannot be used in a function that returns a value, so the null case is reported here
    // and left by the line below.
    EXPECT_NE(surface, nullptr) << SDL_GetError();
    if (!surface) return {};
    EXPECT_EQ(IMG_SavePNG(surface.get(), dir_.file(name).c_str()), 0) << SDL_GetError();
    return argbPixels(surface.get());
  }

  sdl::SdlRuntime runtime_;
  testsupport::TempDir dir_;
};

TEST_F(ImageDecoderTest, WorkersGiveTheSameArgbPixelsAsTheFileHolds) {
  const struct {
    const char* name;
    Uint32 format;
    int width, height;
  } files[] = {
      {"rgba.png", SDL_PIXELFORMAT_RGBA32, 37, 23},
      {"rgb.png", SDL_PIXELFORMAT_RGB24, 16, 40},
      {"palette.png", SDL_PIXELFORMAT_INDEX8, 20, 12},
      {"wide.png", SDL_PIXELFORMAT_RGBA32, 300, 2},
  };
  std::vector<std::vector<uint32_t>> expected;
  for (const auto& file : files) expected.push_back(writePng(file.name, file.format, file.width, file.height));

  // Three workers get eight jobs, so some files have to wait for a worker, and the same file may
  // be read by two at once.
  engine::WorkerPool pool(3);
  ImageDecoder decoder(pool);
  // Every file twice over, more jobs than workers.
  std::vector<std::future<SurfacePtr>> decoding;
  for (int round = 0; round < 2; ++round) {
    for (const auto& file : files) decoding.push_back(decoder.decode(dir_.file(file.name)));
  }
  for (size_t i = 0; i < decoding.size(); ++i) {
    // The futures stand in the order they were asked for, two rounds of four files: number 5 is 5
    // % 4 = 1, the RGB file of the second round.
    const auto& file = files[i % std::size(files)];
    SCOPED_TRACE(file.name);
    const SurfacePtr decoded = decoding[i].get();
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->format->format, SDL_PIXELFORMAT_ARGB8888);
    EXPECT_EQ(decoded->w, file.width);
    EXPECT_EQ(decoded->h, file.height);
    EXPECT_EQ(argbPixels(decoded.get()), expected[i % std::size(files)]);
    const SurfacePtr here = ImageDecoder::decodeNow(dir_.file(file.name));
    ASSERT_NE(here, nullptr);
    // Decoding on the calling thread must agree with the worker's result for the same file.
    EXPECT_EQ(argbPixels(here.get()), argbPixels(decoded.get()));
  }
}

TEST_F(ImageDecoderTest, DecodingIntoMemoryWritesTheRowsAtItsPitch) {
  const struct {
    const char* name;
    Uint32 format;
  } files[] = {{"rgba.png", SDL_PIXELFORMAT_RGBA32}, {"rgb.png", SDL_PIXELFORMAT_RGB24},
               {"palette.png", SDL_PIXELFORMAT_INDEX8}};
  constexpr int kWidth = 15;
  constexpr int kHeight = 9;
  // 18 words make a pitch of 72 bytes for 60 bytes of pixels.
  constexpr int kPitchWords = kWidth + 3;  // rows padded, as a texture's may be
  constexpr uint32_t kUntouched = 0xdeadbeef;
  engine::WorkerPool pool(2);
  ImageDecoder decoder(pool);
  for (const auto& file : files) {
    SCOPED_TRACE(file.name);
    const std::vector<uint32_t> expected = writePng(file.name, file.format, kWidth, kHeight);
    std::vector<uint32_t> memory(static_cast<size_t>(kPitchWords) * kHeight, kUntouched);
    const sdl::PixelTarget target{memory.data(), kPitchWords * 4, kWidth, kHeight};
    // get waits for the worker. The target merely points into memory, so the vector must neither
    // be read nor go away before that.
    ASSERT_TRUE(decoder.decodeInto(dir_.file(file.name), target).get());
    std::vector<uint32_t> written;
    for (int y = 0; y < kHeight; ++y) {
      const auto row = memory.begin() + y * kPitchWords;
      written.insert(written.end(), row, row + kWidth);
      EXPECT_EQ(row[kWidth], kUntouched);  // the padding is left alone
    }
    EXPECT_EQ(written, expected);
  }
  // A file of another size than the memory is refused.
  std::vector<uint32_t> small(4 * 4);
  // The file is 15x9 and the memory 4x4 with a pitch of 16 bytes, so writing it anyway would run
  // past the end of the vector.
  EXPECT_FALSE(decoder.decodeInto(dir_.file("rgba.png"), {small.data(), 16, 4, 4}).get());
  EXPECT_FALSE(ImageDecoder::decodeIntoNow(dir_.file("missing.png"), {small.data(), 16, 4, 4}));
}

TEST_F(ImageDecoderTest, PngSizeIsReadFromTheHeaderAndRefusesWhatIsNoPng) {
  writePng("good.png", SDL_PIXELFORMAT_RGBA32, 33, 17);
  const std::string good = fileBytes(dir_.file("good.png"));
  // The signature takes 8 bytes and the IHDR chunk 25, so the bytes changed below all lie in the
  // header.
  ASSERT_GT(good.size(), 33u);
  const auto withByte = [&](size_t at, char value) {
    std::string bytes = good;
    bytes[at] = value;
    return bytes;
  };
  const auto size = ImageDecoder::pngSize(dir_.file("good.png"));
  ASSERT_TRUE(size.has_value());
  EXPECT_EQ(size->width, 33);
  EXPECT_EQ(size->height, 17);

  // The width stands in bytes 16 to 19, highest first, and 33 fills just the last of them.
  // Clearing byte 19 therefore gives 0, while 0x7f in byte 16 gives more than two thousand
  // million. Byte 12 is the first letter of the first chunk's type.
  const struct {
    const char* what;
    std::string bytes;
  } refused[] = {
      {"empty", ""},
      {"text", "not a picture at all, but long enough"},
      {"cut inside the header", good.substr(0, 20)},
      {"a damaged signature", withByte(1, 'Q')},
      {"another first chunk", withByte(12, 'X')},
      {"a zero width", withByte(19, 0) /* 33 -> 0 */},
      {"a side too large for any texture", withByte(16, 0x7f)},
  };
  for (const auto& file : refused) {
    SCOPED_TRACE(file.what);
    writeBytes(dir_.file("bad.png"), file.bytes);
    EXPECT_FALSE(ImageDecoder::pngSize(dir_.file("bad.png")).has_value());
  }
  EXPECT_FALSE(ImageDecoder::pngSize(dir_.file("missing.png")).has_value());
  EXPECT_FALSE(ImageDecoder::pngSize("").has_value());
}

TEST_F(ImageDecoderTest, AFileThatCannotBeDecodedGivesNullOnEveryThread) {
  writePng("good.png", SDL_PIXELFORMAT_RGBA32, 64, 64);
  const std::string good = fileBytes(dir_.file("good.png"));
  // The header stays whole: only decoding finds the fault.
  writeBytes(dir_.file("cut.png"), good.substr(0, 40));
  std::string scrambled = good;
  // Leaves the first 41 bytes and the 12 of IEND alone and overwrites what lies between. The cast
  // keeps the low byte: at 41 the product 1271 becomes 247.
  for (size_t at = 41; at < scrambled.size() - 12; ++at) scrambled[at] = static_cast<char>(at * 31);
  writeBytes(dir_.file("scrambled.png"), scrambled);
  writeBytes(dir_.file("text.png"), "not a picture");
  // Other formats are refused before their readers see them: this XCF header
  // once had one ask for a terabyte.
  writeBytes(dir_.file("xcf.png"), std::string("gimp xcf \r\n\x1a\n\0\0\0\n\r\x1a", 19));
  SurfacePtr bitmap(SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32));
  ASSERT_NE(bitmap, nullptr);
  // A correct bitmap under a PNG name, so the refusal must come from the contents and not from the
  // name.
  ASSERT_EQ(SDL_SaveBMP(bitmap.get(), dir_.file("bitmap.png").c_str()), 0);

  engine::WorkerPool pool(2);
  ImageDecoder decoder(pool);
  for (const char* name : {"cut.png", "scrambled.png", "text.png", "xcf.png", "bitmap.png", "missing.png"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(decoder.decode(dir_.file(name)).get(), nullptr);
    EXPECT_EQ(ImageDecoder::decodeNow(dir_.file(name)), nullptr);
  }
  // pngSize looks at the header alone, so having a size does not promise that the picture can be
  // decoded.
  EXPECT_TRUE(ImageDecoder::pngSize(dir_.file("cut.png")).has_value());
}

TEST_F(ImageDecoderTest, StoppingAnswersEveryQueuedDecode) {
  writePng("one.png", SDL_PIXELFORMAT_RGBA32, 200, 200);
  std::vector<std::future<SurfacePtr>> decoding;
  {
    // A single worker for twenty pictures makes it likely that some are still queued when the
    // block ends. The decoder is destroyed before the pool it refers to.
    engine::WorkerPool pool(1);
    ImageDecoder decoder(pool);
    for (int i = 0; i < 20; ++i) decoding.push_back(decoder.decode(dir_.file("one.png")));
  }
  // Each one either decoded before the stop or was dropped with null; none is left waiting.
  for (auto& result : decoding) {
    // Waiting for zero seconds asks only whether the answer is already there, as it must be once
    // the pool is gone. A future without an answer fails here instead of blocking the test in get.
    ASSERT_EQ(result.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    const SurfacePtr surface = result.get();
    if (surface) {
      EXPECT_EQ(surface->w, 200);
    }
  }
}

}  // namespace
