// FileUtils: atomic replacement of a file (temporary file, sync, rename),
// damaged files kept aside, leftovers of interrupted writes removed.
#include "platform/engine/FileUtils.h"

#include "platform/engine/Log.h"
#include "platform/engine/WriteAll.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace {

constexpr const char* kTemporaryInfix = ".tmp-";
constexpr size_t kTemporarySuffixLength = 6;

std::string randomSuffix() {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static std::atomic<uint64_t> counter{0};
  // One generator per thread needs no lock. The counter gives each thread a different seed even if
  // random_device returned the same value twice.
  thread_local std::mt19937_64 random(std::random_device{}() ^ counter.fetch_add(1));
  std::string suffix(kTemporarySuffixLength, 'x');
  // The -1 leaves out the string's terminating zero.
  for (char& letter : suffix) letter = kLetters[random() % (sizeof kLetters - 1)];
  return suffix;
}

// A new file of a name nobody else has, never reached through a link.
int createUniqueFile(std::string& path, const std::string& base) {
  // O_EXCL makes open fail with EEXIST when the name is taken, even by a dangling link. Only that
  // error is worth another random name; others, such as a missing folder, return at once with
  // errno set for the caller.
  for (int attempt = 0; attempt < 100; ++attempt) {
    path = base + kTemporaryInfix + randomSuffix();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Closes the descriptor and removes the temporary file unless released.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& base) { fd_ = createUniqueFile(path_, base); }
  ~TemporaryFile() {
    if (fd_ >= 0) ::close(fd_);
    // With kNoFile nothing was created, so whatever stands at path_ belongs to someone else and
    // must stay. With kClosed the file is ours and still has to go, as after a failed rename.
    if (!kept_ && fd_ != kNoFile) ::unlink(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  [[nodiscard]] bool isOpen() const { return fd_ >= 0; }
  [[nodiscard]] int fd() const { return fd_; }
  [[nodiscard]] const std::string& path() const { return path_; }

  bool close() {
    const int result = ::close(fd_);
    // Set even when close reports an error, so the destructor does not close the number again
    // after another thread may have been given it.
    fd_ = kClosed;
    return result == 0;
  }
  void keep() { kept_ = true; }

 private:
  static constexpr int kNoFile = -1;  // what mkstemp gives when it fails
  static constexpr int kClosed = -2;
  std::string path_;
  int fd_ = kNoFile;
  bool kept_ = false;
};

// "a.txt" gives ".", "/a.txt" gives "/", and "/d/a.txt" gives "/d".
std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The new name must survive a crash too: sync the folder's entry.
void syncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The rename has already happened by now, so trouble here does not turn the write into a
  // failure.
  if (fd < 0) return;
  if (::fsync(fd) != 0) log("cannot sync the folder %s: %s", folder.c_str(), std::strerror(errno));
  ::close(fd);
}

void keepPermissionsOf(const std::string& oldFile, int fd) {
  struct stat status {};
  // The rename brings in a new file with its own mode, so the old file's bits are copied over
  // first; fchmod is not narrowed by the umask. Without an old file the mode given at creation
  // stands.
  if (::stat(oldFile.c_str(), &status) == 0) ::fchmod(fd, status.st_mode & 07777);
}

}  // namespace

bool FileUtils::writeFileAtomically(const std::string& fullPath, std::string_view contents) {
  const auto fail = [&](const char* step, int error) {
    log("cannot write %s (%s): %s", fullPath.c_str(), step, std::strerror(error));
    return false;
  };
  if (fullPath.empty() || fullPath.back() == '/') return fail("no file name", EINVAL);

  // Read once, so one write sees one setting throughout. It is not reset here: writes go on
  // failing until None is set.
  const WriteFault fault = writeFault_.load();
  TemporaryFile temporary(fullPath);
  if (fault == WriteFault::Create) return fail("create a temporary file", EACCES);
  if (!temporary.isOpen()) return fail("create a temporary file", errno);
  keepPermissionsOf(fullPath, temporary.fd());

  if (fault == WriteFault::Write) {
    // Half the data reaches the disk, as when it fills up.
    (void)writeAll(temporary.fd(), contents.substr(0, contents.size() / 2));
    return fail("write", ENOSPC);
  }
  if (!writeAll(temporary.fd(), contents)) return fail("write", errno);
  if (fault == WriteFault::Sync) return fail("sync", EIO);
  // The data must be on disk before the rename; otherwise a crash could leave the final name
  // pointing at an empty or partial file.
  if (::fsync(temporary.fd()) != 0) return fail("sync", errno);
  // Closed before the rename because close can still report a write error, and the old file is
  // untouched until then.
  if (!temporary.close()) return fail("close", errno);
  if (fault == WriteFault::Rename) return fail("rename", EXDEV);
  if (::rename(temporary.path().c_str(), fullPath.c_str()) != 0) return fail("rename", errno);
  // Must follow the rename: the temporary name is gone, and the destructor should no longer try to
  // remove it.
  temporary.keep();
  syncFolder(folderOf(fullPath));
  // The observer runs on the thread that called the write, after the new contents are in place.
  notifyFileWritten(fullPath);
  return true;
}

