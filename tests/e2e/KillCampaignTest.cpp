// The kill campaign: the real `pyramid` in its window, played with keys and
// clicks through xdotool and killed with SIGKILL at random moments (while it
// starts, plays, saves, changes a setting, lies minimised), then started
// again on the same data folder, over and over. Every start must come up;
// every file must be whole; the table must be the last one the player saw
// settled, or one the move in flight made. PYRAMID_KILLS sets the number of
// kills (50 by default; `make crash-test` runs 500); the figures are printed
// at the end and kept as test properties.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cardsLib/UndoSnapshot.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Settings.h"
#include "tests/e2e/PyramidPlayer.h"
#include "tests/e2e/TableLayout.h"
#include "tests/e2e/TablePlay.h"
#include "tests/e2e/XSession.h"
#include "tests/support/TempDir.h"

namespace {

using e2e::PyramidPlayer;
using e2e::TableLayout;
using std::chrono::milliseconds;

constexpr int kDialogNewGame = 2001;
constexpr int kConfirmNewGame = 1055;
constexpr int kDialogRestart = 2003;
constexpr int kLevelFirst = 555005;
constexpr int kOptionsBack = 555000;

struct Figures {
  int kills = 0;
  int killsAtStart = 0;
  int killsInFlight = 0;  // an action was under way
  int failedStarts = 0;
  int brokenFiles = 0;
  int savesReplacedByANewDeal = 0;
  int movesLost = 0;  // settled tables the restart did not show
  int otherTables = 0;  // neither the last table shown nor an older one
  int settingsLost = 0;
  int actions = 0;
};

// The table's identity for the comparison: where every card lies and the counters.
std::string identity(const TableLayout& table) {
  return table.places() + " points " + std::to_string(table.game("points")) + " run " +
         std::to_string(table.game("run")) + " turns " + std::to_string(table.game("turns"));
}

bool isDealt(const TableLayout& t) { return t.cardsIn("pyramid").size() + t.cardsIn("removed").size() >= 28; }

bool isFreshDeal(const TableLayout& t) { return t.game("removed") == 0 && t.cardsIn("pyramid").size() == 28; }

// What is wrong with the save file, or "" when it is whole.
std::string saveFileProblem(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::exists(path, error)) return "";
  const auto size = std::filesystem::file_size(path, error);
  if (error || size == 0 || size % UndoSnapshot::kByteSize != 0) return "the save has " + std::to_string(size) + " bytes";
  const auto records = UndoSnapshot::readFile(path);
  if (!records) return "the save cannot be read";
  for (size_t k = 0; k < records->size(); ++k) {
    if (const auto problem = (*records)[k].tableProblem()) return "save record " + std::to_string(k) + ": " + *problem;
  }
  return "";
}

// Whether settings.xml reads whole: the store reads a copy of it.
std::string settingsFileProblem(const std::string& dataDir, const std::string& scratch) {
  const std::string file = dataDir + "/" + engine::Settings::kFileName;
  std::error_code error;
  if (!std::filesystem::exists(file, error)) return "";
  const std::string copyDir = scratch + "/settings-check";
  std::filesystem::remove_all(copyDir, error);
  std::filesystem::create_directories(copyDir);
  std::filesystem::copy_file(file, copyDir + "/" + engine::Settings::kFileName, error);
  engine::FileUtils::instance().setWritablePath(copyDir);
  engine::Settings::destroyInstance();
  engine::Settings::createInstance();
  engine::Settings::destroyInstance();
  engine::FileUtils::instance().setWritablePath("");
  return testsupport::badCopiesOf(copyDir + "/" + engine::Settings::kFileName).empty() ? "" : "settings.xml is damaged";
}

int badCopiesIn(const std::string& dataDir) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dataDir))
    if (entry.path().filename().string().find(".bad-") != std::string::npos) ++count;
  return count;
}

int killsWanted() {
  const char* asked = std::getenv("PYRAMID_KILLS");
  const int kills = asked ? std::atoi(asked) : 0;
  return kills > 0 ? kills : 50;
}

// An action may still be changing the table this long after it was taken
// (a deal's animation: the dump shows the table only once it is settled).
constexpr milliseconds kInFlight{1500};

class KillCampaign : public ::testing::Test {
 protected:
  using Clock = std::chrono::steady_clock;

  void SetUp() override {
    desktop_ = std::make_unique<e2e::XSession>(scratch_.path());
    if (!desktop_->skipReason().empty()) GTEST_SKIP() << desktop_->skipReason();
  }

