// Crash safety of the saved game and the settings: a child process plays
// seeded games as the table scene does (start-up protocol, moves, a settings
// flush after every change, saves at random moments) and is killed with
// SIGKILL, at random delays or from inside a temporary-file write. Every
// following start must find a sound settings file and either the last save
// the child finished or the one it was writing, never a mix. A full disk
// (a small tmpfs) must fail a save and a flush without harm.
#include "Classes/pmdEngine.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Random.h"
#include "platform/engine/Settings.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

// The kill from inside: while armed, the n-th write or sync of a temporary
// file (a settings flush or a save in progress) is the child's last act.
// These definitions stand in front of the C library's for the game's own
// libraries; unarmed they go straight to the system.
namespace {

enum class InsideKill { None, HalfWrite, BeforeSync };
std::atomic<InsideKill> gInsideKill{InsideKill::None};
std::atomic<int> gTempFileEventsLeft{0};
const char* gKillTarget = "";  // part of the temporary file's name
int gReportFd = -1;

bool isTargetTemporaryFile(int fd) {
  char link[64];
  char target[4096];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t length = ::readlink(link, target, sizeof target - 1);
  if (length <= 0) return false;
  target[length] = '\0';
  return std::strstr(target, ".tmp") != nullptr && std::strstr(target, gKillTarget) != nullptr;
}

void sendHookMessage(int fd);

// True when this temporary-file event is the one to die at.
bool isFatalEvent(int fd, InsideKill kind) {
  if (gInsideKill.load() != kind || !isTargetTemporaryFile(fd)) return false;
  return gTempFileEventsLeft.fetch_sub(1) == 1;
}

}  // namespace

extern "C" ssize_t write(int fd, const void* data, size_t size) {
  if (isFatalEvent(fd, InsideKill::HalfWrite)) {
    (void)::syscall(SYS_write, fd, data, size / 2);
    sendHookMessage(fd);
    ::raise(SIGKILL);
  }
  return ::syscall(SYS_write, fd, data, size);
}

extern "C" int fsync(int fd) {
  if (isFatalEvent(fd, InsideKill::BeforeSync)) {
    sendHookMessage(fd);
    ::raise(SIGKILL);
  }
  return static_cast<int>(::syscall(SYS_fsync, fd));
}

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

constexpr const char* kMovesKey = "varMoves";
constexpr const char* kLoadedKey = "sucessLoadFromDisk";

// What the child tells the parent, one message per pipe write (atomic: shorter than PIPE_BUF).
struct Message {
  enum Kind : uint8_t { SaveBegun, SaveDone, KilledInSave, KilledInFlush };
  Kind kind = SaveBegun;
  uint32_t records = 0;       // records the save file gets
  UndoSnapshot::Bytes table{};  // its last record: the table at saving
};
static_assert(sizeof(Message) < PIPE_BUF);

void sendMessage(const Message& message) {
  if (gReportFd >= 0) (void)::syscall(SYS_write, gReportFd, &message, sizeof message);
}

void sendHookMessage(int fd) {
  char link[64];
  char target[4096] = {};
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  if (::readlink(link, target, sizeof target - 1) < 0) target[0] = '\0';
  Message message;
  message.kind = std::strstr(target, "settings") != nullptr ? Message::KilledInFlush : Message::KilledInSave;
  sendMessage(message);
}

// The flags a restore sets by itself: no selection, only stock cards face down.
UndoSnapshot withRestoredFlags(UndoSnapshot table) {
  for (Card& card : table.cards) {
    card.selected = false;
    card.faceDown = card.place == PLACE_STOCK;
  }
  return table;
}

// The table as a restore of its save gives it back.
UndoSnapshot tableOf(const pmdEngine& game) {
  UndoSnapshot table;
  table.cards = game.cards;
  table.stockCount = static_cast<int64_t>(game.stock.size());
  table.removedCount = static_cast<int64_t>(game.removed.size());
  table.trash1Count = static_cast<int64_t>(game.trash1.size());
  table.trash2Count = static_cast<int64_t>(game.trash2.size());
  table.shufflesUsed = game.shufflesUsed;
  table.stockTurns = game.stockTurns;
  table.pontos = static_cast<int32_t>(game.pontos);
  table.pontosAcumulados = game.pontosAcumulados;
  table.partidas = static_cast<int32_t>(game.partidas);
  return withRestoredFlags(table);
}

// pmdSaveGame, announced before and confirmed after.
void saveAndReport(pmdEngine& game) {
  Message begun;
  begun.kind = Message::SaveBegun;
  begun.records = static_cast<uint32_t>(game.undoStack.size() + 1);
  begun.table = tableOf(game).encode();
  sendMessage(begun);
  if (game.pmdSaveGame()) {
    Message done = begun;
    done.kind = Message::SaveDone;
    sendMessage(done);
  }
}