namespace {

std::string utcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  ::gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%S", &parts);
  return text;
}

bool exists(const std::string& path) {
  struct stat status {};
  // lstat looks at the link itself, so a dangling link also counts as taking the name.
  return ::lstat(path.c_str(), &status) == 0;
}

// The copies of `fullPath` kept aside, oldest first.
std::vector<std::filesystem::path> badCopiesOf(const std::string& fullPath) {
  namespace fs = std::filesystem;
  const fs::path path(fullPath);
  const std::string prefix = path.filename().string() + ".bad-";
  std::vector<fs::path> copies;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(path.parent_path(), error)) {
    if (entry.path().filename().string().rfind(prefix, 0) == 0) copies.push_back(entry.path());
  }
  // Names hold the time and then a count for copies made the same second.
  const auto order = [&prefix](const fs::path& copy) {
    // A rest of "20240102T030405-10" gives the pair ("20240102T030405", 10), and one without a
    // dash counts as 1. Comparing the count as a number puts 10 after 2, which plain text order
    // would not.
    const std::string rest = copy.filename().string().substr(prefix.size());
    const size_t dash = rest.find('-');
    const int count = dash == std::string::npos ? 1 : std::atoi(rest.c_str() + dash + 1);
    return std::pair(rest.substr(0, dash), count);
  };
  std::sort(copies.begin(), copies.end(), [&](const fs::path& a, const fs::path& b) { return order(a) < order(b); });
  return copies;
}

}  // namespace

bool FileUtils::keepAside(const std::string& fullPath, const std::string& why) {
  const std::string stamp = utcStamp();
  const std::string stamped = fullPath + ".bad-" + stamp;
  // After every copy of the same second, even one already pruned.
  int count = 0;
  for (const std::filesystem::path& copy : badCopiesOf(fullPath)) {
    const std::string name = copy.string();
    if (name.rfind(stamped, 0) != 0) continue;
    const std::string rest = name.substr(stamped.size());
    // Skips the dash: "-3" gives 3. With copies "STAMP" and "STAMP-2" count ends at 2, and the
    // next name is "STAMP-3".
    count = std::max(count, rest.empty() ? 1 : std::atoi(rest.c_str() + 1));
  }
  std::string aside = count == 0 ? stamped : stamped + "-" + std::to_string(count + 1);
  // rename would silently replace an existing file, so names that are already taken are stepped
  // over.
  for (int n = count + 2; exists(aside) && n < count + 1000; ++n) aside = stamped + "-" + std::to_string(n);
  if (::rename(fullPath.c_str(), aside.c_str()) != 0) {
    log("%s: %s; it cannot be kept aside (%s), so it is left untouched", fullPath.c_str(), why.c_str(),
        std::strerror(errno));
    return false;
  }
  log("%s: %s; kept as %s", fullPath.c_str(), why.c_str(), aside.c_str());
  std::vector<std::filesystem::path> copies = badCopiesOf(fullPath);
  std::error_code error;
  // With 7 copies this removes the two oldest, k = 0 and 1. Adding on the left avoids the unsigned
  // wrap that size() - 5 would have with fewer copies. remove_all is used because a copy may be a
  // folder; an error leaves that copy behind and the result stays true.
  for (size_t k = 0; k + kBadCopiesKept < copies.size(); ++k) std::filesystem::remove_all(copies[k], error);
  return true;
}

namespace {

bool isTemporaryName(const std::string& name) {
  const size_t infix = name.rfind(kTemporaryInfix);
  // For "save.tmp-Ab12Cd" the infix is at 4 and 4 + 5 + 6 = 15 is the whole length. A longer or
  // shorter suffix does not match, nor does a name that starts with the infix.
  if (infix != std::string::npos && infix > 0 && name.size() == infix + std::strlen(kTemporaryInfix) + kTemporarySuffixLength)
    return true;
  return name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0;
}

}  // namespace

int FileUtils::removeStaleTemporaryFiles(const std::string& folder) {
  namespace fs = std::filesystem;
  int removed = 0;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (!isTemporaryName(name)) continue;
    std::error_code kind;
    // symlink_status does not follow links, so a link is judged as itself, and unlink removes it
    // without touching its target.
    const fs::file_status status = entry.symlink_status(kind);
    // Only files and links: a folder of that name is not ours.
    if (kind || (!fs::is_regular_file(status) && !fs::is_symlink(status))) continue;
    if (::unlink(entry.path().c_str()) == 0) {
      ++removed;
      log("removed %s, left by an interrupted write", entry.path().c_str());
    }
  }
  return removed;
}

}  // namespace engine
