// The engine's own log: one line per call on standard error, apart from the
// game's logs on standard output. Tests may capture the lines.
#pragma once

#include <functional>
#include <string>

namespace engine {

// printf-style; a line feed is added.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Every line also goes to this observer when one is set (tests). Pass an empty
// function to remove it.
void setLogObserver(std::function<void(const std::string&)> observer);

}  // namespace engine
