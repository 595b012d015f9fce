/*
 * Stands in for a renderer by reading only a PNG's header, and writes small valid PNGs for it to
 * read. Loading takes the size straight from the first 24 bytes and never decodes pixels, so the
 * chunk checksums go unchecked here. Writing builds the whole file in memory from three chunks,
 * with the pixel rows wrapped in an uncompressed zlib stream so that no compression library is
 * needed.
 */
#include "tests/support/FakeRenderBackend.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>

namespace testsupport {
namespace {

constexpr std::array<uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

uint32_t bigEndian32(const uint8_t* bytes) {
  return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3];
}

void appendBigEndian32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

uint32_t crc32(const uint8_t* data, size_t size) {
  uint32_t crc = 0xffffffffu;
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    // The mask is all ones when the low bit is set and zero otherwise, so the polynomial is
    // applied without a branch.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// The length field counts the data alone, while the checksum covers the four type letters and the
// data but not the length.
void appendChunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
  appendBigEndian32(png, static_cast<uint32_t>(data.size()));
  std::vector<uint8_t> typed(type, type + 4);
  typed.insert(typed.end(), data.begin(), data.end());
  png.insert(png.end(), typed.begin(), typed.end());
  appendBigEndian32(png, crc32(typed.data(), typed.size()));
}

// A zlib stream of stored (uncompressed) deflate blocks.
std::vector<uint8_t> storedZlib(const std::vector<uint8_t>& raw) {
  std::vector<uint8_t> out = {0x78, 0x01};
  size_t offset = 0;
  // The body runs at least once, so empty input still yields the final block the stream needs. A
  // stored block holds at most 65535 bytes: 70000 bytes become one block of 65535 and a last one
  // of 4465, whose length bytes are 71 11 followed by the complement 8E EE.
  do {
    const size_t length = std::min<size_t>(raw.size() - offset, 65535);
    const bool last = offset + length == raw.size();
    out.push_back(last ? 1 : 0);
    out.push_back(static_cast<uint8_t>(length));
    out.push_back(static_cast<uint8_t>(length >> 8));
    out.push_back(static_cast<uint8_t>(~length));
    out.push_back(static_cast<uint8_t>(~length >> 8));
    out.insert(out.end(), raw.begin() + static_cast<long>(offset), raw.begin() + static_cast<long>(offset + length));
    offset += length;
  } while (offset < raw.size());
  // Adler-32 of the uncompressed bytes, required at the end of a zlib stream; a single zero byte
  // gives a = 1 and b = 1, stored as 00 01 00 01.
  uint32_t a = 1;
  uint32_t b = 0;
  for (uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  appendBigEndian32(out, (b << 16) | a);
  return out;
}

}  // namespace

std::shared_ptr<engine::Texture> FakeRenderBackend::loadTexture(const std::string& fullPath) {
  loadedPaths.push_back(fullPath);
  std::ifstream in(fullPath, std::ios::binary);
  // Signature 8 bytes, chunk length 4, chunk type 4, width 4 and height 4; a shorter file fails
  // the read.
  std::array<uint8_t, 24> header{};
  if (!in.read(reinterpret_cast<char*>(header.data()), header.size())) return nullptr;
  if (!std::equal(kPngSignature.begin(), kPngSignature.end(), header.begin())) return nullptr;
  if (std::string(header.begin() + 12, header.begin() + 16) != "IHDR") return nullptr;
  const auto width = static_cast<int>(bigEndian32(&header[16]));
  const auto height = static_cast<int>(bigEndian32(&header[20]));
  // A stored size above the int range turns negative in the cast and is rejected here together
  // with zero.
  if (width <= 0 || height <= 0) return nullptr;
  return std::make_shared<FakeTexture>(width, height, fullPath);
}

std::shared_ptr<engine::Texture> FakeRenderBackend::createTexture(const engine::Image& image) {
  if (image.width <= 0 || image.height <= 0) return nullptr;
  ++texturesCreated;
  return std::make_shared<FakeTexture>(image.width, image.height, "");
}

bool writeTestPng(const std::string& path, int width, int height) {
  std::vector<uint8_t> png(kPngSignature.begin(), kPngSignature.end());
  std::vector<uint8_t> header;
  appendBigEndian32(header, static_cast<uint32_t>(width));
  appendBigEndian32(header, static_cast<uint32_t>(height));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, no interlace
  appendChunk(png, "IHDR", header);
  std::vector<uint8_t> rows;
  rows.reserve(static_cast<size_t>(height) * (1 + static_cast<size_t>(width) * 4));
  for (int y = 0; y < height; ++y) {
    rows.push_back(0);  // filter: none
    rows.insert(rows.end(), static_cast<size_t>(width) * 4, 0);
  }
  appendChunk(png, "IDAT", storedZlib(rows));
  appendChunk(png, "IEND", {});
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  return static_cast<bool>(out);
}

}  // namespace testsupport
