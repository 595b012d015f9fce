// The libdeflate reader of plain PNGs: the same ARGB pixels as libpng gives
// for every row filter and both colour types, damaged files refused, and the
// PNGs it does not read left to libpng.
#include "platform/sdl/DeflatePngReader.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using sdl::DeflatePngReader;
using sdl::PixelTarget;
using sdl::PngRead;

// Builds PNGs in memory with libpng, reads them with DeflatePngReader and compares the pixels with
// what libpng itself decodes. Damaged variants are made by changing single bytes and, where the
// checksum must not give the damage away, by computing the chunk's checksum again. The result
// tells three outcomes apart: Written, Failed for a file that is refused, and NotTaken for one
// left to another reader. The last test runs the whole-stream and the strip reader over baked
// sheets from a directory named in the environment, and is skipped without it.
struct PngSpec {
  // The tests fill this by position, as in {40, 30, PNG_COLOR_TYPE_GRAY}, so moving a field
  // changes what those lists mean.
  int width = 0;
  int height = 0;
  int colourType = PNG_COLOR_TYPE_RGB_ALPHA;
  int filters = PNG_ALL_FILTERS;
  int bitDepth = 8;
  int interlace = PNG_INTERLACE_NONE;
  bool gamma = false;
  std::size_t idatBytes = 8192;  // libpng's chunk size: small ones split the stream
};

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
  // The pointer is the string that makePng gave to png_set_write_fn.
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), length);
}

// A PNG in memory with a different, uneven colour at every pixel, so that
// each filter has work to do.
std::string makePng(const PngSpec& spec) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  const int channels = spec.colourType == PNG_COLOR_TYPE_RGB ? 3 : spec.colourType == PNG_COLOR_TYPE_GRAY ? 1 : 4;
  // 16-bit samples take two bytes, so a row of 40 RGBA pixels is 40 * 4 * 2 = 320 bytes. A depth
  // below 8 would give 0 and an empty row.
  const int sampleBytes = spec.bitDepth / 8;
  std::vector<unsigned char> row(static_cast<std::size_t>(spec.width) * channels * sampleBytes);
  // libpng reports an error by jumping back here with a value other than zero. The else branch
  // then empties the string, which the tests that decode good files check for.
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_set_write_fn(png, &out, appendBytes, nullptr);
    // The size of this buffer limits how much goes into one IDAT chunk, so a small value spreads
    // the stream over many chunks.
    png_set_compression_buffer_size(png, spec.idatBytes);
    png_set_IHDR(png, info, spec.width, spec.height, spec.bitDepth, spec.colourType, spec.interlace,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, spec.filters);
    if (spec.gamma) png_set_gAMA(png, info, 1.0 / 1.8);
    png_write_info(png, info);
    // One pass without interlacing, seven with Adam7. libpng expects all the rows again in each
    // pass, so the row bytes must depend on y and i alone.
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass) {
      for (int y = 0; y < spec.height; ++y) {
        for (std::size_t i = 0; i < row.size(); ++i) {
          // The product is formed before the shift, and the shift before the exclusive or. For y =
          // 1 and i = 3 this is (21 + 13) ^ (18 >> 3) = 34 ^ 2 = 32.
          row[i] = static_cast<unsigned char>((i * 7 + static_cast<std::size_t>(y) * 13) ^ (i * i * static_cast<std::size_t>(y + 1) >> 3));
        }
        png_write_row(png, row.data());
      }
    }
    png_write_end(png, info);
  } else {
    out.clear();
  }
  png_destroy_write_struct(&png, &info);
  return out;
}

