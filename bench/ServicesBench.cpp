// Start-up costs of the engine services: reading a sprite sheet's property
// list, and one settings flush (the game flushes after every option change).
#include "platform/engine/FileUtils.h"
#include "platform/engine/Settings.h"
#include "platform/engine/SpriteSheetFile.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Frames are laid out 30 to a row at a pitch of 130 x 150, so frame 31 sits at x = 130, y = 150.
// Even with 600 frames the last cells end at 3890 x 2994, inside the 4096 x 4096 stated in the
// metadata.
std::string sheetWithFrames(int count) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n<key>frames</key>\n<dict>\n";
  for (int i = 0; i < count; ++i) {
    const std::string x = std::to_string((i % 30) * 130);
    const std::string y = std::to_string((i / 30) * 150);
    xml += "<key>card" + std::to_string(i) + ".png</key>\n<dict><key>x</key><integer>" + x +
           "</integer><key>y</key><integer>" + y +
           "</integer><key>width</key><integer>120</integer><key>height</key><integer>144</integer>"
           "<key>rotated</key><false/><key>sourceWidth</key><integer>120</integer><key>sourceHeight</key>"
           "<integer>144</integer><key>offsetX</key><real>0</real><key>offsetY</key><real>0</real></dict>\n";
  }
  xml += "</dict>\n<key>metadata</key>\n<dict><key>format</key><string>pyramid-sheet-1</string><key>texture</key>"
         "<string>cards.png</string><key>width</key><integer>4096</integer><key>height</key><integer>4096</integer>"
         "</dict>\n</dict>\n</plist>\n";
  return xml;
}

void parseSheet(benchmark::State& state) {
  // Built before the loop, so only the parsing is timed.
  const std::string xml = sheetWithFrames(static_cast<int>(state.range(0)));
  std::string reason;
  for (auto _ : state) {
    auto sheet = engine::SpriteSheetFile::parse(xml, reason);
    benchmark::DoNotOptimize(sheet);
  }
  // Total bytes over all iterations, from which the library reports a throughput that can be
  // compared between the 52 and 600 frame runs.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(xml.size()));
}
BENCHMARK(parseSheet)->Arg(52)->Arg(600);

void flushSettings(benchmark::State& state) {
  std::string folder = (std::filesystem::temp_directory_path() / "pyramid-bench-XXXXXX").string();
  // mkdtemp writes the real name over the six X's in place, so folder holds the created path from
  // here on.
  if (!mkdtemp(folder.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  engine::FileUtils::instance().setWritablePath(folder);
  engine::Settings& settings = engine::Settings::createInstance();
  for (int i = 0; i < 30; ++i) settings.setIntegerForKey("varKey" + std::to_string(i), i);
  for (auto _ : state) benchmark::DoNotOptimize(settings.flush());
  // The settings are torn down while their folder still exists. The path is then reset before the
  // folder goes, so the process-wide FileUtils is not left pointing at a removed directory.
  engine::Settings::destroyInstance();
  engine::FileUtils::instance().setWritablePath("");
  std::filesystem::remove_all(folder);
}
BENCHMARK(flushSettings)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
