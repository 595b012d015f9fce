/*
 * Manages a game's versioned save file and runs a check for files of earlier versions once per
 * object. The check runs on its own thread where threads are available, otherwise from the
 * director's scheduler or inside cgeWaitForConversionCheck. A mutex and a condition variable carry
 * the called-off and finished flags between the check thread and its callers. Both the thread and
 * the scheduled call hold a bare pointer to the object, so the destructor stops them first.
 */
#include "vxLibGames/vxGamesGameEngine.h"

#include <chrono>
#include <cstdio>
#include <fstream>

#include "vwlib/vwUtil.h"
#include "vwlib/vwUtilInterface.h"
#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scheduler.h"
#include "platform/engine/Threads.h"

namespace {

constexpr const char* kSourceFile = "vxLibGames/vxGamesGameEngine";
constexpr auto kCheckDelay = std::chrono::milliseconds(10);

}  // namespace

vxGamesGameEngine::vxGamesGameEngine(unsigned int version, const char* name)
    : vxGamesGameEngine(version, name, CheckStart::WithConstruction) {}

vxGamesGameEngine::vxGamesGameEngine(unsigned int version, const char* name, CheckStart start) {
  // Version 3 and name "abc" give "gendataV3_abc.dat" in the writable directory. A null name is
  // replaced because passing null to %s is undefined.
  dataFilePath = vwUtil::vkuFormat("%s/gendataV%u_%s.dat", engine::FileUtils::instance().writablePath().c_str(),
                                   version, name ? name : "(null)");
  dataVersion = version;
  vwUtil::vkuLogDebugL("vxGamesGameEngine", kSourceFile, 41,
                       vwUtil::vkuFormat("Engine Save File:%s", dataFilePath.c_str()).c_str());
  if (start == CheckStart::WithConstruction) cgeStartConversionCheck();
}

void vxGamesGameEngine::cgeStartConversionCheck() {
  // Allows one start per object: a running thread, a pending scheduled call or a finished check
  // each make this a no-op.
  if (checkThread_.joinable() || checkScheduled_ || checkFinished_) return;
  if (engine::threadsAvailable()) {
    checkThread_ = std::thread([this] { runConversionCheck(); });
  } else {
    scheduleConversionCheck();
  }
}

std::string vxGamesGameEngine::scheduledCheckKey() const {
  // The address makes the key different for each live object, so unscheduling one engine's check
  // leaves another's alone.
  return vwUtil::vkuFormat("vxGamesGameEngine.check.%p", static_cast<const void*>(this));
}

void vxGamesGameEngine::scheduleConversionCheck() {
  engine::Director* director = engine::Director::instance();
  if (!director) return;  // then it runs when waited for
  const float delay = std::chrono::duration<float>(kCheckDelay).count();
  director->scheduler().scheduleOnce([this](float) { runConversionCheckNow(); }, nullptr, scheduledCheckKey(),
                                     delay, false);
  checkScheduled_ = true;
}

void vxGamesGameEngine::runConversionCheckNow() {
  checkScheduled_ = false;
  // Keeps the check from running twice when a wait follows a scheduled run that has already
  // finished.
  if (checkCalledOff_ || checkFinished_) return;
  const int result = cgeCheckForEarlierVersionFiles();
  if (result < 0) {
    vwUtil::vkuLogErrorL("operator()", kSourceFile, 52,
                         vwUtil::vkuFormat("Erro ao converter arquivo. Err:%d", result).c_str());
  }
  checkFinished_ = true;
}

// Members of a derived class are already gone here, so one whose check uses them must stop the
// check in its own destructor.
vxGamesGameEngine::~vxGamesGameEngine() { cgeStopConversionCheck(); }

