// settings.xml: any file loads (a damaged one is set aside as .bad-* and the
// defaults used), and whatever was kept is written back as a file that reads
// again to the very same values.
#include "platform/engine/Settings.h"
#include "fuzz/FuzzSupport.h"

#include "platform/engine/FileUtils.h"

#include <filesystem>
#include <string>

namespace {

std::string fileText(const std::string& path) {
  const auto text = engine::FileUtils::instance().stringFromFile(path);
  FUZZ_CHECK(text.has_value());
  return *text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)fuzzsupport::workDir();
  const std::string path = engine::Settings::filePath();
  fuzzsupport::writeInput(engine::Settings::kFileName, data, size);

  engine::Settings& settings = engine::Settings::createInstance();
  settings.reload();
  (void)fuzzsupport::removeBadCopies(path);
  (void)settings.getIntegerForKey("varLevel", 1);
  (void)settings.getStringForKey("varLevel");
  (void)settings.getBoolForKey("sucessLoadFromDisk");
  (void)settings.getDoubleForKey("varLevel");

  FUZZ_CHECK(settings.flush());
  const std::string written = fileText(path);
  settings.reload();
  FUZZ_CHECK(fuzzsupport::removeBadCopies(path) == 0);
  FUZZ_CHECK(settings.flush());
  FUZZ_CHECK(fileText(path) == written);
  return 0;
}
