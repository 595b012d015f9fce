// A log file that stays small: lines are appended to it (one write each, so
// two programs sharing it do not mix their lines) and when the next line would
// take it past its limit it becomes NAME.1 (the older NAME.1 becoming NAME.2)
// and a new NAME is started. A link or anything but a regular file at NAME is
// never written through.
//
//   std::shared_ptr<engine::LogFile> log = engine::LogFile::open(folder + "/pyramid.log");
//   if (log) engine::setLogFile(log, false);
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace engine {

class LogFile {
 public:
  static constexpr std::uintmax_t kDefaultLimit = 1024 * 1024;
  static constexpr int kOldFilesKept = 2;  // NAME.1 and NAME.2

  // Null when the file cannot be opened for appending.
  [[nodiscard]] static std::unique_ptr<LogFile> open(const std::string& path, std::uintmax_t limit = kDefaultLimit);

  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  // Thread-safe; false when the text could not be written.
  bool write(std::string_view text);

  [[nodiscard]] const std::string& path() const { return path_; }

 private:
  LogFile(std::string path, std::uintmax_t limit, int fd, std::uintmax_t size);
  bool rotate();

  const std::string path_;
  const std::uintmax_t limit_;
  std::mutex mutex_;
  int fd_;
  std::uintmax_t size_;
};

}  // namespace engine
