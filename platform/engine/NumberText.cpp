/*
 * Parses and prints doubles, choosing at compile time between from_chars/to_chars and the C
 * library forms, which are compiled either way.
 */
#include "platform/engine/NumberText.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace engine {

std::optional<double> parseFloatingNumberWithCLibrary(std::string_view text) {
  if (text.empty() || text.size() > 512) return std::nullopt;
  const unsigned char first = static_cast<unsigned char>(text.front());
  // strtod would skip leading space and accept a plus sign; from_chars takes neither.
  if (first == '+' || std::isspace(first)) return std::nullopt;
  for (const char c : text) {
    if (c == 'x' || c == 'X' || c == '\0') return std::nullopt;
  }
  // strtod needs a terminated string, which a string_view does not promise.
  const std::string copy(text);
  char* end = nullptr;
  const double number = std::strtod(copy.c_str(), &end);
  // Stopping early means text was left over, as in "1.5abc".
  if (end != copy.c_str() + copy.size()) return std::nullopt;
  return number;
}

std::string formatFloatingNumberWithCLibrary(double number) {
  char buffer[64];
  // Tries one digit, then more, until the text reads back equal: 0.25 gives "0.2", then "0.25". 17
  // digits are enough for a double.
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, number);
    if (std::strtod(buffer, nullptr) == number) break;
  }
  return buffer;
}

#if defined(__cpp_lib_to_chars)

std::optional<double> parseFloatingNumber(std::string_view text) {
  double number = 0;
  const char* last = text.data() + text.size();
  const auto [end, error] = std::from_chars(text.data(), last, number);
  if (text.empty() || error != std::errc() || end != last) return std::nullopt;
  return number;
}

std::string formatFloatingNumber(double number) {
  char buffer[64];
  // to_chars writes no terminator, so result.ptr gives the length.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
  return std::string(buffer, result.ptr);
}

#else

std::optional<double> parseFloatingNumber(std::string_view text) { return parseFloatingNumberWithCLibrary(text); }

std::string formatFloatingNumber(double number) { return formatFloatingNumberWithCLibrary(number); }

#endif

}  // namespace engine
