// The desk's keys: which key with which modifiers means what, and the help
// lines that --help prints for them.
#include "platform/host/KeyShortcuts.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/engine/Backend.h"
#include "platform/engine/KeyCode.h"

namespace {

using engine::KeyCode;
using host::Shortcut;

// Checks the mapping from key code and modifiers to a Shortcut with a table of cases, good and bad
// side by side. Two further tests cover what follows from a Shortcut: whether it is carried out as
// a tap on the screen, and which lines the printed help shows.
constexpr int kCtrl = engine::KeyModCtrl;
constexpr int kAlt = engine::KeyModAlt;
constexpr int kShift = engine::KeyModShift;

struct Case {
  KeyCode key;
  int modifiers;
  // Empty means that the key with these modifiers does nothing.
  std::optional<Shortcut> expected;
};

TEST(KeyShortcuts, EachKeyMeansItsActionAndNothingElseDoes) {
  // Shift is ignored where it is tried, so N and Shift+N agree. Ctrl or Alt turns a plain key off,
  // and Z and R work the other way round and need Ctrl. Ctrl+Alt+Z is no Undo: an extra modifier
  // is not simply overlooked.
  const Case cases[] = {
      {KeyCode::N, 0, Shortcut::NewGame},
      {KeyCode::N, kShift, Shortcut::NewGame},
      {KeyCode::N, kCtrl, std::nullopt},
      {KeyCode::U, 0, Shortcut::Undo},
      {KeyCode::U, kAlt, std::nullopt},
      {KeyCode::Z, kCtrl, Shortcut::Undo},
      {KeyCode::Z, kCtrl | kShift, Shortcut::Undo},
      {KeyCode::Z, 0, std::nullopt},
      {KeyCode::Z, kCtrl | kAlt, std::nullopt},
      {KeyCode::H, 0, Shortcut::Hint},
      {KeyCode::D, 0, Shortcut::DayNight},
      {KeyCode::O, 0, Shortcut::Options},
      {KeyCode::Space, 0, Shortcut::Stock},
      {KeyCode::Space, kCtrl, std::nullopt},
      {KeyCode::Back, 0, Shortcut::CloseMenu},
      {KeyCode::F11, 0, Shortcut::FullScreen},
      {KeyCode::F11, kAlt, std::nullopt},
      {KeyCode::R, kCtrl, Shortcut::TurnPhone},
      {KeyCode::R, 0, std::nullopt},
      {KeyCode::Menu, 0, std::nullopt},
      {KeyCode::Q, 0, std::nullopt},
      {KeyCode::Enter, 0, std::nullopt},
      {KeyCode::Ctrl, kCtrl, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host::shortcutFor(engine::toInt(c.key), c.modifiers), c.expected)
        << "key " << engine::toInt(c.key) << " modifiers " << c.modifiers;
  }
  // Codes below and far above the known keys must give an empty answer, not an error.
  EXPECT_EQ(host::shortcutFor(-1, 0), std::nullopt);
  EXPECT_EQ(host::shortcutFor(99999, 0), std::nullopt);
}

TEST(KeyShortcuts, OnlyTheWindowsOwnKeysAreNoTaps) {
  for (const Shortcut s : {Shortcut::NewGame, Shortcut::Undo, Shortcut::Hint, Shortcut::DayNight, Shortcut::Options,
                           Shortcut::Stock, Shortcut::CloseMenu})
    EXPECT_TRUE(host::isTap(s));
  // These two act on the window itself, so there is no place in the game to touch for them.
  EXPECT_FALSE(host::isTap(Shortcut::FullScreen));
  EXPECT_FALSE(host::isTap(Shortcut::TurnPhone));
}

TEST(KeyShortcuts, TheHelpNamesEveryKey) {
  std::string keys;
  for (const host::ShortcutHelp& line : host::shortcutHelp()) {
    EXPECT_FALSE(std::string(line.action).empty()) << line.keys;
    keys += std::string(line.keys) + ";";
  }
  // Joining the keys into one string checks their order as well as their presence. The help also
  // lists keys that shortcutFor gives no action for, such as Enter.
  EXPECT_EQ(keys, "N;Ctrl+Z, U;H;S;D;O;Space;Arrows;Enter;Esc;F11;Ctrl+R;");
}

}  // namespace
