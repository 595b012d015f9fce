// A few bands of rows of a picture kept packed by bands (a trimmed sheet's
// pixels), unpacked into memory of its own for a reader going down the
// picture: a scaled copy made from a sheet whose pages were given back
// reads its rows here, and none of the sheet's own pages comes back (each
// page brought back costs a fault, and giving it back again at the next
// trim a system call). Bands read next to the last ones stay; a window
// moved down keeps the bands it still covers.
//
//   sdl::BandWindow window;
//   const uint8_t* rows = window.rows(picture, top, bottom, unpackBand);  // rows top..bottom-1
//   window.release();  // asleep: the memory goes back
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace sdl {

class BandWindow {
 public:
  // The picture: `id` tells one picture (one packing of it) from another.
  struct Picture {
    uint64_t id = 0;
    int height = 0;
    int bandRows = 0;
    size_t pitch = 0;  // bytes a row
  };
  // Unpacks band `band` (bandRows rows, fewer for the last) into `into`.
  using Unpack = std::function<bool(int band, uint8_t* into)>;

  // At most this many bands are held (more are read a window at a time).
  static constexpr int kMostBands = 8;

  // Rows top..bottom-1 of the picture, each `pitch` bytes after the one
  // before, the first at the pointer returned; valid until the next call.
  // Null when the rows are outside the picture, span more than kMostBands
  // bands, or a band cannot be unpacked.
  [[nodiscard]] const uint8_t* rows(const Picture& picture, int top, int bottom, const Unpack& unpack);
  // Gives the memory back; the next rows() unpacks again.
  void release();
  [[nodiscard]] size_t capacityBytes() const { return capacity_; }

 private:
  [[nodiscard]] bool holds(const Picture& picture, int firstBand, int endBand) const;
  [[nodiscard]] bool reserve(size_t bytes);

  std::unique_ptr<uint8_t[]> memory_;
  size_t capacity_ = 0;
  Picture picture_;
  int firstBand_ = 0;  // bands firstBand_ .. endBand_ - 1 are unpacked, in order
  int endBand_ = 0;
};

}  // namespace sdl
