// Bitmap-font files: any file is loaded or refused with a log line; a font
// that loads only names glyphs inside its atlas (a 64 x 64 picture beside
// it) and measures any text.
#include "platform/engine/BitmapFont.h"
#include "fuzz/FuzzSupport.h"

#include "platform/engine/FileUtils.h"
#include "platform/engine/TextureCache.h"
#include "tests/support/FakeRenderBackend.h"

#include <cmath>
#include <memory>
#include <string>
#include <string_view>

namespace {

constexpr int kAtlasSide = 64;

// Does its work on the first input only; the picture, resource root and backend then serve the
// whole run. It must come before the font is loaded by its bare name.
void prepareFolder() {
  static const bool ready = [] {
    const std::string& dir = fuzzsupport::workDir();
    if (!testsupport::writeTestPng(dir + "/atlas.png", kAtlasSide, kAtlasSide)) fuzzsupport::fail("no atlas");
    engine::FileUtils::instance().setResourceRoot(dir);
    engine::FileUtils::instance().setSearchPaths({""});
    engine::TextureCache::instance().setRenderBackend(std::make_shared<testsupport::FakeRenderBackend>());
    return true;
  }();
  (void)ready;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  prepareFolder();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto parsed = engine::BitmapFont::parse(text, "", &error);
  FUZZ_CHECK(parsed.has_value() || !error.empty());

  fuzzsupport::writeInput("font.fnt", data, size);
  // Every input uses the same file name, so a font cached under it earlier must not stand in for
  // this one.
  engine::BitmapFont::purgeCache();
  const std::shared_ptr<engine::BitmapFont> font = engine::BitmapFont::load("font.fnt");
  // Holds one way only: load may refuse a text that parses.
  FUZZ_CHECK(!font || parsed.has_value());
  if (font) {
    FUZZ_CHECK(font->texture() != nullptr);
    FUZZ_CHECK(font->lineHeight() > 0.0f);
    // Looks up each glyph of the separately parsed copy in the loaded font, so a glyph lost in
    // loading is caught as well as one reaching past the atlas: with an atlas 64 wide, a maxX of
    // 64 passes and 65 fails.
    for (const auto& [code, glyph] : parsed->glyphs) {
      const engine::BitmapFont::Glyph* shown = font->glyph(code);
      FUZZ_CHECK(shown != nullptr);
      FUZZ_CHECK(shown->rect.maxX() <= static_cast<float>(font->texture()->width()));
      FUZZ_CHECK(shown->rect.maxY() <= static_cast<float>(font->texture()->height()));
    }
    (void)font->measure(text.substr(0, 64));
  }
  engine::BitmapFont::purgeCache();
  engine::TextureCache::instance().removeAllTextures();
  return 0;
}
