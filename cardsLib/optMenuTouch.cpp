// optMenu: what a released button does (tabs, tiles, switches, choices,
// reset, everything else sends its tag) and the reset of every option.
#include "cardsLib/optMenu.h"

#include "vwlib/vwLocalizedString.h"
#include "vwlib/vwUtil.h"

#include "platform/engine/RefPtr.h"

#include <algorithm>

namespace {

constexpr const char* kSourceFile = "optMenu";

// Compares addresses, so pressTile casts a button to a tile type after finding it among the stored
// tiles.
bool contains(const std::vector<vkOutLineButton*>& tiles, const vwButton* button) {
  return std::find(tiles.begin(), tiles.end(), button) != tiles.end();
}

}  // namespace

// Offers the button to one handler after another, and the first that returns true ends the search.
// A missing touch or event is just logged, while a missing button stops here because the handlers
// read it.
void optMenu::vkWBTouchEnded(engine::Touch* touch, engine::Event* event, vwButton* button) {
  const auto warn = [](int line, const char* text) {
    vwUtil::vkuLogWarningL("vkWBTouchEnded", kSourceFile, line, vwUtil::vkuFormat("%s", text).c_str());
  };
  if (!button) warn(__LINE__, "pSender is NULL!");
  if (!touch) warn(__LINE__, "pTouch is NULL!");
  if (!event) warn(__LINE__, "pEvent is NULL!");
  if (!button) return;

  // The receiver may remove the menu on a code; finish first.
  const engine::RefPtr<optMenu> keepAlive(this);
  if (pressTab(button)) return;
  if (varSelector && pressTile(button)) return;
  if (pressOnOff(button)) return;
  if (pressChoice(button)) return;
  if (pressReset(button)) return;
  vwMenuBase::vkWBTouchEnded(touch, event, button);
}

bool optMenu::pressTab(vwButton* button) {
  const auto isTab = [button](const OptionPage& page) { return page.tabButton && page.tabButton == button; };
  // Ownership is checked before anything changes, so a button that is no tab leaves the open page
  // as it is.
  if (std::none_of(varPages.begin(), varPages.end(), isTab)) return false;
  for (OptionPage& page : varPages) {
    if (!page.tabButton) continue;
    const bool pressed = isTab(page);
    if (page.pageLayer) page.pageLayer->setVisible(pressed);
    page.tabButton->mSetSelected(pressed);
    if (pressed) auxPlaySound();
  }
  return true;
}

// Returns false for the tile that is already selected, which tells callers to send nothing. The
// reference is the menu's own record of the group, updated here; it may be null before the first
// choice, but tile must not be.
bool optMenu::selectTile(vkOutLineButton*& selected, vkOutLineButton* tile) {
  if (tile == selected) return false;
  if (selected) selected->mSetSelected(false);
  tile->mSetSelected(true);
  selected = tile;
  return true;
}

bool optMenu::pressTile(vwButton* button) {
  const int32_t tag = button->tag();
  struct Group {
    int32_t firstTag, lastTag;
    std::vector<vkOutLineButton*>& tiles;
    vkOutLineButton*& selected;
  };
  // The groups hold references, so selectTile changes the menu's members and not copies. A press
  // counts for a group when its tag is in the range and the button is in the list.
  Group groups[] = {{kFaceNewTag, kFaceLastTag, varFrontButtons, varSelectedFront},
                    {kBackFirstTag, kBackLastTag, varBackButtons, varSelectedBack},
                    {kTableFirstTag, kTableLastTag, varTableButtons, varSelectedTable}};
  for (Group& group : groups) {
    if (tag < group.firstTag || tag > group.lastTag || !contains(group.tiles, button)) continue;
    // A press on the selected tile sends nothing but is still consumed by the return below.
    if (selectTile(group.selected, static_cast<vkOutLineButton*>(button))) send(tag);
    return true;
  }
  return false;
}

// Flips the button from its current state and sends the record's on or off code, not the button's
// tag. It returns right after sending, so the loop does not go on over a list the receiver may
// have changed.
bool optMenu::pressOnOff(vwButton* button) {
  for (const OnOffOption& option : varOnOffOptions) {
    if (option.button != button) continue;
    const bool on = !button->varSelected;
    button->mSetSelected(on);
    send(on ? option.onCode : option.offCode);
    return true;
  }
  return false;
}

