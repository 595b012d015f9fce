/*
 * Turns the argument list into CommandLineOptions or a single error line, and builds the help
 * text. parseCommandLine() splits each argument into a name and an optional value and looks the
 * name up in two tables, one of plain flags and one of handlers that check a value and store it. A
 * handler reports a problem by returning text, and the first problem ends the parsing. Rules
 * between options are checked only after the whole list has passed. The window size is resolved
 * later, on request, from what was stored.
 */
#include "app/CommandLine.h"

#include "app/DevicePresets.h"
#include "platform/host/KeyShortcuts.h"

#include <strings.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>

namespace app {
namespace {

std::optional<int> wholeNumber(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use, so the end must be reached for the text
  // to count: "12a", "+5" and " 5" are refused, as is a number too large for an int. "-5" does
  // pass, so callers check the range.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

std::optional<WindowSize> windowSizeFrom(const std::string& text) {
  // The split is at the first x, so "800x600x2" leaves "600x2" for the height and is refused, and
  // "x600" fails on its empty width.
  const auto x = text.find_first_of("xX");
  if (x == std::string::npos) return std::nullopt;
  const auto width = wholeNumber(std::string_view(text).substr(0, x));
  const auto height = wholeNumber(std::string_view(text).substr(x + 1));
  if (!width || !height) return std::nullopt;
  for (const int side : {*width, *height}) {
    // Both limits are themselves allowed.
    if (side < kMinWindowSide || side > kMaxWindowSide) return std::nullopt;
  }
  return WindowSize{*width, *height};
}

std::optional<uint64_t> seedFrom(const std::string& text) {
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The unsigned type makes from_chars refuse a minus sign, and 18446744073709551616, one above
  // the largest value, fails as out of range.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// 1..3, or the levels' names in the options menu (any case).
std::optional<int> levelFrom(const std::string& text) {
  // The order is the numbering: index 0 is level 1, so "Medium" matches at k = 1 and gives 2.
  // Digits are compared as text, so "02" is not a level.
  static const std::array<const char*, 3> kNames{"easy", "medium", "hard"};
  for (size_t k = 0; k < kNames.size(); ++k) {
    if (text == std::to_string(k + 1) || strcasecmp(text.c_str(), kNames[k]) == 0) return static_cast<int>(k + 1);
  }
  return std::nullopt;
}

std::optional<double> secondsFrom(const std::string& text) {
  // strtod would also take leading spaces, a sign, "inf" or "nan", so the first character has to
  // be a digit or a point.
  if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '.')) return std::nullopt;
  char* end = nullptr;
  // strtod sets errno on a range error but does not clear it on success, so an old value would
  // look like a failure.
  errno = 0;
  const double value = std::strtod(text.c_str(), &end);
  // The end test refuses trailing text such as "5s", and also a lone ".", where nothing is
  // converted and the end stays at the start.
  if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
  if (value < 0.0 || value > kMaxScreenshotDelay) return std::nullopt;
  return value;
}

// What an option with a value does with it; returns the error line, or "".
using ValueHandler = std::function<std::string(const std::string& value, CommandLineOptions& options)>;

const std::map<std::string, ValueHandler>& valueOptions() {
  // Built on the first call and shared afterwards. The reference matters: parseCommandLine()
  // compares an iterator from one call with end() from another, which is valid only for the same
  // map.
  static const std::map<std::string, ValueHandler> handlers{
      {"--size",
       [](const std::string& value, CommandLineOptions& o) -> std::string {
         o.size = windowSizeFrom(value);
         if (o.size) return "";
         char line[160];
         // A very long value is cut by snprintf to fit the buffer, so the message may lose its
         // tail but cannot overrun it.
         std::snprintf(line, sizeof line, "bad --size '%s': expected WIDTHxHEIGHT, each side %d to %d", value.c_str(),
                       kMinWindowSide, kMaxWindowSide);
         return line;
       }},
      {"--device",
       [](const std::string& value, CommandLineOptions& o) -> std::string {
         // The name is checked here but stored as text; windowSize() looks the preset up again.
         if (!findDevicePreset(value)) return "unknown device '" + value + "' (the devices are listed below)";
         o.device = value;
         return "";
       }},
      {"--data-dir",
       [](const std::string& value, CommandLineOptions& o) -> std::string {
         if (value.empty()) return "--data-dir needs a folder";
         o.dataDir = value;
         return "";
       }},
      {"--lang",
       [](const std::string& value, CommandLineOptions& o) -> std::string {
         if (value != "en" && value != "pt") return "bad --lang '" + value + "': expected en or pt";
         o.language = value;
         return "";
       }},
      {"--seed",
       [](const std::string& value, CommandLineOptions& o) -> std::string {
         o.seed = seedFrom(value);
         if (o.seed) return "";
         return "bad --seed '" + value + "': expected a whole number from 0 to 18446744073709551615";
       }},
      {"--level",
       [](const std::string& value, CommandLineOptions& o) -> std::string {
         o.level = levelFrom(value);
         if (o.level) return "";
         return "bad --level '" + value + "': expected 1, 2, 3, Easy, Medium or Hard";
       }},
      {"--screenshot",
       [](const std::string& value, CommandLineOptions& o) -> std::string {
         if (value.empty()) return "--screenshot needs a file name";
         o.screenshot = value;
         return "";
       }},
      {"--layout-dump",
       [](const std::string& value, CommandLineOptions& o) -> std::string {
         if (value.empty()) return "--layout-dump needs a file name";
         o.layoutDump = value;
         return "";
       }},
      {"--after",
       [](const std::string& value, CommandLineOptions& o) -> std::string {
         o.after = secondsFrom(value);
         if (o.after) return "";
         char line[160];
         std::snprintf(line, sizeof line, "bad --after '%s': expected seconds from 0 to %.0f", value.c_str(),
                       kMaxScreenshotDelay);
         return line;
       }},
  };
  return handlers;
}

const std::map<std::string, std::function<void(CommandLineOptions&)>>& flagOptions() {
  // Flags have nothing to check, so these setters return no error text.
  static const std::map<std::string, std::function<void(CommandLineOptions&)>> flags{
      {"--fullscreen", [](CommandLineOptions& o) { o.fullscreen = true; }},
      {"--help", [](CommandLineOptions& o) { o.help = true; }},
      {"--version", [](CommandLineOptions& o) { o.version = true; }},
      {"--verbose", [](CommandLineOptions& o) { o.verbose = true; }},
  };
  return flags;
}

// Rules between options, once each stands on its own.
std::string combinationError(const CommandLineOptions& o) {
  // These tests ask whether an option was given, not what it holds, so "--after 0" counts as
  // present.
  if (o.size && o.device) return "--size and --device cannot be used together";
  if (o.screenshot && !o.after) return "--screenshot needs --after SECONDS";
  if (o.after && !o.screenshot) return "--after goes with --screenshot FILE";
  return "";
}

}  // namespace

WindowSize CommandLineOptions::windowSize() const {
  // An explicit size wins, then the device, then the default preset. A device name that finds no
  // preset also falls through to the default.
  if (size) return *size;
  if (device) {
    if (const auto preset = findDevicePreset(*device)) return {preset->width, preset->height};
  }
  const DevicePreset fallback = defaultDevicePreset();
  return {fallback.width, fallback.height};
}

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine result;
  std::set<std::string> seen;
  for (size_t i = 0; i < arguments.size() && result.ok(); ++i) {
    std::string name = arguments[i];
    std::optional<std::string> inlineValue;
    // Only names with two dashes are split, and only at the first equals sign: "--data-dir=/a=b"
    // gives the value "/a=b". "--lang=" gives an empty value rather than a missing one, so its
    // handler gets to refuse it.
    if (const auto equals = name.find('='); name.rfind("--", 0) == 0 && equals != std::string::npos) {
      inlineValue = name.substr(equals + 1);
      name.resize(equals);
    }
    // A lone "-" is treated like a bare word, since no option has that name.
    if (name.rfind("-", 0) != 0 || name == "-") {
      result.error = "unexpected argument '" + arguments[i] + "'";
      break;
    }
    // The name is recorded after the split, so "--seed=1 --seed 2" counts as a repeat although the
    // two are spelled differently.
    if (!seen.insert(name).second && (valueOptions().contains(name) || flagOptions().contains(name))) {
      result.error = "option " + name + " given twice";
      break;
    }
    if (const auto flag = flagOptions().find(name); flag != flagOptions().end()) {
      if (inlineValue)
        result.error = "option " + name + " takes no value";
      else
        flag->second(result.options);
      // Goes back to the loop condition, which ends the parsing if an error has just been set.
      continue;
    }
    const auto option = valueOptions().find(name);
    if (option == valueOptions().end()) {
      result.error = "unknown option '" + name + "'";
      break;
    }
    if (!inlineValue) {
      if (i + 1 >= arguments.size()) {
        result.error = "option " + name + " needs a value";
        break;
      }
      // The next argument is taken as it stands, even if it looks like an option: "--data-dir
      // --help" names a folder called "--help". Advancing i keeps it from being parsed a second
      // time.
      inlineValue = arguments[++i];
    }
    // An empty string from the handler means success and lets the loop go on.
    result.error = option->second(*inlineValue, result.options);
  }
  // Checked at the end so that the order of the arguments does not matter: "--after 2 --screenshot
  // a.png" passes although the delay comes first.
  if (result.ok()) result.error = combinationError(result.options);
  return result;
}

