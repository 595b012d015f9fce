// The command line of `pyramid`: window size or device shape, data folder,
// language, random seed, full screen, a timed screenshot. Parsing never
// exits; the program prints the error line and the usage and ends with 2.
//
//   const app::CommandLine line = app::parseCommandLine({"--device", "phone-2x1-portrait"});
//   if (!line.ok()) { ... line.error ... }
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct WindowSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

struct CommandLineOptions {
  std::optional<WindowSize> size;
  std::optional<std::string> device;
  std::optional<std::string> dataDir;
  std::optional<std::string> language;  // "en" or "pt"
  std::optional<uint64_t> seed;
  std::optional<int> level;  // 1..3, stored as the options menu stores it
  bool fullscreen = false;
  std::optional<std::string> screenshot;
  std::optional<double> after;  // seconds, with screenshot
  std::optional<std::string> layoutDump;  // file rewritten with the table's layout
  bool verbose = false;  // the log on the console as well as in the data folder's pyramid.log
  bool help = false;
  bool version = false;

  // The window asked for: --size, else the --device preset, else the default shape.
  [[nodiscard]] WindowSize windowSize() const;
};

struct CommandLine {
  CommandLineOptions options;
  std::string error;  // one line, empty when the line is good
  [[nodiscard]] bool ok() const { return error.empty(); }
};

inline constexpr int kMinWindowSide = 64;
inline constexpr int kMaxWindowSide = 16384;
inline constexpr double kMaxScreenshotDelay = 86400.0;

// The arguments after the program's name. "--name value" and "--name=value"
// are the same.
[[nodiscard]] CommandLine parseCommandLine(const std::vector<std::string>& arguments);

// The usage, with the list of devices; ends with a line feed.
[[nodiscard]] std::string usageText();

}  // namespace app
