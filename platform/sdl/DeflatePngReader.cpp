#include "platform/sdl/DeflatePngReader.h"

#include <libdeflate.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <vector>

namespace sdl {
namespace {

constexpr std::array<unsigned char, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr uint32_t kLargestSide = 1u << 15;
// Larger than any sheet a texture can hold, compressed.
constexpr std::streamoff kLargestFile = std::streamoff{256} << 20;
constexpr unsigned char kColourRgb = 2;
constexpr unsigned char kColourRgba = 6;

uint32_t bigEndian32(const unsigned char* bytes) {
  return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | uint32_t{bytes[3]};
}

bool isChunk(const unsigned char* type, const char* name) { return std::memcmp(type, name, 4) == 0; }

// Chunks that change what the pixels mean (palette, colour key, gamma,
// colour space, significant bits): such files go to libpng.
bool changesColours(const unsigned char* type) {
  for (const char* name : {"PLTE", "tRNS", "gAMA", "cHRM", "sRGB", "iCCP", "sBIT"}) {
    if (isChunk(type, name)) return true;
  }
  return false;
}

struct Header {
  uint32_t width = 0;
  uint32_t height = 0;
  std::size_t channels = 0;
};

// The IHDR chunk's data, when it is an image this reader takes.
std::optional<Header> readableHeader(const unsigned char* data) {
  Header header{bigEndian32(data), bigEndian32(data + 4), 0};
  const unsigned char depth = data[8];
  const unsigned char colour = data[9];
  const bool plain = data[10] == 0 && data[11] == 0 && data[12] == 0;  // deflate, adaptive filters, no interlace
  if (depth != 8 || !plain || (colour != kColourRgb && colour != kColourRgba)) return std::nullopt;
  if (header.width == 0 || header.height == 0 || header.width > kLargestSide || header.height > kLargestSide) {
    return std::nullopt;
  }
  header.channels = colour == kColourRgba ? 4 : 3;
  return header;
}

// The image stream: one IDAT's data in place, several joined.
struct ImageStream {
  const unsigned char* data = nullptr;
  std::size_t bytes = 0;
  std::vector<unsigned char> joined;
};

// Our baker's index of the image stream: it is cut by full flushes every
// `rows` rows, strip k starting `starts[k]` bytes into the zlib stream.
struct Strips {
  uint32_t rows = 0;
  std::vector<uint32_t> starts;
};

struct Chunks {
  Header header;
  ImageStream stream;
  Strips strips;  // none: rows == 0
};

// The "roWS" chunk's data: rows a strip, then each strip's start.
Strips readStrips(const unsigned char* data, uint32_t length) {
  Strips strips;
  if (length < 8 || length % 4 != 0) return strips;
  strips.rows = bigEndian32(data);
  for (uint32_t at = 4; at < length; at += 4) strips.starts.push_back(bigEndian32(data + at));
  return strips;
}

// Walks the chunks with their checksums. NotTaken / Failed as readInto says.
PngRead readChunks(std::span<const unsigned char> file, Chunks& chunks) {
  if (file.size() < kSignature.size() || !std::equal(kSignature.begin(), kSignature.end(), file.begin())) {
    return PngRead::NotTaken;
  }
  std::vector<std::span<const unsigned char>> parts;
  bool sawHeader = false;
  std::size_t at = kSignature.size();
  for (;;) {
    if (file.size() - at < 12) return PngRead::Failed;
    const uint32_t length = bigEndian32(&file[at]);
    if (length > file.size() - at - 12) return PngRead::Failed;
    const unsigned char* type = &file[at + 4];
    const unsigned char* data = type + 4;
    if (libdeflate_crc32(0, type, length + 4u) != bigEndian32(data + length)) return PngRead::Failed;
    at += 12u + length;
    if (!sawHeader) {
      if (!isChunk(type, "IHDR") || length != 13) return PngRead::NotTaken;
      const std::optional<Header> header = readableHeader(data);
      if (!header) return PngRead::NotTaken;
      chunks.header = *header;
      sawHeader = true;
    } else if (isChunk(type, "IDAT")) {
      parts.emplace_back(data, length);
    } else if (isChunk(type, "roWS")) {
      if (parts.empty()) chunks.strips = readStrips(data, length);
    } else if (isChunk(type, "IEND")) {
      break;
    } else if (changesColours(type) || (type[0] & 0x20) == 0) {
      return PngRead::NotTaken;  // colour chunks, or a critical chunk unknown here
    }
  }
  if (parts.empty()) return PngRead::Failed;
  ImageStream& stream = chunks.stream;
  if (parts.size() == 1) {
    stream.data = parts.front().data();
    stream.bytes = parts.front().size();
    return PngRead::Written;
  }
  for (const auto& part : parts) stream.joined.insert(stream.joined.end(), part.begin(), part.end());
  stream.data = stream.joined.data();
  stream.bytes = stream.joined.size();
  return PngRead::Written;
}

// Bytewise sums of four bytes in a word (no carry between them).
inline uint32_t addBytes(uint32_t a, uint32_t b) {
  return ((a & 0x7f7f7f7fu) + (b & 0x7f7f7f7fu)) ^ ((a ^ b) & 0x80808080u);
}

uint32_t load32(const unsigned char* at) {
  uint32_t word;
  std::memcpy(&word, at, 4);
  return word;
}

void store32(unsigned char* at, uint32_t word) { std::memcpy(at, &word, 4); }

void unfilterSub(unsigned char* row, std::size_t bytes, std::size_t channels) {
  std::size_t i = 0;
  if (channels == 4) {
#if defined(__SSE2__)
    // Four pixels at a time: each adds the ones before it in the register
    // (two shifted sums), then the last pixel of the group before.
    __m128i left = _mm_setzero_si128();
    for (; i + 16 <= bytes; i += 16) {
      __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
      pixels = _mm_add_epi8(pixels, _mm_slli_si128(pixels, 4));
      pixels = _mm_add_epi8(pixels, _mm_slli_si128(pixels, 8));
      pixels = _mm_add_epi8(pixels, left);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), pixels);
      left = _mm_shuffle_epi32(pixels, _MM_SHUFFLE(3, 3, 3, 3));
    }
#endif
    uint32_t before = i >= 4 ? load32(row + i - 4) : 0;
    for (; i < bytes; i += 4) {
      before = addBytes(load32(row + i), before);
      store32(row + i, before);
    }
    return;
  }
  for (i = channels; i < bytes; ++i) row[i] = static_cast<unsigned char>(row[i] + row[i - channels]);
}

