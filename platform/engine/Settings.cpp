/*
 * Holds the one settings store with its typed reads and writes. Getters look the key up in values_
 * and fall back to the caller's default when it is absent or of an unusable type. Setters all go
 * through setValue(), which raises changed_ only when the stored value really differs; that flag
 * decides whether writeSoonIfChanged() has work to do.
 */
#include "platform/engine/Settings.h"

#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"

#include <optional>
#include <type_traits>
#include <variant>

namespace engine {
namespace {

Settings* theSettings = nullptr;

// bool, int and double read one another; anything else gives nullopt.
template <typename Number>
std::optional<Number> numberFrom(const std::variant<bool, int, double, std::string>& value) {
  return std::visit(
      [](const auto& stored) -> std::optional<Number> {
        using Stored = std::decay_t<decltype(stored)>;
        if constexpr (std::is_same_v<Stored, std::string>) {
          return std::nullopt;
        } else if constexpr (std::is_same_v<Number, bool>) {
          return stored != 0;
        } else if constexpr (std::is_same_v<Number, int> && std::is_same_v<Stored, double>) {
          // Out of range or NaN would be undefined: such a value is no int.
          if (!(stored >= -2147483648.0 && stored < 2147483648.0)) return std::nullopt;
          // Truncates toward zero: 2.9 reads as 2 and -2.9 as -2, while 3e9 was turned away above
          // and yields the caller's default.
          return static_cast<int>(stored);
        } else {
          return static_cast<Number>(stored);
        }
      },
      value);
}

// Keys and strings reach the XML writer as C strings, so a NUL would silently cut them short in
// the file.
bool containsNul(const std::string& text) { return text.find('\0') != std::string::npos; }

}  // namespace

Settings* Settings::instance() { return theSettings; }

Settings& Settings::createInstance() {
  if (!theSettings) {
    theSettings = new Settings();
    // Only a new store reads the file; a repeated call keeps the values in memory, written or not.
    theSettings->reload();
  }
  return *theSettings;
}

void Settings::destroyInstance() {
  delete theSettings;
  // Cleared so that instance() reports no store and createInstance() can build a fresh one.
  // References handed out earlier are dangling from here on.
  theSettings = nullptr;
}

std::string Settings::filePath() { return FileUtils::instance().writablePath() + "/" + kFileName; }

const Settings::Value* Settings::find(const std::string& key) const {
  const auto found = values_.find(key);
  return found == values_.end() ? nullptr : &found->second;
}

bool Settings::getBoolForKey(const std::string& key, bool defaultValue) const {
  const Value* value = find(key);
  return value ? numberFrom<bool>(*value).value_or(defaultValue) : defaultValue;
}

int Settings::getIntegerForKey(const std::string& key, int defaultValue) const {
  const Value* value = find(key);
  return value ? numberFrom<int>(*value).value_or(defaultValue) : defaultValue;
}

double Settings::getDoubleForKey(const std::string& key, double defaultValue) const {
  const Value* value = find(key);
  return value ? numberFrom<double>(*value).value_or(defaultValue) : defaultValue;
}

std::string Settings::getStringForKey(const std::string& key, const std::string& defaultValue) const {
  const Value* value = find(key);
  if (!value) return defaultValue;
  const auto* text = std::get_if<std::string>(value);
  return text ? *text : defaultValue;
}

void Settings::setValue(const std::string& key, Value value) {
  if (key.empty() || containsNul(key)) {
    log("settings: refused a value under an empty key or a key with a NUL byte");
    return;
  }
  if (const auto* text = std::get_if<std::string>(&value); text && containsNul(*text)) {
    log("settings: refused a string with a NUL byte for %s", key.c_str());
    return;
  }
  // try_emplace gets a copy, so value is still intact for the comparison. Variants compare by type
  // as well: int 1 over bool true counts as a change, though both read alike.
  auto [entry, added] = values_.try_emplace(key, value);
  if (!added && entry->second == value) return;
  entry->second = std::move(value);
  changed_ = true;
}

void Settings::setBoolForKey(const std::string& key, bool value) { setValue(key, value); }
void Settings::setIntegerForKey(const std::string& key, int value) { setValue(key, value); }
void Settings::setDoubleForKey(const std::string& key, double value) { setValue(key, value); }
void Settings::setStringForKey(const std::string& key, const std::string& value) { setValue(key, value); }

bool Settings::hasKey(const std::string& key) const { return find(key) != nullptr; }

void Settings::removeKey(const std::string& key) {
  // Removing an absent key changes nothing and so causes no write.
  if (values_.erase(key) > 0) changed_ = true;
}

}  // namespace engine
