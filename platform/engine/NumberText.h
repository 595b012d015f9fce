// Floating-point numbers to and from text, the same in every locale: through
// std::from_chars / std::to_chars where the standard library has them for
// floating point, else through the C library (the browser build's libc++
// lacks them; its C library has one fixed locale).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The whole text as a number in from_chars's general form ("1.5", "-2e3",
// "inf"); nullopt for anything else (spaces, a sign of +, hexadecimal, text after it).
[[nodiscard]] std::optional<double> parseFloatingNumber(std::string_view text);
// The shortest text that reads back as the same number.
[[nodiscard]] std::string formatFloatingNumber(double number);

// The C library's forms, used where the standard library has none.
[[nodiscard]] std::optional<double> parseFloatingNumberWithCLibrary(std::string_view text);
[[nodiscard]] std::string formatFloatingNumberWithCLibrary(double number);

}  // namespace engine