uint32_t crc32Of(const char* data, std::size_t length) {
  // The CRC-32 that PNG chunks use: it starts with all bits set, takes the low bit of each byte
  // first and is inverted at the end.
  uint32_t crc = 0xffffffffu;
  for (std::size_t i = 0; i < length; ++i) {
    crc ^= static_cast<unsigned char>(data[i]);
    // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // mixed in for set bits without a branch.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// The chunk starting at `at` with its checksum made right again.
void fixChecksum(std::string& file, std::size_t at) {
  // Going through unsigned char keeps bytes from 0x80 up from being sign-extended and spoiling the
  // number built from them.
  const auto byte = [&file](std::size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(file[i])); };
  const uint32_t length = (byte(at) << 24) | (byte(at + 1) << 16) | (byte(at + 2) << 8) | byte(at + 3);
  // The checksum covers the four type bytes and the data but not the length field, hence the start
  // at + 4 and the length + 4.
  const uint32_t crc = crc32Of(file.data() + at + 4, length + 4);
  // It is stored behind the length, the type and the data, highest byte first: i = 0 takes bits 24
  // to 31.
  for (int i = 0; i < 4; ++i) file[at + 8 + length + i] = static_cast<char>(crc >> (24 - 8 * i));
}

std::span<const unsigned char> bytesOf(const std::string& file) {
  // A view that owns nothing, so the string must stay alive and unchanged while it is read.
  return {reinterpret_cast<const unsigned char*>(file.data()), file.size()};
}

// What libpng makes of the file as ARGB8888 words, row by row.
std::vector<uint32_t> libpngPixels(const std::string& file, int width, int height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  std::vector<uint32_t> pixels(static_cast<std::size_t>(width) * height);
  if (png_image_begin_read_from_memory(&image, file.data(), file.size()) == 0) return {};
  // On a little-endian machine the word 0xAARRGGBB lies in memory as B, G, R, A, which is the byte
  // order libpng has to be asked for.
  image.format = SDL_BYTEORDER == SDL_LIL_ENDIAN ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
  // An empty result cannot equal the pixels of a real picture, so a failure in libpng shows up in
  // the comparison.
  if (png_image_finish_read(&image, nullptr, pixels.data(), width * 4, nullptr) == 0) return {};
  return pixels;
}

// Decodes into rows padded past the width (the padding must stay as it
// was), or into rows of exactly the width as a texture's are.
struct Decoded {
  PngRead read = PngRead::NotTaken;
  std::vector<uint32_t> pixels;
  bool paddingKept = true;
};

Decoded decode(const std::string& file, int width, int height, int paddingWords = 2) {
  constexpr uint32_t kPadding = 0xdeadbeef;
  // The pitch handed over is in bytes: a width of 37 with 2 words of padding gives 39 words, or
  // 156 bytes.
  const int pitchWords = width + paddingWords;
  std::vector<uint32_t> memory(static_cast<std::size_t>(pitchWords) * height, kPadding);
  Decoded decoded;
  decoded.read = DeflatePngReader::readInto(bytesOf(file), PixelTarget{memory.data(), pitchWords * 4, width, height});
  for (int y = 0; y < height; ++y) {
    const auto row = memory.begin() + static_cast<std::ptrdiff_t>(y) * pitchWords;
    decoded.pixels.insert(decoded.pixels.end(), row, row + width);
    // Without padding the range is empty and all_of answers true, so paddingKept stays true.
    decoded.paddingKept = decoded.paddingKept && std::all_of(row + width, row + pitchWords, [](uint32_t word) {
                            return word == kPadding;
                          });
  }
  return decoded;
}

TEST(DeflatePngReader, GivesLibpngsPixelsForEveryFilterAndColourType) {
  const struct {
    const char* name;
    int filters;
  } filterCases[] = {{"none", PNG_FILTER_NONE}, {"sub", PNG_FILTER_SUB},     {"up", PNG_FILTER_UP},
                     {"average", PNG_FILTER_AVG}, {"paeth", PNG_FILTER_PAETH}, {"all", PNG_ALL_FILTERS}};
  for (const int colourType : {PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_RGB_ALPHA}) {
    for (const auto& filter : filterCases) {
      // A single pixel has no left or upper neighbour for a filter to use. The odd widths 37 and
      // 301 leave a remainder for code that handles several pixels at a time.
      for (const auto& [width, height] : {std::pair{1, 1}, std::pair{37, 23}, std::pair{301, 3}}) {
        SCOPED_TRACE(std::string(filter.name) + (colourType == PNG_COLOR_TYPE_RGB ? " rgb " : " rgba ") +
                     std::to_string(width) + "x" + std::to_string(height));
        PngSpec spec{width, height, colourType, filter.filters};
        spec.idatBytes = 64;  // many IDAT chunks
        const std::string file = makePng(spec);
        ASSERT_FALSE(file.empty());
        const std::vector<uint32_t> expected = libpngPixels(file, width, height);
        for (const int padding : {0, 2}) {
          const Decoded decoded = decode(file, width, height, padding);
          ASSERT_EQ(decoded.read, PngRead::Written) << padding << " words of padding";
          EXPECT_EQ(decoded.pixels, expected) << padding << " words of padding";
          EXPECT_TRUE(decoded.paddingKept);
        }
      }
    }
  }
}

TEST(DeflatePngReader, LeavesOtherPngsToLibpngAndRefusesDamagedOnes) {
  const std::string good = makePng({40, 30});
  ASSERT_FALSE(good.empty());
  // Works on a copy, so good stays whole for the cases that follow.
  const auto changed = [&good](std::size_t at, char value) {
    std::string bytes = good;
    bytes[at] = value;
    return bytes;
  };
  // The first IDAT follows the signature (8) and IHDR (25); its data, its length and type (8).
  constexpr std::size_t kFirstImageData = 8 + 25;
  // Despite its name, kFirstImageData is where the chunk begins, at 33. Adding 8 reaches its data
  // and 4 more passes the two-byte zlib header, so byte 45 lies within the compressed data.
  constexpr std::size_t kInFirstImageData = kFirstImageData + 8 + 4;
  std::string badStream = changed(kInFirstImageData, static_cast<char>(good[kInFirstImageData] ^ 0x55));
  // With the checksum made to match, the damage can be found only in the compressed stream itself.
  fixChecksum(badStream, kFirstImageData);
  // The IEND chunk takes the last 12 bytes. Cutting 20 therefore also removes the end of the chunk
  // before it, and the byte at size - 13 is the last one of that chunk's checksum.
  const struct {
    const char* what;
    std::string file;
    PngRead expected;
  } cases[] = {
      {"not a PNG", "just some text that is long enough to look at", PngRead::NotTaken},
      {"empty", "", PngRead::NotTaken},
      {"16-bit samples", makePng({40, 30, PNG_COLOR_TYPE_RGB_ALPHA, PNG_ALL_FILTERS, 16}), PngRead::NotTaken},
      {"grey", makePng({40, 30, PNG_COLOR_TYPE_GRAY}), PngRead::NotTaken},
      {"interlaced",
       makePng({40, 30, PNG_COLOR_TYPE_RGB_ALPHA, PNG_ALL_FILTERS, 8, PNG_INTERLACE_ADAM7}), PngRead::NotTaken},
      {"a gamma chunk", makePng({40, 30, PNG_COLOR_TYPE_RGB, PNG_ALL_FILTERS, 8, PNG_INTERLACE_NONE, true}),
       PngRead::NotTaken},
      {"cut after the header", good.substr(0, 40), PngRead::Failed},
      {"cut before the end", good.substr(0, good.size() - 20), PngRead::Failed},
      {"a damaged checksum", changed(good.size() - 13, static_cast<char>(good[good.size() - 13] ^ 1)),
       PngRead::Failed},
      {"damaged image data", changed(kInFirstImageData, static_cast<char>(good[kInFirstImageData] ^ 0x55)),
       PngRead::Failed},
      {"a damaged stream under a right checksum", badStream, PngRead::Failed},
  };
  for (const auto& file : cases) {
    SCOPED_TRACE(file.what);
    EXPECT_EQ(decode(file.file, 40, 30).read, file.expected);
  }
  // Another size than the target's.
  EXPECT_EQ(decode(good, 40, 29).read, PngRead::Failed);
  // A good PNG whose size differs from the target in either direction is refused as Failed, not
  // left as NotTaken.
  EXPECT_EQ(decode(good, 41, 30).read, PngRead::Failed);
  EXPECT_EQ(DeflatePngReader::readInto("/nonexistent/picture.png", PixelTarget{}), PngRead::NotTaken);
}

std::string fileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The data of the first chunk of the type: its offset in the file, or npos.
std::size_t chunkData(const std::string& file, const char* type) {
  // Chunks begin after the 8-byte signature, and the smallest one takes 12 bytes: length, type and
  // checksum around no data.
  for (std::size_t at = 8; at + 12 <= file.size();) {
    const auto byte = [&file](std::size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(file[i])); };
    const uint32_t length = (byte(at) << 24) | (byte(at + 1) << 16) | (byte(at + 2) << 8) | byte(at + 3);
    // The offset returned is that of the data. A caller that needs the chunk's start, as
    // fixChecksum does, takes 8 off again.
    if (file.compare(at + 4, 4, type) == 0) return at + 8;
    at += 12u + length;
  }
  return std::string::npos;
}

