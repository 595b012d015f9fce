#include "platform/sdl/DeflatePngReader.h"

#include <libdeflate.h>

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

struct Chunks {
  Header header;
  ImageStream stream;
};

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
  if (channels == 4) {
    uint32_t left = 0;
    for (std::size_t i = 0; i < bytes; i += 4) {
      left = addBytes(load32(row + i), left);
      store32(row + i, left);
    }
    return;
  }
  for (std::size_t i = channels; i < bytes; ++i) row[i] = static_cast<unsigned char>(row[i] + row[i - channels]);
}

void unfilterUp(unsigned char* __restrict row, const unsigned char* __restrict above, std::size_t bytes) {
  for (std::size_t i = 0; i < bytes; ++i) row[i] = static_cast<unsigned char>(row[i] + above[i]);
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
    for (std::size_t x = 0; x < width; ++x) {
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

bool inflate(const ImageStream& stream, unsigned char* out, std::size_t bytes) {
  const std::unique_ptr<libdeflate_decompressor, DecompressorFree> decompressor(libdeflate_alloc_decompressor());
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

PngRead DeflatePngReader::readInto(std::span<const unsigned char> file, const PixelTarget& target) {
  Chunks chunks;
  if (const PngRead read = readChunks(file, chunks); read != PngRead::Written) return read;
  const Header& header = chunks.header;
  if (target.pixels == nullptr || header.width != static_cast<uint32_t>(target.width) ||
      header.height != static_cast<uint32_t>(target.height) || target.pitch < target.width * 4) {
    return PngRead::Failed;
  }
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