void vxGamesGameEngine::runConversionCheck() {
  {
    std::unique_lock lock(checkMutex_);
    // A delay that can be cut short: wait_for returns true as soon as the check is called off and
    // false once 10 ms pass without that. Finishing is flagged in the first case too, or a waiting
    // caller would never wake.
    if (checkChanged_.wait_for(lock, kCheckDelay, [this] { return checkCalledOff_; })) {
      checkFinished_ = true;
      checkChanged_.notify_all();
      return;
    }
  }
  // The mutex stays free while the check runs; the destructor joins this
  // thread, so the object outlives the call.
  [this] {
    const int result = cgeCheckForEarlierVersionFiles();
    if (result < 0) {
      vwUtil::vkuLogErrorL("operator()", kSourceFile, 52,
                           vwUtil::vkuFormat("Erro ao converter arquivo. Err:%d", result).c_str());
    }
  }();
  std::lock_guard lock(checkMutex_);
  checkFinished_ = true;
  checkChanged_.notify_all();
}

void vxGamesGameEngine::cgeStopConversionCheck() {
  {
    std::lock_guard lock(checkMutex_);
    // Set under the mutex so the change cannot fall between the thread's test of the flag and its
    // going to sleep, which would lose the notification.
    checkCalledOff_ = true;
  }
  checkChanged_.notify_all();
  // A check already under way is not interrupted; join waits for it to end. The id test is needed
  // because a thread cannot join itself.
  if (checkThread_.joinable() && checkThread_.get_id() != std::this_thread::get_id()) checkThread_.join();
  if (checkScheduled_) {
    if (engine::Director* director = engine::Director::instance()) {
      director->scheduler().unschedule(scheduledCheckKey(), nullptr);
    }
    checkScheduled_ = false;
  }
}

void vxGamesGameEngine::cgeWaitForConversionCheck() {
  if (!checkThread_.joinable()) {
    // No thread: the check runs here unless it already ran or was called off.
    if (checkScheduled_) {
      if (engine::Director* director = engine::Director::instance()) {
        director->scheduler().unschedule(scheduledCheckKey(), nullptr);
      }
    }
    runConversionCheckNow();
    // Also set when the check was called off, so a later cgeStartConversionCheck does nothing.
    checkFinished_ = true;
    return;
  }
  std::unique_lock lock(checkMutex_);
  // Must not be reached from the check itself on its thread: the flag is set only after the check
  // returns, so the wait would never end.
  checkChanged_.wait(lock, [this] { return checkFinished_; });
}

int vxGamesGameEngine::cgeCheckForEarlierVersionFiles() {
  vwUtil::vkuLogWarningL("cgeCheckForEarlierVersionFiles", kSourceFile, 70,
                         vwUtil::vkuFormat("Implemente o método de conversão na classe filha").c_str());
  return 0;
}

bool vxGamesGameEngine::cgeRestoreGame() {
  vwUtil::vkuLogErrorL("cgeRestoreGame", kSourceFile, 106, vwUtil::vkuFormat("Must implemet").c_str());
  return true;
}

void vxGamesGameEngine::deleteMatchForGame(unsigned int version, const char* name) {
  if (!name) {
    engine::logText("Invalid input");
    return;
  }
  // Repeats the constructor's file name pattern but takes the directory from the host. Both
  // patterns must change together, and both directories must name the same place for the file to
  // be found.
  const std::string path =
      vwUtil::vkuFormat("%s/gendataV%u_%s.dat", vwUtilInterface::vkGetDocsPath().c_str(), version, name);
  if (std::remove(path.c_str()) != 0) std::perror("Error opening deleted file");
}

bool vxGamesGameEngine::cgeAuxFileExistAt(const std::string& path) {
  // Tests by opening for reading, so a file that exists but cannot be read gives false; the stream
  // closes itself on return.
  const std::ifstream file(path, std::ios::binary);
  return file.is_open();
}

bool vxGamesGameEngine::cgeAuxDeleteFileAt(const std::string& path) {
  // A file that does not exist counts as a failure as well: it is logged as an error and gives
  // false.
  if (std::remove(path.c_str()) != 0) {
    vwUtil::vkuLogErrorL("cgeAuxDeleteFileAt", kSourceFile, 85, vwUtil::vkuFormat("Error deleting file").c_str());
    return false;
  }
  vwUtil::vkuLogDebugL("cgeAuxDeleteFileAt", kSourceFile, 90, vwUtil::vkuFormat("File successfully deleted").c_str());
  return true;
}
