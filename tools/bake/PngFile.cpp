/*
 * Encodes a cairo image as a PNG built wholly in memory and writes it to disk in one go at the
 * end. Each row becomes straight-alpha or RGB bytes, is filtered against the row before it and is
 * fed to one running zlib stream, which is fully flushed after a fixed number of rows. The offsets
 * of those flush points are gathered during the loop and listed ahead of the compressed data. Rows
 * must pass through from top to bottom, since both the filter and the compressor carry state from
 * one to the next.
 */
#include "tools/bake/PngFile.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace bake {
namespace {

constexpr std::size_t kStripBytes = 128 * 1024;
constexpr std::size_t kChunkBytes = 64 * 1024;

void appendBigEndian32(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xff));
}

void appendChunk(std::string& out, const char* type, const std::string& data) {
  appendBigEndian32(out, static_cast<uint32_t>(data.size()));
  // The CRC covers the type and the data but not the length, so the mark is taken after the length
  // is appended. With empty data it still covers the 4 type bytes.
  const std::size_t typeAt = out.size();
  out.append(type, 4);
  out += data;
  const auto* checked = reinterpret_cast<const Bytef*>(out.data() + typeAt);
  appendBigEndian32(out, static_cast<uint32_t>(crc32(0, checked, static_cast<uInt>(data.size() + 4))));
}

bool isOpaque(const unsigned char* data, int stride, int width, int height) {
  for (int y = 0; y < height; ++y) {
    const auto* row = data + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = 0; x < width; ++x) {
      uint32_t pixel;
      std::memcpy(&pixel, row + x * 4, 4);
      if ((pixel >> 24) != 0xff) return false;
    }
  }
  return true;
}

// Cairo's premultiplied native-endian words to PNG bytes, rounded as cairo's
// writer rounds them.
void toPngRow(const unsigned char* from, int width, bool withAlpha, unsigned char* to) {
  for (int x = 0; x < width; ++x) {
    uint32_t pixel;
    std::memcpy(&pixel, from + x * 4, 4);
    const uint32_t alpha = withAlpha ? pixel >> 24 : 0xffu;
    uint32_t r = (pixel >> 16) & 0xff;
    uint32_t g = (pixel >> 8) & 0xff;
    uint32_t b = pixel & 0xff;
    if (withAlpha && alpha == 0) {
      r = g = b = 0;
    } else if (withAlpha) {
      // Undoes the premultiplication, rounding to nearest: red 64 at alpha 128 gives (64 * 255 +
      // 64) / 128 = 128. Alpha 0 is handled above because it would divide by zero.
      r = (r * 255 + alpha / 2) / alpha;
      g = (g * 255 + alpha / 2) / alpha;
      b = (b * 255 + alpha / 2) / alpha;
    }
    *to++ = static_cast<unsigned char>(r);
    *to++ = static_cast<unsigned char>(g);
    *to++ = static_cast<unsigned char>(b);
    if (withAlpha) *to++ = static_cast<unsigned char>(alpha);
  }
}

// The row filtered by None, Sub or Up, whichever leaves the smallest sum of
// (signed) bytes, the filter type first: the usual choice of PNG writers.
void filterRow(const std::vector<unsigned char>& row, const std::vector<unsigned char>* above, std::size_t pixelBytes,
               std::vector<unsigned char>& out) {
  const std::size_t bytes = row.size();
  std::vector<unsigned char> sub(bytes);
  std::vector<unsigned char> up(bytes);
  uint64_t costs[3] = {0, 0, 0};
  // A byte counts as its distance from zero modulo 256, so 250 costs 6, the same as 6 does.
  const auto cost = [](unsigned char value) { return static_cast<uint64_t>(value < 128 ? value : 256 - value); };
  for (std::size_t i = 0; i < bytes; ++i) {
    sub[i] = static_cast<unsigned char>(row[i] - (i >= pixelBytes ? row[i - pixelBytes] : 0));
    up[i] = static_cast<unsigned char>(row[i] - (above ? (*above)[i] : 0));
    costs[0] += cost(row[i]);
    costs[1] += cost(sub[i]);
    costs[2] += cost(up[i]);
  }
  // The array index doubles as PNG's filter type. Ties go to the lowest index: in the first row,
  // where above is null, Up equals None and so is never picked.
  const auto best = static_cast<unsigned char>(std::min_element(costs, costs + 3) - costs);
  out.assign(1, best);
  const std::vector<unsigned char>& chosen = best == 0 ? row : best == 1 ? sub : up;
  out.insert(out.end(), chosen.begin(), chosen.end());
}