  [[nodiscard]] std::string dataDir() const { return scratch_.file("data"); }

  // The dump now; a new table joins the tables seen.
  void look(PyramidPlayer& game) {
    const std::optional<TableLayout> table = TableLayout::read(game.dumpPath());
    if (!table || !isDealt(*table)) return;
    current_ = table;
    // A level chosen changes what the next start must show, not the table.
    const bool newTable = seen_.empty() || seen_.back() != identity(*table);
    if (newTable || (lastShown_ && lastShown_->game("next") != table->game("next"))) lastShownAt_ = Clock::now();
    if (newTable) seen_.push_back(identity(*table));
    lastShown_ = table;
  }
  void watch(PyramidPlayer& game, milliseconds span) {
    const auto until = Clock::now() + span;
    do {
      look(game);
      std::this_thread::sleep_for(milliseconds(15));
    } while (Clock::now() < until && game.process().running());
  }

  void acted() {
    actionAt_ = Clock::now();
    ++figures_.actions;
  }

  [[nodiscard]] const e2e::MenuButton* menuButton(int tag) const {
    if (!current_) return nullptr;
    for (const e2e::OpenMenu& menu : current_->menus)
      if (const e2e::MenuButton* button = menu.button(tag)) return button;
    return nullptr;
  }

  // One thing a player does, picked at random from what the table offers.
  void act(PyramidPlayer& game, std::mt19937& random) {
    if (!current_) return;
    if (!current_->menus.empty()) {
      // A dialog or menu is open: answer it, or choose a level in the options.
      if (current_->menu("options") && random() % 2 == 0) {
        if (const e2e::MenuButton* button = menuButton(kLevelFirst + static_cast<int>(random() % 3))) {
          game.click(button->rect);
          acted();
          return;
        }
      }
      for (int tag : {kConfirmNewGame, kDialogNewGame, kDialogRestart, kOptionsBack}) {
        if (const e2e::MenuButton* button = menuButton(tag); button && random() % 4 != 0) {
          game.click(button->rect);
          acted();
          return;
        }
      }
      game.key("Escape");
      acted();
      return;
    }
    const unsigned roll = random() % 100;
    if (roll < 35) {
      game.key("space");
    } else if (roll < 60) {
      if (const auto pair = e2e::pairToPlay(*current_)) {
        e2e::clickCard(game, pair->first);
        e2e::clickCard(game, pair->second);
      } else {
        game.key("space");
      }
    } else if (roll < 72) {
      game.key("u");
    } else if (roll < 80) {
      game.key("n");
    } else if (roll < 88) {
      game.key("o");
    } else if (roll < 95 && desktop_->hasWindowManager()) {
      game.minimise();
      std::this_thread::sleep_for(milliseconds(random() % 200));
      game.restore();
    } else {
      game.key("h");
    }
    acted();
  }

  // After a kill: every file whole.
  void checkFiles() {
    const std::string data = dataDir();
    for (const std::string& problem :
         {saveFileProblem(data + "/game_Ketrolav2.dat"), settingsFileProblem(data, scratch_.path())}) {
      if (problem.empty()) continue;
      ++figures_.brokenFiles;
      ADD_FAILURE() << "after kill " << figures_.kills << ": " << problem;
    }
  }

  // The first table of a start after kills: the last one shown, or one an
  // action in flight at a kill made; never an older one, never a new deal
  // nobody asked for.
  void checkRestart(const TableLayout& shown) {
    EXPECT_EQ(e2e::problemsOf(shown), "") << shown.text;
    if (!expected_) return;  // nothing was shown yet: a deal is right
    const std::string now = identity(shown);
    if (now == identity(*expected_)) {
      if (!inFlight_ && shown.game("next") != expected_->game("next")) {
        ++figures_.settingsLost;
        ADD_FAILURE() << "kill " << figures_.kills << ": the level chosen was lost";
      }
      return;
    }
    if (inFlight_) return;  // the move in flight made it (an undo: an older one)
    const auto earlier = std::find(seenBefore_.rbegin(), seenBefore_.rend(), now);
    if (earlier != seenBefore_.rend()) {
      figures_.movesLost += static_cast<int>(earlier - seenBefore_.rbegin());
      ADD_FAILURE() << "kill " << figures_.kills << ": an older table came back\nexpected:\n"
                    << expected_->text << "\nshown:\n" << shown.text;
      return;
    }
    if (isFreshDeal(shown)) {
      ++figures_.savesReplacedByANewDeal;
      ADD_FAILURE() << "kill " << figures_.kills << ": a new deal replaced the saved game\nexpected:\n"
                    << expected_->text << "\nshown:\n" << shown.text;
      return;
    }
    ++figures_.otherTables;
    ADD_FAILURE() << "kill " << figures_.kills << ": a table never shown\nexpected:\n"
                  << expected_->text << "\nshown:\n" << shown.text;
  }