void unfilterUp(unsigned char* row, const unsigned char* above, std::size_t bytes) {
  std::size_t i = 0;
#if defined(__SSE2__)
  for (; i + 16 <= bytes; i += 16) {
    const __m128i sum = _mm_add_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i)),
                                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(above + i)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), sum);
  }
#endif
  for (; i < bytes; ++i) row[i] = static_cast<unsigned char>(row[i] + above[i]);
}

void unfilterAverage(unsigned char* row, const unsigned char* above, std::size_t bytes, std::size_t channels) {
  for (std::size_t i = 0; i < bytes; ++i) {
    const unsigned left = i >= channels ? row[i - channels] : 0u;
    const unsigned up = above ? above[i] : 0u;
    row[i] = static_cast<unsigned char>(row[i] + ((left + up) >> 1));
  }
}

unsigned char paeth(int left, int up, int upLeft) {
  const int guess = left + up - upLeft;
  const int toLeft = std::abs(guess - left);
  const int toUp = std::abs(guess - up);
  const int toUpLeft = std::abs(guess - upLeft);
  if (toLeft <= toUp && toLeft <= toUpLeft) return static_cast<unsigned char>(left);
  return static_cast<unsigned char>(toUp <= toUpLeft ? up : upLeft);
}

void unfilterPaeth(unsigned char* row, const unsigned char* above, std::size_t bytes, std::size_t channels) {
  for (std::size_t i = 0; i < bytes; ++i) {
    const int left = i >= channels ? row[i - channels] : 0;
    const int up = above ? above[i] : 0;
    const int upLeft = above && i >= channels ? above[i - channels] : 0;
    row[i] = static_cast<unsigned char>(row[i] + paeth(left, up, upLeft));
  }
}