// The table scene's start: restore when the last start ended well, else deal.
void startGame(pmdEngine& game, engine::Settings& settings) {
  game.pmdSetNewLevel(settings.getIntegerForKey("varLevel", 1), true);
  bool restored = false;
  if (settings.getBoolForKey(kLoadedKey)) {
    settings.setBoolForKey(kLoadedKey, false);
    settings.flush();
    if (game.pmdRestoreGame()) {
      game.pmdUndoRestore();
      if (!game.pmdFindRestoreErros()) {
        game.pmdUndoSave();
        game.pmdUndoRestore();  // what the scene's undo display does
        restored = true;
      }
    }
  }
  if (!restored) {
    game.pmdNewGame();
    saveAndReport(game);
  }
  settings.setBoolForKey(kLoadedKey, true);
  settings.flush();
}

// One move of a player who takes the first hint most of the time.
void playOneMove(pmdEngine& game, std::mt19937& random) {
  game.pmdFindHints();
  const unsigned roll = random() % 10;
  if (roll == 0 && !game.undoStack.empty()) {
    game.pmdUndoRestore();
  } else if (!game.hints.empty() && roll < 7) {
    const HINTS hint = game.hints[random() % game.hints.size()];
    if (hint.cardA == hint.cardB) {  // a king alone
      if (hint.cardA->place == PLACE_PYRAMID) game.pmdPyramidClick(static_cast<int>(hint.cardA->index));
      if (hint.cardA->place == PLACE_TRASH1) game.pmdTrahs1Click();
      if (hint.cardA->place == PLACE_TRASH2) game.pmdTrahs2Click();
    } else {
      game.pmdDragging(hint.cardA, hint.cardB);
    }
  } else if (!game.stock.empty()) {
    game.pmdStock2Trash();
  } else if (game.pmdShuffleEnabled()) {
    game.pmdShuffle();
  } else {
    game.pmdNewGame();
  }
  if (game.pmdCheckForVictory() || game.undoStack.size() > 60) game.pmdNewGame();
}

constexpr const char* kSaveTemporary = "game_Ketrolav2.dat.tmp";
constexpr const char* kSettingsTemporary = "settings.xml.tmp";

struct KillPlan {
  InsideKill insideKill = InsideKill::None;
  const char* target = "";  // which temporary file
  int eventsBeforeKill = 0;
};

[[noreturn]] void childMain(uint64_t seed, const KillPlan& plan) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  engine::Random::seed(seed);
  std::mt19937 random(static_cast<uint32_t>(seed));
  engine::Settings::destroyInstance();
  engine::Settings& settings = engine::Settings::createInstance();
  pmdEngine* game = new pmdEngine();  // never freed: the process dies
  gKillTarget = plan.target;
  gTempFileEventsLeft = plan.eventsBeforeKill;
  gInsideKill = plan.insideKill;
  startGame(*game, settings);
  const auto giveUp = steady_clock::now() + std::chrono::seconds(10);
  for (int moves = settings.getIntegerForKey(kMovesKey);; ) {
    playOneMove(*game, random);
    settings.setIntegerForKey(kMovesKey, ++moves);
    settings.flush();
    if (random() % 3 == 0) saveAndReport(*game);
    if (steady_clock::now() > giveUp) ::_exit(3);
  }
}

struct ChildEnd {
  bool killed = false;
  std::vector<Message> messages;
};

// Runs one child until the delay has passed (then kills it) or it dies by itself.
ChildEnd runChild(uint64_t seed, const KillPlan& plan, milliseconds delay) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    gReportFd = fds[1];
    childMain(seed, plan);
  }
  ::close(fds[1]);
  ChildEnd end;
  const auto collect = [&](int timeoutMs) {
    pollfd ready{fds[0], POLLIN, 0};
    if (::poll(&ready, 1, timeoutMs) <= 0) return false;
    Message message;
    const ssize_t got = ::read(fds[0], &message, sizeof message);
    if (got == static_cast<ssize_t>(sizeof message)) end.messages.push_back(message);
    return got > 0;
  };
  int status = 0;
  bool reaped = false;
  const auto deadline = steady_clock::now() + delay;
  while (steady_clock::now() < deadline) {
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - steady_clock::now()).count();
    if (!collect(static_cast<int>(std::max<long>(left, 0))) && ::waitpid(child, &status, WNOHANG) == child) {
      reaped = true;
      break;
    }
  }
  if (!reaped) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
  }
  while (collect(0)) {
  }
  ::close(fds[0]);
  end.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  return end;
}