  testsupport::TempDir scratch_;
  std::unique_ptr<e2e::XSession> desktop_;
  Figures figures_;
  std::optional<TableLayout> current_;    // the dump as last read
  std::optional<TableLayout> lastShown_;  // the newest table seen
  Clock::time_point lastShownAt_;
  Clock::time_point actionAt_;
  std::vector<std::string> seen_;  // every table seen, in order
  // Carried over the kills to the next start that shows a table.
  std::optional<TableLayout> expected_;
  std::vector<std::string> seenBefore_;
  bool inFlight_ = false;
};

TEST_F(KillCampaign, EveryStartAfterAKillShowsTheLastTableSeenAndEveryFileIsWhole) {
  const int kills = killsWanted();
  std::mt19937 random(20261226);
  e2e::writeSettings(dataDir(), 1);
  const int badBefore = badCopiesIn(dataDir());
  bool restarting = false;

  while (figures_.kills < kills) {
    PyramidPlayer game(*desktop_, dataDir(), scratch_.path(), {"--size", "640x400"});
    current_.reset();
    const bool startUpKill = random() % 100 < 15;
    if (startUpKill) {
      // While it starts: the restore, the deal, the first frames.
      std::this_thread::sleep_for(milliseconds(random() % 600));
    } else {
      const auto first = game.pollTable(isDealt, e2e::kPatience);
      if (!first || !game.findWindow()) {
        ++figures_.failedStarts;
        ADD_FAILURE() << "the start after kill " << figures_.kills << " never showed a table:\n"
                      << game.process().errors();
        ++figures_.kills;
        continue;
      }
      look(game);
      if (restarting && current_) checkRestart(*current_);
      restarting = false;
      expected_.reset();
      inFlight_ = false;
      actionAt_ = Clock::time_point();
      watch(game, milliseconds(100));
      const int steps = static_cast<int>(random() % 5);
      for (int step = 0; step < steps && game.process().running(); ++step) {
        act(game, random);
        watch(game, milliseconds(random() % 500));
      }
      // Often the table is left alone a while: the kill then finds it settled.
      if (random() % 5 < 2) watch(game, kInFlight + milliseconds(200));
    }
    if (!game.process().running()) {
      ++figures_.failedStarts;
      ADD_FAILURE() << "pyramid ended by itself:\n" << game.process().errors();
    }
    look(game);
    const auto killedAt = Clock::now();
    game.process().signal(SIGKILL);
    ++figures_.kills;
    if (startUpKill) ++figures_.killsAtStart;
    if (!startUpKill) {
      // What the next start must show: the newest table seen, unless an
      // action was still under way.
      const bool actionUnderWay = actionAt_ != Clock::time_point() &&
                                  (actionAt_ > lastShownAt_ || killedAt - actionAt_ < kInFlight);
      if (actionUnderWay) ++figures_.killsInFlight;
      if (lastShown_) expected_ = lastShown_;
      seenBefore_ = seen_;
      inFlight_ = actionUnderWay;
    }
    restarting = true;
    checkFiles();
  }
  const int badAfter = badCopiesIn(dataDir());
  figures_.brokenFiles += badAfter - badBefore;
  EXPECT_EQ(badAfter, badBefore) << "the game kept damaged files aside";

  std::printf(
      "kill campaign: %d kills (%d while starting, %d with an action in flight), %d actions; %d failed starts, %d "
      "broken files, %d saves replaced by a new deal, %d settled moves lost, %d other tables, %d settings lost\n",
      figures_.kills, figures_.killsAtStart, figures_.killsInFlight, figures_.actions, figures_.failedStarts,
      figures_.brokenFiles, figures_.savesReplacedByANewDeal, figures_.movesLost, figures_.otherTables,
      figures_.settingsLost);
  RecordProperty("kills", figures_.kills);
  RecordProperty("failedStarts", figures_.failedStarts);
  RecordProperty("brokenFiles", figures_.brokenFiles);
  RecordProperty("savesReplacedByANewDeal", figures_.savesReplacedByANewDeal);
  RecordProperty("movesLost", figures_.movesLost);
}

}  // namespace
