// Base of every game engine object: names the game's versioned data file and,
// shortly after construction, runs the conversion check for data files of
// earlier versions on a background thread (where the platform has none, on
// the main loop a moment later, or when waited for).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

class vxGamesGameEngine {
 public:
  // NOTE: throws std::system_error when the check thread cannot be started.
  vxGamesGameEngine(unsigned int version, const char* name);

  // Conversion of older data files; runs once on the check thread, 10 ms
  // after construction. An override that converts files locks on its own.
  virtual int cgeCheckForEarlierVersionFiles();
  virtual bool cgeRestoreGame();
  virtual ~vxGamesGameEngine();

  vxGamesGameEngine(const vxGamesGameEngine&) = delete;
  vxGamesGameEngine& operator=(const vxGamesGameEngine&) = delete;

  // Deletes "gendataV<version>_<name>.dat" in the host's documents directory.
  static void deleteMatchForGame(unsigned int version, const char* name);
  [[nodiscard]] static bool cgeAuxFileExistAt(const std::string& path);
  static bool cgeAuxDeleteFileAt(const std::string& path);

  // Blocks until the conversion check has run or was called off.
  void cgeWaitForConversionCheck();

  std::string dataFilePath;
  uint32_t dataVersion = 0;

 protected:
  // Who starts the check. A class derived further passes ByDerivedClass to
  // its base and calls cgeStartConversionCheck() as the last step of its own
  // constructor, so the check never sees an object still being built.
  enum class CheckStart { WithConstruction, ByDerivedClass };
  vxGamesGameEngine(unsigned int version, const char* name, CheckStart start);
  // The check's thread (or, without threads, its scheduled call): 10 ms from now.
  void cgeStartConversionCheck();

  // Calls the pending check off and waits for a running one to end. Every
  // class that overrides cgeCheckForEarlierVersionFiles calls this first in
  // its destructor, so the check never runs on a half-destroyed object.
  void cgeStopConversionCheck();

 private:
  void runConversionCheck();
  // The thread-free form: the check as a call the director's scheduler makes.
  void scheduleConversionCheck();
  void runConversionCheckNow();
  [[nodiscard]] std::string scheduledCheckKey() const;

  std::mutex checkMutex_;
  std::condition_variable checkChanged_;
  bool checkCalledOff_ = false;
  bool checkFinished_ = false;
  bool checkScheduled_ = false;
  std::thread checkThread_;
};
