#include "platform/sdl/BandWindow.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace sdl {

bool BandWindow::holds(const Picture& picture, int firstBand, int endBand) const {
  return memory_ && picture_.id == picture.id && picture_.pitch == picture.pitch &&
         picture_.bandRows == picture.bandRows && firstBand >= firstBand_ && endBand <= endBand_;
}

bool BandWindow::reserve(size_t bytes) {
  if (bytes <= capacity_ && memory_) return true;
  // Left uninitialised: only what the bands unpack is read.
  std::unique_ptr<uint8_t[]> grown(new (std::nothrow) uint8_t[bytes]);
  if (!grown) return false;
  memory_ = std::move(grown);
  capacity_ = bytes;
  picture_ = {};
  firstBand_ = endBand_ = 0;
  return true;
}

const uint8_t* BandWindow::rows(const Picture& picture, int top, int bottom, const Unpack& unpack) {
  if (picture.bandRows <= 0 || picture.pitch == 0 || top < 0 || bottom <= top || bottom > picture.height) {
    return nullptr;
  }
  const int firstBand = top / picture.bandRows;
  const int endBand = (bottom - 1) / picture.bandRows + 1;
  if (endBand - firstBand > kMostBands) return nullptr;
  const size_t bandBytes = static_cast<size_t>(picture.bandRows) * picture.pitch;
  const auto rowsFrom = [&](int band) {
    return memory_.get() + static_cast<size_t>(band - firstBand_) * bandBytes +
           static_cast<size_t>(top - band * picture.bandRows) * picture.pitch;
  };
  if (holds(picture, firstBand, endBand)) return rowsFrom(firstBand);

  const size_t wanted = static_cast<size_t>(endBand - firstBand) * bandBytes;
  // Room for the most bands at once (pages are only faulted in as bands
  // are unpacked); grown, what it held is unpacked again.
  if (wanted > capacity_ && !reserve(static_cast<size_t>(kMostBands) * bandBytes)) return nullptr;
  // Bands still wanted move to their new places (a window moved down keeps
  // its lower bands); the others are unpacked.
  const bool samePicture =
      picture_.id == picture.id && picture_.pitch == picture.pitch && picture_.bandRows == picture.bandRows;
  const int keptFirst = samePicture ? std::max(firstBand, firstBand_) : 0;
  const int keptEnd = samePicture ? std::min(endBand, endBand_) : 0;
  if (keptFirst < keptEnd && firstBand != firstBand_) {
    std::memmove(memory_.get() + static_cast<size_t>(keptFirst - firstBand) * bandBytes,
                 memory_.get() + static_cast<size_t>(keptFirst - firstBand_) * bandBytes,
                 static_cast<size_t>(keptEnd - keptFirst) * bandBytes);
  }
  picture_ = picture;
  firstBand_ = firstBand;
  endBand_ = firstBand;  // nothing whole yet, should an unpack fail
  for (int band = firstBand; band < endBand; ++band) {
    if (band >= keptFirst && band < keptEnd) continue;
    if (!unpack(band, memory_.get() + static_cast<size_t>(band - firstBand) * bandBytes)) return nullptr;
  }
  endBand_ = endBand;
  return rowsFrom(firstBand);
}

void BandWindow::release() {
  memory_.reset();
  capacity_ = 0;
  picture_ = {};
  firstBand_ = endBand_ = 0;
}

}  // namespace sdl