std::vector<uint8_t> fileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class CrashSafety : public ::testing::Test {
 protected:
  testsupport::ScopedWritableDir dir_;

  ~CrashSafety() override {
    engine::Settings::destroyInstance();
    engine::Settings::createInstance();
  }

  [[nodiscard]] std::string saveFile() const { return dir_.file("game_Ketrolav2.dat"); }
  [[nodiscard]] std::string settingsFile() const { return dir_.file(engine::Settings::kFileName); }
};

// A save the file may hold after a kill.
struct ExpectedSave {
  uint32_t records = 0;
  UndoSnapshot table;
};

// The first difference between two tables, for the failure message.
std::string differenceOf(const UndoSnapshot& a, const UndoSnapshot& b) {
  for (size_t k = 0; k < UndoSnapshot::kCardCount; ++k) {
    const Card& x = a.cards[k];
    const Card& y = b.cards[k];
    if (x != y) {
      return "card " + std::to_string(k) + ": place " + std::to_string(x.place) + "/" + std::to_string(y.place) +
             " index " + std::to_string(x.index) + "/" + std::to_string(y.index) + " faceDown " +
             std::to_string(x.faceDown) + "/" + std::to_string(y.faceDown);
    }
  }
  return "counters differ";
}

// Whether the file holds `save` (every record read, the last one the table),
// and the engine restores exactly that table with the rest as its history.
::testing::AssertionResult holds(const std::string& path, const ExpectedSave& save) {
  const auto records = UndoSnapshot::readFile(path);
  if (!records) return ::testing::AssertionFailure() << "no save file";
  if (records->size() != save.records || std::filesystem::file_size(path) != save.records * UndoSnapshot::kByteSize) {
    return ::testing::AssertionFailure() << "the file has " << std::filesystem::file_size(path) << " bytes, expected "
                                         << save.records << " records";
  }
  if (withRestoredFlags(records->back()) != save.table) return ::testing::AssertionFailure() << "another table";
  pmdEngine game;
  game.cgeWaitForConversionCheck();
  if (!game.pmdRestoreGame()) return ::testing::AssertionFailure() << "pmdRestoreGame refused the file";
  game.pmdUndoRestore();
  if (game.pmdFindRestoreErros()) return ::testing::AssertionFailure() << "the restored table is empty";
  if (tableOf(game) != save.table) {
    return ::testing::AssertionFailure() << "the engine restored another table: "
                                         << differenceOf(tableOf(game), save.table);
  }
  if (game.undoStack.size() + 1 != save.records) return ::testing::AssertionFailure() << "the history was cut";
  return ::testing::AssertionSuccess();
}

}  // namespace

TEST_F(CrashSafety, EveryStartAfterAKillFindsSoundSettingsAndTheLastSaveOrANewDeal) {
  constexpr int kTimedKills = 48;
  constexpr int kInsideKills = 32;
  std::mt19937 random(20261223);
  std::optional<ExpectedSave> lastDone;
  int killsInSave = 0;
  int killsInFlush = 0;
  int savesSeen = 0;
  bool settingsWritten = false;

  for (int run = 0; run < kTimedKills + kInsideKills; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    // Two runs in five die inside a write: half of a write, or just before
    // the sync, of a save's or a flush's temporary file.
    KillPlan plan;
    const bool inside = run % 5 >= 3;
    if (inside) {
      plan.insideKill = random() % 2 ? InsideKill::HalfWrite : InsideKill::BeforeSync;
      plan.target = random() % 2 ? kSaveTemporary : kSettingsTemporary;
      plan.eventsBeforeKill = 1 + static_cast<int>(random() % 6);
    }
    const milliseconds delay(inside ? 3000 : 5 + static_cast<int>(random() % 120));
    const ChildEnd end = runChild(1000 + static_cast<uint64_t>(run), plan, delay);
    ASSERT_TRUE(end.killed) << "the child ended on its own";

    std::optional<ExpectedSave> pending;
    for (const Message& message : end.messages) {
      const ExpectedSave save{message.records, UndoSnapshot::decode(message.table)};
      switch (message.kind) {
        case Message::SaveBegun:
          pending = save;
          break;
        case Message::SaveDone:
          lastDone = save;
          pending.reset();
          ++savesSeen;
          break;
        case Message::KilledInSave:
          ++killsInSave;
          break;
        case Message::KilledInFlush:
          ++killsInFlush;
          break;
      }
    }

    // Settings: the file is sound, nothing was set aside.
    engine::Settings::destroyInstance();
    engine::Settings::createInstance();
    EXPECT_FALSE(std::filesystem::exists(settingsFile() + ".bad")) << "the settings file was damaged";
    // Once written, the file is always there (a kill before the first flush leaves none).
    settingsWritten = settingsWritten || std::filesystem::exists(settingsFile());
    EXPECT_EQ(std::filesystem::exists(settingsFile()), settingsWritten) << "the settings file was lost";

    // The save: the last one done or, when the kill came after its rename, the one in progress.
    EXPECT_FALSE(std::filesystem::exists(saveFile() + ".bad")) << "the save file was damaged";
    if (!std::filesystem::exists(saveFile())) {
      EXPECT_FALSE(lastDone.has_value()) << "a finished save was lost";
      continue;
    }
    if (pending && holds(saveFile(), *pending)) {
      lastDone = pending;
    } else {
      ASSERT_TRUE(lastDone.has_value()) << "a save file that nobody finished";
      ASSERT_TRUE(holds(saveFile(), *lastDone));
    }
  }
  RecordProperty("savesFinished", savesSeen);
  RecordProperty("killsInSave", killsInSave);
  RecordProperty("killsInFlush", killsInFlush);
  // The kills reached where they were meant to.
  EXPECT_EQ(killsInSave + killsInFlush, kInsideKills);
  EXPECT_GE(killsInSave, 8);
  EXPECT_GE(killsInFlush, 8);
  EXPECT_GE(savesSeen, 50);
}