// One row in place; above is the row before, unfiltered (null for the first).
bool unfilter(unsigned char filter, unsigned char* row, const unsigned char* above, std::size_t bytes,
              std::size_t channels) {
  switch (filter) {
    case 0:
      return true;
    case 1:
      unfilterSub(row, bytes, channels);
      return true;
    case 2:
      if (above) unfilterUp(row, above, bytes);
      return true;
    case 3:
      unfilterAverage(row, above, bytes, channels);
      return true;
    case 4:
      unfilterPaeth(row, above, bytes, channels);
      return true;
    default:
      return false;
  }
}

// PNG's R, G, B(, A) bytes to ARGB8888 words in memory order.
void convertRow(const unsigned char* __restrict from, unsigned char* __restrict to, std::size_t width,
                std::size_t channels) {
  auto* words = reinterpret_cast<uint32_t*>(to);
  if (channels == 4) {
    std::size_t x = 0;
#if defined(__SSE2__)
    // R and B change places in each word; G and A stay.
    const __m128i greenAlpha = _mm_set1_epi32(static_cast<int>(0xff00ff00u));
    const __m128i low = _mm_set1_epi32(0xff);
    for (; x + 4 <= width; x += 4) {
      const __m128i rgba = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x * 4));
      const __m128i argb = _mm_or_si128(_mm_and_si128(rgba, greenAlpha),
                                        _mm_or_si128(_mm_and_si128(_mm_srli_epi32(rgba, 16), low),
                                                     _mm_slli_epi32(_mm_and_si128(rgba, low), 16)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x * 4), argb);
    }
#endif
    for (; x < width; ++x) {
      const unsigned char* p = from + x * 4;
      const uint32_t argb = (uint32_t{p[3]} << 24) | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
      std::memcpy(words + x, &argb, 4);
    }
    return;
  }
  for (std::size_t x = 0; x < width; ++x) {
    const unsigned char* p = from + x * 3;
    const uint32_t argb = 0xff000000u | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
    std::memcpy(words + x, &argb, 4);
  }
}

// The inflated rows of one image: a sheet's worth of memory used once.
// Mapped apart in huge pages where the system has them, a few faults
// instead of thousands, and handed back whole when done.
class ScratchRows {
 public:
  explicit ScratchRows(std::size_t bytes) : mapped_(roundUp(bytes + kHugePage, kHugePage)) {
    void* block = mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) return;
    block_ = block;
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    data_ = reinterpret_cast<unsigned char*>(roundUp(start, kHugePage));
#if defined(MADV_HUGEPAGE)
    madvise(data_, roundUp(bytes, kHugePage), MADV_HUGEPAGE);
#endif
  }
  ~ScratchRows() {
    if (block_ != nullptr) munmap(block_, mapped_);
  }
  ScratchRows(const ScratchRows&) = delete;
  ScratchRows& operator=(const ScratchRows&) = delete;
  [[nodiscard]] unsigned char* data() const { return data_; }

 private:
  static constexpr std::size_t kHugePage = std::size_t{2} << 20;
  static constexpr std::size_t roundUp(std::size_t value, std::size_t step) { return (value + step - 1) / step * step; }

  std::size_t mapped_;
  void* block_ = nullptr;
  unsigned char* data_ = nullptr;
};

// Every row in place, top to bottom.
bool unfilterAll(unsigned char* rows, std::size_t stride, const Header& header) {
  const unsigned char* above = nullptr;
  for (std::size_t y = 0; y < header.height; ++y) {
    unsigned char* row = rows + y * stride;
    if (!unfilter(row[0], row + 1, above, stride - 1, header.channels)) return false;
    above = row + 1;
  }
  return true;
}