std::string usageText() {
  // The limits, the default device and the option names are typed out here, so a change to the
  // constants, the default preset or the tables has to be repeated in this text.
  std::string text =
      "usage: pyramid [--size WxH | --device NAME] [--data-dir DIR] [--lang en|pt] [--seed N] [--level L]\n"
      "               [--fullscreen] [--screenshot FILE --after SECONDS] [--layout-dump FILE]\n"
      "               [--verbose] [--help] [--version]\n"
      "\n"
      "  --size WxH           window size in points, each side 64 to 16384\n"
      "  --device NAME        window shaped like a device's screen (below; default phone-16x9-landscape)\n"
      "  --data-dir DIR       folder of the saved game, settings and leaderboards\n"
      "                       (default $PYRAMID_DATA_DIR, $XDG_DATA_HOME/pyramid or ~/.local/share/pyramid)\n"
      "  --lang en|pt         language of the game (default: from LANGUAGE, LC_ALL, LC_MESSAGES, LANG)\n"
      "  --seed N             make every random draw (deals, shuffles, animations) reproducible\n"
      "  --level L            start at level 1, 2 or 3 (Easy, Medium, Hard), as if chosen in the options\n"
      "  --fullscreen         play on the whole screen\n"
      "  --screenshot FILE    save the picture as a PNG file SECONDS after the start, then quit\n"
      "  --after SECONDS      (with --screenshot)\n"
      "  --layout-dump FILE   keep FILE up to date with where the cards, buttons and menus are in window\n"
      "                       pixels, rewritten whenever the table has changed and settled\n"
      "                       (one item a line: \"card ID VALUE SUIT PLACE INDEX up|down free|covered X Y W H\",\n"
      "                       \"button NAME X Y W H\", \"menu KIND X Y W H\", \"menubutton TAG X Y W H ...\";\n"
      "                       VALUE 1 ace to 13 king, SUIT 0 spades 1 hearts 2 clubs 3 diamonds)\n"
      "  --verbose            show the log on the console too (it is kept in pyramid.log in the data folder)\n"
      "  --help               show this text\n"
      "  --version            show the version\n"
      "\n"
      "devices:\n";
  for (const DevicePreset& preset : devicePresets()) {
    char line[96];
    // The padding lines the names up in 22 columns and the two sizes around the "x". A row has to
    // fit in 95 characters with its line break, because snprintf cuts off the rest.
    std::snprintf(line, sizeof line, "  %-22s %5d x %-5d %s\n", preset.name, preset.width, preset.height, preset.shape);
    text += line;
  }
  text +=
      "\n"
      "keys (the game's own buttons are pressed, as a tap on them would; a key does nothing while its\n"
      "button is hidden or under an open menu):\n";
  for (const host::ShortcutHelp& key : host::shortcutHelp()) {
    char line[128];
    // Uses the same 22-column width as the device list, with room for 127 characters including the
    // line break.
    std::snprintf(line, sizeof line, "  %-22s %s\n", key.keys, key.action);
    text += line;
  }
  text +=
      "\n"
      "The window is the phone's screen: resizing it to the other shape turns the phone, minimising it\n"
      "sends the game to the background; its size and place are remembered in the data folder. The\n"
      "mouse is one finger; Escape also reaches the game as the back key, the Menu key as the menu key.\n"
      "PYRAMID_RES_DIR names another resource folder.\n";
  return text;
}

}  // namespace app