// Returns true if the choice changed. A null or already selected target gives false and leaves the
// other buttons alone.
bool optMenu::selectOnly(vwButton* target, std::initializer_list<vwButton*> buttons) {
  if (!target || target->varSelected) return false;
  for (vwButton* other : buttons) {
    if (other && other != target) other->mSetSelected(false);
  }
  target->mSetSelected(true);
  return true;
}

// Unlike a switch, a choice sends the tag of the pressed button. Pressing the current choice is
// consumed without a message.
bool optMenu::pressChoice(vwButton* button) {
  for (const BinaryOption& option : varBinaryOptions) {
    if (button != option.first && button != option.second) continue;
    if (selectOnly(button, {option.first, option.second})) send(button->tag());
    return true;
  }
  for (const TernaryOption& option : varTernaryOptions) {
    if (button != option.first && button != option.second && button != option.third) continue;
    if (selectOnly(button, {option.first, option.second, option.third})) send(button->tag());
    return true;
  }
  return false;
}

bool optMenu::pressReset(vwButton* button) {
  // While a dialog is recorded, a second press does not open another one; it falls through to the
  // base class.
  if (button->tag() != kResetCode || varDialog) return false;
  auxPlaySound();
  GenericDialog* dialog =
      GenericDialog::createWarningWithCancel(this, vwLocalizedStringS("optCONFIRMAROPERACAO", "optCONFIRMAROPERACAO"),
                                             kResetConfirmedCode, kDialogDismissedCode);
  // The press counts as handled even if no dialog could be made.
  if (!dialog) return true;
  dialog->setPosition(0.0f, 0.0f);
  addChild(dialog, vwMenuBase::kMenuZOrder);
  varDialog = dialog;
  return true;
}

// --- reset -----------------------------------------------------------------------------

void optMenu::resetTileGroup(vkOutLineButton*& selected, const std::vector<vkOutLineButton*>& tiles,
                             std::size_t target) {
  // Does nothing if the group has no selected tile yet, if it has no tile at the target index, or
  // if that tile is already selected.
  if (!selected || target >= tiles.size() || selected == tiles[target]) return;
  vkOutLineButton* tile = tiles[target];
  selectTile(selected, tile);
  send(tile->tag());
}

// Moves the options to their defaults and sends the same codes a press would, but just for those
// that change. An option already at its default stays silent.
void optMenu::mnResetConfiguration() {
  // Each code may make the receiver act; the records are read afresh every step.
  const engine::RefPtr<optMenu> keepAlive(this);
  // The loop uses an index and a copied record because sending may lead to changes in the list,
  // which would invalidate iterators and references.
  for (std::size_t i = 0; i < varOnOffOptions.size(); ++i) {
    const OnOffOption option = varOnOffOptions[i];
    if (option.button->varSelected == option.defaultOn) continue;
    option.button->mSetSelected(option.defaultOn);
    send(option.defaultOn ? option.onCode : option.offCode);
  }
  for (std::size_t i = 0; i < varBinaryOptions.size(); ++i) {
    const BinaryOption option = varBinaryOptions[i];
    // A default of 1 means the first button and any other value the second; in the three-way loop
    // below, values other than 1 and 2 mean the third.
    vwButton* target = option.defaultChoice == 1 ? option.first : option.second;
    if (selectOnly(target, {option.first, option.second})) send(target->tag());
  }
  for (std::size_t i = 0; i < varTernaryOptions.size(); ++i) {
    const TernaryOption option = varTernaryOptions[i];
    vwButton* target = option.defaultChoice == 1   ? option.first
                       : option.defaultChoice == 2 ? option.second
                                                   : option.third;
    if (selectOnly(target, {option.first, option.second, option.third})) send(target->tag());
  }
  resetTileGroup(varSelectedFront, varFrontButtons, 0);
  resetTileGroup(varSelectedBack, varBackButtons, 0);
  // A negative or too large index means there is no table to return to. Unlike resetTileGroup,
  // this also selects the default when no table was selected before.
  if (varDefaultTable >= 0 && static_cast<std::size_t>(varDefaultTable) < varTableButtons.size()) {
    vkOutLineButton* tile = varTableButtons[static_cast<std::size_t>(varDefaultTable)];
    if (selectTile(varSelectedTable, tile)) send(tile->tag());
  }
}