// One RGB row to ARGB words over the same memory: the words start at or
// after the row's bytes (rows are spread from the last one up), so going
// from the right each pixel is read before anything is written over it.
void spreadRgbRow(const unsigned char* from, unsigned char* to, std::size_t width) {
  for (std::size_t x = width; x-- > 0;) {
    const unsigned char* p = from + x * 3;
    const uint32_t argb = 0xff000000u | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
    std::memcpy(to + x * 4, &argb, 4);
  }
}

struct DecompressorFree {
  void operator()(libdeflate_decompressor* decompressor) const { libdeflate_free_decompressor(decompressor); }
};
using Decompressor = std::unique_ptr<libdeflate_decompressor, DecompressorFree>;

// Whether the strip index fits the image and its stream: a zlib header of
// deflate without a preset dictionary, strips in order inside the stream,
// as many as the rows need.
bool stripsFit(const Strips& strips, const Header& header, const ImageStream& stream) {
  if (strips.rows == 0 || strips.rows > header.height || stream.bytes < 6) return false;
  const unsigned char method = stream.data[0];
  const unsigned char flags = stream.data[1];
  if ((method & 0x0f) != 8 || (method >> 4) > 7 || (flags & 0x20) != 0 || ((method << 8) | flags) % 31 != 0) {
    return false;
  }
  const std::size_t count = (header.height + strips.rows - 1) / strips.rows;
  if (strips.starts.size() != count || strips.starts.front() != 2) return false;
  for (std::size_t k = 1; k < count; ++k) {
    if (strips.starts[k] <= strips.starts[k - 1]) return false;
  }
  return strips.starts.back() < stream.bytes - 4;
}

// Strip by strip through a buffer of one strip's rows: the whole image
// never needs a second copy. Every strip but the last ends at a full flush,
// so it inflates alone once an empty final block is put after it; the
// stream's Adler-32 checks the whole. False: the strips did not give the
// image (bad index or bad stream).
bool inflateStrips(const Chunks& chunks, const PixelTarget& target) {
  const Header& header = chunks.header;
  const Strips& strips = chunks.strips;
  const ImageStream& stream = chunks.stream;
  const std::size_t rowBytes = header.width * header.channels;
  const std::size_t stride = rowBytes + 1;
  const Decompressor decompressor(libdeflate_alloc_decompressor());
  if (!decompressor) return false;
  std::vector<unsigned char> rows(strips.rows * stride);
  std::vector<unsigned char> above(rowBytes);
  std::vector<unsigned char> piece;
  const std::size_t streamEnd = stream.bytes - 4;  // the Adler-32 follows
  uint32_t adler = 1;
  for (std::size_t k = 0; k < strips.starts.size(); ++k) {
    const std::size_t begin = strips.starts[k];
    const std::size_t end = k + 1 < strips.starts.size() ? strips.starts[k + 1] : streamEnd;
    piece.assign(stream.data + begin, stream.data + end);
    piece.insert(piece.end(), {0x03, 0x00});  // an empty final block (fixed codes)
    const std::size_t top = k * strips.rows;
    const std::size_t count = std::min<std::size_t>(strips.rows, header.height - top);
    if (libdeflate_deflate_decompress(decompressor.get(), piece.data(), piece.size(), rows.data(), count * stride,
                                      nullptr) != LIBDEFLATE_SUCCESS) {
      return false;
    }
    adler = libdeflate_adler32(adler, rows.data(), count * stride);
    for (std::size_t i = 0; i < count; ++i) {
      unsigned char* row = rows.data() + i * stride;
      const unsigned char* before = top + i == 0 ? nullptr : i == 0 ? above.data() : row - rowBytes;
      if (!unfilter(row[0], row + 1, before, rowBytes, header.channels)) return false;
      convertRow(row + 1, static_cast<unsigned char*>(target.pixels) + (top + i) * static_cast<std::size_t>(target.pitch),
                 header.width, header.channels);
    }
    std::memcpy(above.data(), rows.data() + (count - 1) * stride + 1, rowBytes);
  }
  return adler == bigEndian32(stream.data + streamEnd);
}

