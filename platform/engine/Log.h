// The program's logs. The engine's own lines (`log`) go to standard error
// with an "engine: " prefix, the game's log text (`logText`) to standard
// output as it is. A program that names a log file (`setLogFile`) sends both
// there instead, or there and to the console. Tests may observe the
// engine's lines.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class LogFile;

// printf-style; a line feed is added.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The game's log text, written as it is (its own line feeds).
void logText(std::string_view text);

// From now on every line goes to file; `console` keeps them on standard
// output and standard error as well. A null file brings back the console
// alone.
void setLogFile(std::shared_ptr<LogFile> file, bool console);

// Every engine line also goes to this observer when one is set (tests).
// Pass an empty function to remove it.
void setLogObserver(std::function<void(const std::string&)> observer);

}  // namespace engine