Decoded decodeStrips(const std::string& file, int width, int height) {
  Decoded decoded;
  decoded.pixels.assign(static_cast<std::size_t>(width) * height, 0);
  decoded.read = DeflatePngReader::readStripsInto(bytesOf(file), PixelTarget{decoded.pixels.data(), width * 4, width, height});
  return decoded;
}

// The baker's sheets carry their strip index and read strip by strip to
// libpng's pixels; a wrong index still reads right through the whole
// stream, a damaged strip is refused.
TEST(DeflatePngReader, BakedSheetsReadStripByStripAsLibpngReadsThem) {
  const char* res = std::getenv("PYRAMID_RES_DIR");
  if (res == nullptr || *res == '\0') GTEST_SKIP() << "PYRAMID_RES_DIR names no baked resources";
  for (const char* name : {"pyramid_background.png", "cardsClassic1024.png", "cardsBases2048.png",
                           "interfaceImages1024_EN.png"}) {
    SCOPED_TRACE(name);
    const std::string file = fileBytes(std::string(res) + "/" + name);
    ASSERT_FALSE(file.empty());
    const std::size_t header = chunkData(file, "IHDR");
    const std::size_t strips = chunkData(file, "roWS");
    ASSERT_NE(header, std::string::npos);
    ASSERT_NE(strips, std::string::npos) << "no strip index";
    // Reads a number stored highest byte first. The IHDR data begins with the width, and the
    // height follows four bytes later.
    const auto side = [&file](std::size_t at) {
      return static_cast<int>((static_cast<unsigned char>(file[at]) << 24) | (static_cast<unsigned char>(file[at + 1]) << 16) |
                              (static_cast<unsigned char>(file[at + 2]) << 8) | static_cast<unsigned char>(file[at + 3]));
    };
    const int width = side(header);
    const int height = side(header + 4);
    const std::vector<uint32_t> expected = libpngPixels(file, width, height);
    const Decoded decoded = decodeStrips(file, width, height);
    ASSERT_EQ(decoded.read, PngRead::Written);
    EXPECT_EQ(decoded.pixels, expected);

    // The second strip said to start a byte late.
    std::string badIndex = file;
    // Byte 11 is the lowest byte of the index's third four-byte number, so adding one to it moves
    // that number by one.
    badIndex[strips + 11] = static_cast<char>(badIndex[strips + 11] + 1);
    // The checksum is made right again so that the wrong number is what gets tested, not a damaged
    // chunk.
    fixChecksum(badIndex, strips - 8);
    EXPECT_EQ(decodeStrips(badIndex, width, height).read, PngRead::Failed);
    // The reader of the whole stream must not depend on the index, so it still gives the right
    // pixels where the strip reader refuses.
    EXPECT_EQ(decode(badIndex, width, height, 0).pixels, expected);

    // A byte of the image stream changed under a right checksum.
    std::string badStream = file;
    const std::size_t data = chunkData(file, "IDAT");
    badStream[data + 100] = static_cast<char>(badStream[data + 100] ^ 0x21);
    fixChecksum(badStream, data - 8);
    EXPECT_EQ(decodeStrips(badStream, width, height).read, PngRead::Failed);
    // Here the stream itself is damaged, so going round the index does not help and both readers
    // refuse.
    EXPECT_EQ(decode(badStream, width, height, 0).read, PngRead::Failed);
  }
}

}  // namespace