bool inflate(const ImageStream& stream, unsigned char* out, std::size_t bytes) {
  const Decompressor decompressor(libdeflate_alloc_decompressor());
  return decompressor &&
         libdeflate_zlib_decompress(decompressor.get(), stream.data, stream.bytes, out, bytes, nullptr) ==
             LIBDEFLATE_SUCCESS;
}

std::optional<std::vector<unsigned char>> readWholeFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) return std::nullopt;
  const std::streamoff size = file.tellg();
  if (size < 0 || size > kLargestFile) return std::nullopt;
  std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
  file.seekg(0);
  if (!file.read(reinterpret_cast<char*>(bytes.data()), size)) return std::nullopt;
  return bytes;
}

}  // namespace

PngRead DeflatePngReader::readInto(const std::string& path, const PixelTarget& target) {
  const std::optional<std::vector<unsigned char>> file = readWholeFile(path);
  if (!file) return PngRead::NotTaken;
  return readInto(*file, target);
}

namespace {

bool fitsTarget(const Header& header, const PixelTarget& target) {
  return target.pixels != nullptr && header.width == static_cast<uint32_t>(target.width) &&
         header.height == static_cast<uint32_t>(target.height) && target.pitch >= target.width * 4;
}

}  // namespace

PngRead DeflatePngReader::readStripsInto(std::span<const unsigned char> file, const PixelTarget& target) {
  Chunks chunks;
  if (const PngRead read = readChunks(file, chunks); read != PngRead::Written) return read;
  if (!fitsTarget(chunks.header, target)) return PngRead::Failed;
  if (!stripsFit(chunks.strips, chunks.header, chunks.stream)) return PngRead::NotTaken;
  return inflateStrips(chunks, target) ? PngRead::Written : PngRead::Failed;
}

PngRead DeflatePngReader::readInto(std::span<const unsigned char> file, const PixelTarget& target) {
  Chunks chunks;
  if (const PngRead read = readChunks(file, chunks); read != PngRead::Written) return read;
  const Header& header = chunks.header;
  if (!fitsTarget(header, target)) return PngRead::Failed;
  // A damaged index is no damaged image: the whole stream may still be read.
  if (stripsFit(chunks.strips, header, chunks.stream) && inflateStrips(chunks, target)) return PngRead::Written;
  const std::size_t rowBytes = header.width * header.channels;
  const std::size_t stride = rowBytes + 1;  // each row starts with its filter type
  const std::size_t bytes = stride * header.height;
  const auto pitch = static_cast<std::size_t>(target.pitch);
  auto* to = static_cast<unsigned char*>(target.pixels);
  if (header.channels == 3 && pitch == header.width * 4) {
    // The inflated rows fit in the target itself, which has no padding to
    // keep: no other memory.
    if (!inflate(chunks.stream, to, bytes) || !unfilterAll(to, stride, header)) return PngRead::Failed;
    for (std::size_t y = header.height; y-- > 0;) spreadRgbRow(to + y * stride + 1, to + y * pitch, header.width);
    return PngRead::Written;
  }
  const ScratchRows rows(bytes);
  if (rows.data() == nullptr || !inflate(chunks.stream, rows.data(), bytes)) return PngRead::Failed;
  const unsigned char* above = nullptr;
  for (std::size_t y = 0; y < header.height; ++y) {
    unsigned char* row = rows.data() + y * stride;
    if (!unfilter(row[0], row + 1, above, rowBytes, header.channels)) return PngRead::Failed;
    convertRow(row + 1, to + y * pitch, header.width, header.channels);
    above = row + 1;
  }
  return PngRead::Written;
}

}  // namespace sdl
