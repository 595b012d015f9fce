#include "platform/engine/LogFile.h"

#include "platform/engine/WriteAll.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace engine {
namespace {

// Opens path for appending, creating it private to the user; refuses links,
// and anything but a regular file (O_NONBLOCK: a pipe put there cannot stall
// the open). -1 on failure; size gets the file's size.
int openForAppend(const std::string& path, std::uintmax_t& size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
  if (fd < 0) return -1;
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return -1;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  size = static_cast<std::uintmax_t>(status.st_size);
  return fd;
}

std::string oldName(const std::string& path, int generation) { return path + "." + std::to_string(generation); }

}  // namespace

std::unique_ptr<LogFile> LogFile::open(const std::string& path, std::uintmax_t limit) {
  std::uintmax_t size = 0;
  const int fd = openForAppend(path, size);
  if (fd < 0) return nullptr;
  return std::unique_ptr<LogFile>(new LogFile(path, limit, fd, size));
}

LogFile::LogFile(std::string path, std::uintmax_t limit, int fd, std::uintmax_t size)
    : path_(std::move(path)), limit_(limit), fd_(fd), size_(size) {}

LogFile::~LogFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool LogFile::write(std::string_view text) {
  std::lock_guard lock(mutex_);
  if (size_ > 0 && size_ + text.size() > limit_ && !rotate()) return false;
  if (fd_ < 0) return false;
  if (!writeAll(fd_, text)) return false;
  size_ += text.size();
  return true;
}

// rename() moves names, never what a link points at; a missing older file
// is no fault.
bool LogFile::rotate() {
  ::close(fd_);
  fd_ = -1;
  for (int generation = kOldFilesKept; generation > 1; --generation)
    std::rename(oldName(path_, generation - 1).c_str(), oldName(path_, generation).c_str());
  std::rename(path_.c_str(), oldName(path_, 1).c_str());
  fd_ = openForAppend(path_, size_);
  return fd_ >= 0;
}

}  // namespace engine
