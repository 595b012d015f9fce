// The .plist sheets: any file is parsed or refused with a reason, and a sheet
// the cache accepts only names rectangles inside its texture (a 64 x 64
// picture beside the sheet; a sheet naming another file is refused).
#include "platform/engine/SpriteSheetFile.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/SheetFramesCheck.h"

#include "platform/engine/FileUtils.h"
#include "platform/engine/SpriteFrameCache.h"
#include "platform/engine/TextureCache.h"
#include "tests/support/FakeRenderBackend.h"

#include <memory>
#include <string>
#include <string_view>

namespace {

constexpr int kTextureSide = 64;

const std::string& sheetFolder() {
  static const std::string folder = [] {
    const std::string& dir = fuzzsupport::workDir();
    if (!testsupport::writeTestPng(dir + "/sheet.png", kTextureSide, kTextureSide)) fuzzsupport::fail("no texture");
    engine::FileUtils::instance().setResourceRoot(dir);
    engine::FileUtils::instance().setSearchPaths({""});
    engine::TextureCache::instance().setRenderBackend(std::make_shared<testsupport::FakeRenderBackend>());
    return dir;
  }();
  return folder;
}

void checkParsed(const engine::SpriteSheetFile& sheet) {
  FUZZ_CHECK(sheet.width >= 0 && sheet.height >= 0);
  FUZZ_CHECK(!sheet.texture.empty() && sheet.texture.front() != '/');
  for (const auto& frame : sheet.frames) {
    FUZZ_CHECK(!frame.name.empty());
    FUZZ_CHECK(frame.width >= 0 && frame.height >= 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)sheetFolder();
  const std::string_view xml(reinterpret_cast<const char*>(data), size);
  std::string reason;
  const auto parsed = engine::SpriteSheetFile::parse(xml, reason);
  if (parsed) {
    checkParsed(*parsed);
  } else {
    FUZZ_CHECK(!reason.empty());
  }

  fuzzsupport::writeInput("sheet.plist", data, size);
  fuzzsupport::checkAddedSheetFrames("sheet.plist", parsed);
  return 0;
}
