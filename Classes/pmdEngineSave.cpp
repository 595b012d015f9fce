// The saved-game file: the undo stack and the current table as 2152-byte
// records, oldest first. Written atomically; read only when every record
// describes a table.
#include "Classes/pmdEngine.h"
#include "platform/engine/FileUtils.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>

#include "vwlib/vwUtil.h"

namespace {

constexpr const char* kSourceFile = "Classes/pmdEngineSave";

// An open descriptor, closed when it goes out of scope unless closed before.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  [[nodiscard]] bool isOpen() const { return fd_ >= 0; }
  [[nodiscard]] int get() const { return fd_; }
  // False when the close reports an error (a write may have been lost).
  bool close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

bool writeAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

std::string directoryOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Makes the rename itself durable; a failure here leaves the new file in place.
void syncDirectory(const std::string& directory) {
  FileDescriptor dir(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.isOpen()) ::fsync(dir.get());
}

}  // namespace

bool pmdEngine::writeSaveFile(std::span<const uint8_t> bytes) const {
  const std::string temporaryPath = saveFilePath + ".tmp";
  FileDescriptor file(::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (!file.isOpen()) return false;
  const bool written = writeAll(file.get(), bytes.data(), bytes.size()) && ::fsync(file.get()) == 0;
  const bool closed = file.close();
  if (!written || !closed || std::rename(temporaryPath.c_str(), saveFilePath.c_str()) != 0) {
    std::remove(temporaryPath.c_str());
    return false;
  }
  syncDirectory(directoryOf(saveFilePath));
  engine::FileUtils::instance().notifyFileWritten(saveFilePath);
  return true;
}

bool pmdEngine::pmdSaveGame() {
  // The undo stack followed by the current table.
  // Every byte is written by the encoder, reserved ones included.
  const size_t size = (undoStack.size() + 1) * UndoSnapshot::kByteSize;
  const std::unique_ptr<uint8_t[]> bytes(new uint8_t[size]);
  uint8_t* out = bytes.get();
  for (const UndoSnapshot& snapshot : undoStack) {
    snapshot.encodeTo(std::span<uint8_t, UndoSnapshot::kByteSize>(out, UndoSnapshot::kByteSize));
    out += UndoSnapshot::kByteSize;
  }
  takeSnapshot().encodeTo(std::span<uint8_t, UndoSnapshot::kByteSize>(out, UndoSnapshot::kByteSize));
  return writeSaveFile(std::span<const uint8_t>(bytes.get(), size));
}

void pmdEngine::keepBadSaveFileAside() const {
  const std::string badPath = saveFilePath + ".bad";
  std::rename(saveFilePath.c_str(), badPath.c_str());
}

bool pmdEngine::pmdRestoreGame() {
  undoStack.clear();
  auto records = UndoSnapshot::readFile(saveFilePath);
  if (!records) return false;
  for (size_t k = 0; k < records->size(); ++k) {
    if (const auto problem = (*records)[k].tableProblem()) {
      vwUtil::vkuLogWarningL("pmdRestoreGame", kSourceFile, __LINE__,
                             vwUtil::vkuFormat("Saved game rejected, record %zu: %s; kept as %s.bad", k,
                                               problem->c_str(), saveFilePath.c_str())
                                 .c_str());
      keepBadSaveFileAside();
      return false;
    }
  }
  undoStack = std::move(*records);
  newLevel = level;
  return true;
}

bool pmdEngine::pmdFindRestoreErros() {
  return pyramid[0].card == nullptr && stock.empty() && trash1.empty() && trash2.empty() && removed.empty();
}