// A small full disk: mounted where the test may (root), skipped otherwise.
class FullDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "a full disk needs root to mount a 64 KiB tmpfs";
    if (::mount("tmpfs", dir_.path().c_str(), "tmpfs", 0, "size=64k") != 0) {
      GTEST_SKIP() << "cannot mount a 64 KiB tmpfs here: " << std::strerror(errno);
    }
    mounted_ = true;
    engine::FileUtils::instance().setWritablePath(dir_.path());
    engine::Settings::destroyInstance();
    engine::Settings::createInstance();
  }
  void TearDown() override {
    engine::Settings::destroyInstance();
    if (mounted_) ::umount2(dir_.path().c_str(), MNT_DETACH);
    engine::FileUtils::instance().setWritablePath("");
    engine::Settings::createInstance();
  }

  // Takes every free block of the disk.
  void fillDisk() {
    std::ofstream filler(dir_.file("filler"), std::ios::binary);
    const std::string block(1024, 'x');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
    }
  }
  void freeDisk() { std::filesystem::remove(dir_.file("filler")); }

  testsupport::TempDir dir_;
  bool mounted_ = false;
};

TEST_F(FullDisk, AFailedSaveAndFlushKeepThePreviousFilesAndTheGameGoesOn) {
  engine::Random::seed(7);
  pmdEngine game;
  game.cgeWaitForConversionCheck();
  engine::Settings& settings = *engine::Settings::instance();
  game.pmdNewGame();
  game.pmdStock2Trash();
  ASSERT_TRUE(game.pmdSaveGame());
  settings.setIntegerForKey(kMovesKey, 1);
  ASSERT_TRUE(settings.flush());
  const auto savedBytes = fileBytes(game.saveFilePath);
  const auto settingsBytes = fileBytes(engine::Settings::filePath());

  fillDisk();
  for (int move = 0; move < 6; ++move) game.pmdStock2Trash();
  const UndoSnapshot tableAfterMoves = tableOf(game);
  EXPECT_FALSE(game.pmdSaveGame());
  settings.setIntegerForKey(kMovesKey, 7);
  EXPECT_FALSE(settings.flush());

  EXPECT_EQ(fileBytes(game.saveFilePath), savedBytes);
  EXPECT_EQ(fileBytes(engine::Settings::filePath()), settingsBytes);
  EXPECT_FALSE(std::filesystem::exists(game.saveFilePath + ".tmp")) << "the half-written save was left behind";

  // The game goes on: the table is untouched, moves and undo still work.
  EXPECT_EQ(tableOf(game), tableAfterMoves);
  EXPECT_EQ(settings.getIntegerForKey(kMovesKey), 7);
  game.pmdUndoRestore();
  game.pmdStock2Trash();

  // Room again: the next save and flush land.
  freeDisk();
  const UndoSnapshot tableNow = tableOf(game);
  const auto records = static_cast<uint32_t>(game.undoStack.size() + 1);
  ASSERT_TRUE(game.pmdSaveGame());
  EXPECT_TRUE(settings.flush());
  EXPECT_TRUE(holds(game.saveFilePath, {records, tableNow}));
  settings.reload();
  EXPECT_EQ(settings.getIntegerForKey(kMovesKey), 7);
}
