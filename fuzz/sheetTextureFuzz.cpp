// A sprite sheet bound to its texture, both from the input (the sheet's XML,
// a NUL byte, then the picture's bytes), decoded by the SDL backend: a sheet
// that is taken only names frames inside the picture it was given.
#include "fuzz/HeadlessTextureBackend.h"
#include "fuzz/SheetFramesCheck.h"

#include "platform/engine/Backend.h"
#include "platform/engine/SpriteFrameCache.h"
#include "platform/engine/SpriteSheetFile.h"
#include "platform/engine/TextureCache.h"

#include <algorithm>
#include <string>
#include <string_view>

// SDL keeps a small error buffer per decoding thread for the process's life.
extern "C" const char* __lsan_default_suppressions() { return "leak:libSDL2-2.0.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::headlessTextureBackend();
  const uint8_t* end = data + size;
  const uint8_t* split = std::find(data, end, uint8_t{0});
  const std::string_view xml(reinterpret_cast<const char*>(data), static_cast<size_t>(split - data));
  const uint8_t* picture = split == end ? end : split + 1;
  fuzzsupport::writeInput("sheet.plist", data, static_cast<size_t>(split - data));
  fuzzsupport::writeInput("sheet.png", picture, static_cast<size_t>(end - picture));

  std::string reason;
  const auto parsed = engine::SpriteSheetFile::parse(xml, reason);
  fuzzsupport::checkAddedSheetFrames("sheet.plist", parsed);
  return 0;
}
