// A sprite sheet: images drawn from the registry, packed into one texture and
// written as PNG plus the property list the engine's sprite-frame cache reads.
#pragma once

#include "tools/bake/Art.h"

#include <string>
#include <vector>

namespace bake {

struct SheetSpec {
  std::string stem;  // file stem: stem.plist and stem.png
  std::vector<std::string> names;
  Lang lang = Lang::Pt;
  int tier = 4096;
  int maxSize = 4096;  // the texture may not exceed maxSize on either side
};

struct PackedFrame {
  std::string name;
  int x, y, w, h;
};

// Shelf packing with a gap between frames; returns false when they do not fit.
[[nodiscard]] bool packFrames(std::vector<PackedFrame>& frames, int maxSize, int gap, int& outW, int& outH);

struct SheetResult {
  bool ok = false;
  std::string error;
  std::vector<PackedFrame> frames;
  int width = 0;  // texture size
  int height = 0;
};

[[nodiscard]] SheetResult bakeSheet(const SheetSpec& spec, const Registry& registry, const std::string& outDir);
// A property list that points at another sheet's texture (same frames).
[[nodiscard]] bool writePlist(const std::string& path, const std::string& texture, int texW, int texH,
                              const std::vector<PackedFrame>& frames);

}  // namespace bake
