// The key-value settings store: bool, int, double and string values by key,
// kept in memory and written whole to settings.xml in the writable directory
// by flush(). The application creates it at start (createInstance reads the
// file); before that instance() is null, which is how the game asks whether
// the store exists. Main thread only.
#pragma once

#include <map>
#include <string>
#include <variant>

namespace engine {

class Settings {
 public:
  // The store, or null before createInstance() / after destroyInstance().
  [[nodiscard]] static Settings* instance();
  // Creates the store from settings.xml in the current writable directory;
  // returns the existing store when there is one.
  static Settings& createInstance();
  // Drops the store without flushing.
  static void destroyInstance();

  static constexpr const char* kFileName = "settings.xml";

  // A value stored under another type is converted between bool, int and
  // double (bool: non-zero); strings and numbers never convert.
  [[nodiscard]] bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
  [[nodiscard]] int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
  [[nodiscard]] double getDoubleForKey(const std::string& key, double defaultValue = 0.0) const;
  [[nodiscard]] std::string getStringForKey(const std::string& key, const std::string& defaultValue = "") const;

  // An empty key, or a key or string containing a NUL byte, is refused (logged).
  void setBoolForKey(const std::string& key, bool value);
  void setIntegerForKey(const std::string& key, int value);
  void setDoubleForKey(const std::string& key, double value);
  void setStringForKey(const std::string& key, const std::string& value);

  [[nodiscard]] bool hasKey(const std::string& key) const;
  void removeKey(const std::string& key);

  // Writes every value to settings.xml atomically. False (logged) when the
  // file could not be replaced; the previous file is then left as it was.
  bool flush();
  // Hands the file to the background writer when a value changed since the
  // last write (the director does this after every step, so no change waits
  // for a flush to survive a quit or a kill).
  void writeSoonIfChanged();
  [[nodiscard]] bool hasUnwrittenChanges() const { return changed_; }

  // Larger files are not read: kept aside, defaults used.
  static constexpr size_t kMaxFileBytes = 1 << 20;
  // Replaces the values in memory with the file's (tests, a new writable directory).
  void reload();

  // settings.xml in FileUtils::writablePath(), which tests point elsewhere.
  [[nodiscard]] static std::string filePath();

  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;

 private:
  using Value = std::variant<bool, int, double, std::string>;

  Settings() = default;
  ~Settings() = default;
  void setValue(const std::string& key, Value value);
  [[nodiscard]] const Value* find(const std::string& key) const;

  std::map<std::string, Value> values_;
  bool changed_ = false;  // a value differs from the file's
};

}  // namespace engine
