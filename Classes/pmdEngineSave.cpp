// The saved-game file: the undo stack and the current table as 2152-byte
// records, oldest first. Written atomically through the background writer;
// read only when it is a regular file of whole records, each describing a
// table. A file that cannot be used is kept aside, never written over.
#include "Classes/pmdEngine.h"
#include "platform/engine/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/engine/BackgroundWriter.h"
#include "platform/engine/FileUtils.h"
#include "vwlib/vwUtil.h"

namespace {

constexpr const char* kSourceFile = "Classes/pmdEngineSave";

// An open descriptor, closed when it goes out of scope.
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

 private:
  int fd_;
};

// One read may return fewer bytes than asked, so it goes on until size is reached. A signal only
// repeats the call; an error or an early end of file gives false.
bool readAll(int fd, uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t got = ::read(fd, data, size);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    data += got;
    size -= static_cast<size_t>(got);
  }
  return true;
}

}  // namespace

// Writes at most 4095 history records and then the current table, so a file never exceeds the 4096
// records that readSaveFile accepts. With no history it is one record of 2152 bytes.
std::string pmdEngine::saveFileContents() const {
  // The newest history that fits beside the current table.
  const size_t kept = std::min(undoStack.size(), kMaxSaveRecords - 1);
  std::string bytes((kept + 1) * UndoSnapshot::kByteSize, '\0');
  auto* out = reinterpret_cast<uint8_t*>(bytes.data());
  for (size_t k = undoStack.size() - kept; k < undoStack.size(); ++k) {
    undoStack[k].encodeTo(std::span<uint8_t, UndoSnapshot::kByteSize>(out, UndoSnapshot::kByteSize));
    out += UndoSnapshot::kByteSize;
  }
  takeSnapshot().encodeTo(std::span<uint8_t, UndoSnapshot::kByteSize>(out, UndoSnapshot::kByteSize));
  return bytes;
}

bool pmdEngine::pmdSaveGame() {
  if (saveFileHeld) return false;
  noteSavedTable();
  return engine::BackgroundWriter::instance().writeNow(saveFilePath, saveFileContents());
}

// Cheap to call often: an unchanged table is neither encoded nor written.
void pmdEngine::pmdSaveGameSoon() {
  if (saveFileHeld || !tableChangedSinceSave()) return;
  noteSavedTable();
  engine::BackgroundWriter::instance().submit(saveFilePath, saveFileContents());
}

// The newest undo entry is compared too, because undoing a move and playing another can bring the
// count back to the same number. lastSaved_ is tested first, as nothing has been noted before the
// first save.
bool pmdEngine::tableChangedSinceSave() const {
  return !lastSaved_ || lastSaved_->undoCount != undoStack.size() || lastSaved_->table != takeSnapshot() ||
         (!undoStack.empty() && lastSaved_->newestUndo != undoStack.back());
}

void pmdEngine::noteSavedTable() {
  // The blank snapshot for an empty history is not compared later: a different count already tells
  // the change, and an equal one means there is no entry to look at.
  lastSaved_ = SavedTable{undoStack.size(), takeSnapshot(), undoStack.empty() ? UndoSnapshot{} : undoStack.back()};
}

void pmdEngine::keepSaveFileAside(const std::string& why) {
  vwUtil::vkuLogWarningL("pmdRestoreGame", kSourceFile, __LINE__,
                         vwUtil::vkuFormat("Saved game %s not used: %s", saveFilePath.c_str(), why.c_str()).c_str());
  // Whatever stands there was not read: it must not be written over.
  if (!engine::FileUtils::instance().keepAside(saveFilePath, "saved game " + why)) saveFileHeld = true;
}

// A missing file returns nothing and leaves problem empty; the other failures fill it in.
// pmdRestoreGame uses this difference to decide whether there is a file to keep aside.
std::optional<std::vector<UndoSnapshot>> pmdEngine::readSaveFile(std::string& problem) const {
  // O_NOFOLLOW makes a symbolic link fail to open, and O_NONBLOCK keeps a named pipe from blocking
  // the start until the regular-file test below turns it down.
  FileDescriptor file(::open(saveFilePath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  if (!file.isOpen()) {
    if (errno != ENOENT) problem = std::string("cannot be opened: ") + std::strerror(errno);
    return std::nullopt;
  }
  struct stat status {};
  if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    problem = "is no regular file";
    return std::nullopt;
  }
  const auto size = static_cast<uintmax_t>(status.st_size);
  // Tested before the buffer is allocated, so an oversized file costs no memory.
  if (size > kMaxSaveRecords * UndoSnapshot::kByteSize) {
    problem = vwUtil::vkuFormat("is %ju bytes, more than %zu records", size, kMaxSaveRecords);
    return std::nullopt;
  }
  if (size == 0 || size % UndoSnapshot::kByteSize != 0) {
    problem = vwUtil::vkuFormat("is %ju bytes, not a whole number of %zu-byte records", size, UndoSnapshot::kByteSize);
    return std::nullopt;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (!readAll(file.get(), bytes.data(), bytes.size())) {
    problem = "cannot be read whole";
    return std::nullopt;
  }
  std::vector<UndoSnapshot> records;
  records.reserve(bytes.size() / UndoSnapshot::kByteSize);
  for (size_t at = 0; at < bytes.size(); at += UndoSnapshot::kByteSize) {
    records.push_back(
        UndoSnapshot::decode(std::span<const uint8_t, UndoSnapshot::kByteSize>(bytes.data() + at, UndoSnapshot::kByteSize)));
    // One bad record rejects the whole file, so applySnapshot later gets only checked tables.
    // Records are counted from 0 in the message.
    if (const auto wrong = records.back().tableProblem()) {
      problem = vwUtil::vkuFormat("record %zu: %s", records.size() - 1, wrong->c_str());
      return std::nullopt;
    }
  }
  return records;
}

// Only fills the undo stack; the table itself is not changed. The newest record is the table as it
// was saved, so pmdUndoRestore must follow to lay it out and take it off the history. A failed
// load leaves the stack empty.
bool pmdEngine::pmdRestoreGame() {
  undoStack.clear();
  std::string problem;
  auto records = readSaveFile(problem);
  if (!records) {
    if (!problem.empty()) keepSaveFileAside(problem);
    return false;
  }
  undoStack = std::move(*records);
  newLevel = level;
  return true;
}

void pmdEngine::pmdSetSaveAside(const std::string& why) {
  struct stat status {};
  // lstat looks at the link itself, so even a link leading nowhere counts as something to keep
  // aside.
  if (::lstat(saveFilePath.c_str(), &status) == 0) keepSaveFileAside(why);
}

// True when the table holds no card at all. A won game also has an empty apex, but its removed
// pile is filled, so it does not count.
bool pmdEngine::pmdFindRestoreErros() {
  return pyramid[0].card == nullptr && stock.empty() && trash1.empty() && trash2.empty() && removed.empty();
}