struct Deflater {
  z_stream stream{};
  bool ready = false;
  std::string out;

  Deflater() {
    ready = deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15, 8, Z_FILTERED) == Z_OK;
  }
  ~Deflater() {
    if (ready) deflateEnd(&stream);
  }
  // zlib's internal state points back to its z_stream, so a copied stream would not work, and
  // deflateEnd would run twice on one state.
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  bool feed(const std::vector<unsigned char>& bytes, int flush) {
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    unsigned char buffer[16384];
    int status = Z_OK;
    // A full buffer means output may still be pending, so deflate is called again with the same
    // flush. Z_FINISH must also go on until Z_STREAM_END, or the stream would lack its end.
    do {
      stream.next_out = buffer;
      stream.avail_out = sizeof buffer;
      status = deflate(&stream, flush);
      if (status == Z_STREAM_ERROR) return false;
      out.append(reinterpret_cast<const char*>(buffer), sizeof buffer - stream.avail_out);
    } while (stream.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
    return stream.avail_in == 0;
  }
};

}  // namespace

bool writeSurfacePng(cairo_surface_t* surface, const std::string& path) {
  cairo_surface_flush(surface);
  const cairo_format_t format = cairo_image_surface_get_format(surface);
  if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return false;
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  if (data == nullptr || width <= 0 || height <= 0) return false;
  const bool withAlpha = format == CAIRO_FORMAT_ARGB32 && !isOpaque(data, stride, width, height);
  const std::size_t pixelBytes = withAlpha ? 4 : 3;
  const std::size_t rowBytes = static_cast<std::size_t>(width) * pixelBytes;
  // The extra 1 is the filter byte. A row of 4096 pixels with alpha takes 16385 bytes, so a strip
  // holds 131072 / 16385 = 7 rows, not 8; a row larger than a strip still gets one of its own.
  const auto stripRows = static_cast<uint32_t>(std::max<std::size_t>(1, kStripBytes / (rowBytes + 1)));

  Deflater deflater;
  if (!deflater.ready) return false;
  std::vector<uint32_t> stripStarts;
  std::vector<unsigned char> above;
  std::vector<unsigned char> row(rowBytes);
  std::vector<unsigned char> filtered;
  for (int y = 0; y < height; ++y) {
    if (static_cast<uint32_t>(y) % stripRows == 0) {
      // zlib's header (2 bytes) comes with the first output.
      stripStarts.push_back(y == 0 ? 2u : static_cast<uint32_t>(deflater.out.size()));
    }
    toPngRow(data + static_cast<std::ptrdiff_t>(y) * stride, width, withAlpha, row.data());
    // Only the image's first row goes without a row above. The first row of a later strip may use
    // Up, so undoing its filter needs the last row of the strip before.
    filterRow(row, y == 0 ? nullptr : &above, pixelBytes, filtered);
    const bool last = y == height - 1;
    const bool stripEnds = static_cast<uint32_t>(y + 1) % stripRows == 0;
    if (!deflater.feed(filtered, last ? Z_FINISH : stripEnds ? Z_FULL_FLUSH : Z_NO_FLUSH)) return false;
    // The current row becomes the next one's reference without a copy. After the first swap row is
    // empty, hence the resize.
    above.swap(row);
    row.resize(rowBytes);
  }

  std::string file("\x89PNG\r\n\x1a\n", 8);
  std::string header;
  appendBigEndian32(header, static_cast<uint32_t>(width));
  appendBigEndian32(header, static_cast<uint32_t>(height));
  header += std::string{'\x08', withAlpha ? '\x06' : '\x02', '\0', '\0', '\0'};
  appendChunk(file, "IHDR", header);
  std::string strips;
  appendBigEndian32(strips, stripRows);
  for (const uint32_t start : stripStarts) appendBigEndian32(strips, start);
  appendChunk(file, "roWS", strips);
  // These cuts ignore strip borders, so a strip may span two IDAT chunks. The listed starts count
  // bytes of the joined IDAT data, not positions in the file.
  for (std::size_t at = 0; at < deflater.out.size(); at += kChunkBytes) {
    appendChunk(file, "IDAT", deflater.out.substr(at, kChunkBytes));
  }
  appendChunk(file, "IEND", "");

  FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  // Buffered bytes may reach the disk only in fclose, so its result counts as much as that of
  // fwrite.
  const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
  return std::fclose(out) == 0 && written;
}

}  // namespace bake
