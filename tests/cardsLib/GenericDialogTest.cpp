// GenericDialog on a headless 1920 x 1080 scene with the baked sheets: sizes,
// the panel and its close button, the codes each dialog sends, shared caption
// sizes and the new-game confirmation's "don't ask again" box.
#include "cardsLib/GenericDialog.h"

#include "tests/support/EngineLogCapture.h"
#include "tests/support/UiFixture.h"
#include "vwlib/vkLib.h"
#include "vwlib/vwLocalizedString.h"

#include "platform/engine/EventDispatcher.h"
#include "platform/engine/Settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using testsupport::UiFixture;

// The middle of a node, in the scene's space.
engine::Vec2 middleOf(const engine::Node* node) {
  // Works in the node's own space, so the anchor plays no part, and the conversion applies the
  // position and scale of every ancestor.
  const engine::Size size = node->contentSize();
  return node->convertToWorldSpace({size.width * 0.5f, size.height * 0.5f});
}

// A node's box in the scene's space (no node here is rotated).
engine::Rect worldBox(const engine::Node* node) {
  // Converts two opposite corners and takes their difference, which includes any scaling by the
  // ancestors. With a rotated node the two corners would no longer describe its box.
  const engine::Vec2 low = node->convertToWorldSpace({0, 0});
  const engine::Vec2 high = node->convertToWorldSpace({node->contentSize().width, node->contentSize().height});
  return {low, engine::Size(high.x - low.x, high.y - low.y)};
}

// The captioned buttons of a dialog's panel, in the order they were added.
std::vector<vwButton*> textButtons(const GenericDialog* dialog) {
  std::vector<vwButton*> buttons;
  for (engine::Node* child : dialog->varMenuBack->children()) {
    auto* button = dynamic_cast<vwButton*>(child);
    // Buttons without a caption are passed over. The order of the rest matters, as the tests match
    // them by index with expected texts and codes.
    if (button && button->varLabel) buttons.push_back(button);
  }
  return buttons;
}

// The close button: the only button drawn at z 10 on the panel.
vwButton* closeButton(const GenericDialog* dialog) {
  for (engine::Node* child : dialog->varMenuBack->children()) {
    auto* button = dynamic_cast<vwButton*>(child);
    if (button && child->localZOrder() == 10) return button;
  }
  return nullptr;
}

// Compares each number with a small tolerance, since the sizes come from float fractions of the
// screen.
void expectRect(const engine::Rect& actual, const engine::Rect& expected) {
  EXPECT_NEAR(actual.origin.x, expected.origin.x, 0.01f);
  EXPECT_NEAR(actual.origin.y, expected.origin.y, 0.01f);
  EXPECT_NEAR(actual.size.width, expected.size.width, 0.01f);
  EXPECT_NEAR(actual.size.height, expected.size.height, 0.01f);
}

// Looks the expected caption up by its key, so the tests don't tie themselves to the words of one
// language.
std::string text(const char* key) { return vwLocalizedStringS(key, key); }

class Dialog : public testing::Test {
 protected:
  // The dialogs are drawn from the sheets, so a fatal failure here keeps the test body from
  // running without them.
  void SetUp() override { ASSERT_TRUE(ui_.sheetsLoaded()); }

  // Puts a new dialog at the scene's origin and attaches it, since the factories return it without
  // a parent. Null is reported and passed on, so a caller that goes on to use the result in a loop
  // asserts on it first.
  GenericDialog* open(GenericDialog* dialog) {
    EXPECT_NE(dialog, nullptr);
    if (!dialog) return nullptr;
    dialog->setPosition(0, 0);
    ui_.scene()->addChild(dialog);
    return dialog;
  }

  UiFixture ui_;
};

TEST_F(Dialog, IsSeventyPercentOfTheShorterSideAndCentred) {
  // The shorter side is 1080, and 0.7 * 1080 = 756 is the width. The small dialog is 0.8 of that
  // high, 604.8, and the extended one is square.
  EXPECT_EQ(GenericDialog::getGenericDialogSize(false), engine::Size(756.0f, 604.8f));
  EXPECT_EQ(GenericDialog::getGenericDialogSize(true), engine::Size(756.0f, 756.0f));
  GenericDialog* small = open(GenericDialog::createGenericDialog(&ui_.receiver, false, 7));
  GenericDialog* tall = open(GenericDialog::createGenericDialog(&ui_.receiver, true, 7));
  EXPECT_FALSE(small->varExtended);
  EXPECT_TRUE(tall->varExtended);
  // Centred on 1920 x 1080: (1920 - 756) / 2 = 582 across for both, and (1080 - 604.8) / 2 = 237.6
  // or (1080 - 756) / 2 = 162 up.
  expectRect(small->varMenuBack->boundingBox(), engine::Rect(582.0f, 237.6f, 756.0f, 604.8f));
  expectRect(tall->varMenuBack->boundingBox(), engine::Rect(582.0f, 162.0f, 756.0f, 756.0f));
  // The background fills the panel.
  const engine::Node* background = tall->varMenuBack->children().front();
  expectRect(background->boundingBox(), engine::Rect(0, 0, 756.0f, 756.0f));

  // In portrait the shorter side is still 1080, so the size stays the same.
  ui_.fx().setVisibleSize(1080, 1920);
  EXPECT_EQ(GenericDialog::getGenericDialogSize(false), engine::Size(756.0f, 604.8f));
}

TEST_F(Dialog, IsNotMadeWithoutAScreenOrABackground) {
  EXPECT_EQ(GenericDialog::create(&ui_.receiver, engine::Size(500, 400), "no_such_background.png", 7), nullptr);
  EXPECT_EQ(GenericDialog::create(&ui_.receiver, engine::Size(500, 400), nullptr, 7), nullptr);
  // The safe area is shared static state, so it is saved before being emptied and put back once
  // the two factories have returned null.
  const engine::Rect safe = vkLib::varScreenSafeArea;
  vkLib::varScreenSafeArea = engine::Rect();
  EXPECT_EQ(GenericDialog::createGenericDialog(&ui_.receiver, true, 7), nullptr);
  EXPECT_EQ(GenericDialog::createWarning(&ui_.receiver, "x", 7), nullptr);
  vkLib::varScreenSafeArea = safe;
  // Nothing half-made was left listening.
  ui_.advance(0.0f);
  // A listener left by one of the failed creations would be called by this event, on a dialog that
  // no longer exists.
  ui_.fx().director().eventDispatcher().dispatchCustomEvent("orientationchanged");
}

TEST_F(Dialog, HasACloseButtonInTheTopRightCorner) {
  GenericDialog* dialog = open(GenericDialog::createGenericDialog(&ui_.receiver, false, 4321));
  vwButton* close = closeButton(dialog);
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->tag(), 4321);
  const float w = 756.0f, h = 604.8f;
  // The side is 8% of the width, 60.48, in both directions. The margins are 4% of the width on the
  // right and 4% of the height at the top, which puts the corner at x = 665.28 and y = 520.128.
  expectRect(close->boundingBox(), engine::Rect(w - 0.08f * w - 0.04f * w, h - 0.08f * w - 0.04f * h, 0.08f * w, 0.08f * w));
  ui_.tap(middleOf(close));
  EXPECT_EQ(ui_.receiver.codes(), (std::vector<int>{4321}));
}

// One row for each kind of dialog, shared by the test of the codes and the test of the captions.
struct DialogCase {
  const char* name;
  // Builds a fresh dialog on every call, so each test can open and remove its own.
  std::function<GenericDialog*(vwMenuBaseSelector*)> make;
  std::vector<std::string> texts;  // of the text buttons, in the order they are made
  std::vector<int> tags;
  // Expected both from the close button and from a tap outside the panel.
  int closeCode;
  bool tall;
  // Whether a text stands on the panel itself, apart from the captions inside the buttons.
  bool caption;
};

// Two rows are easy to misread. The new-game dialog takes 2003 first, yet that code belongs to its
// second button, while 2001 goes to the first. The confirmations close with 665000 rather than
// with the cancel code they were given.
std::vector<DialogCase> dialogCases() {
  return {
      {"warning", [](vwMenuBaseSelector* s) { return GenericDialog::createWarning(s, "Careful!", 41); }, {"OK"}, {41},
       41, false, true},
      {"confirmation",
       [](vwMenuBaseSelector* s) { return GenericDialog::createWarningWithCancel(s, "Sure?", 51, 52); },
       {text("gdCONFIRMAR"), text("gdCANCELAR")}, {51, 52}, 665000, true, true},
      {"yes or no", [](vwMenuBaseSelector* s) { return GenericDialog::createYesNoDialog(s, "Really?", 61, 62); },
       {text("gdSIM"), text("gdNAO")}, {61, 62}, 665000, true, true},
      {"two options",
       [](vwMenuBaseSelector* s) {
         // Here the close button repeats the cancel code, 73, unlike in the confirmations.
         return GenericDialog::createTwoOptionsDialogWithCancel(s, "First choice", 71, "Second", 72, 73);
       },
       {"First choice", "Second", text("gdCANCELAR")}, {71, 72, 73}, 73, true, false},
      {"new game", [](vwMenuBaseSelector* s) { return GenericDialog::createNewGameDialog(s, 2003, 2001, 2004); },
       {text("gdNOVOJOGO"), text("gdREINICIARPARTIDA")}, {2001, 2003}, 2004, false, false},
      {"new-game confirmation",
       [](vwMenuBaseSelector* s) { return GenericDialog::createNewGameConfirmDialog(s, 1055, 1057); },
       {text("gdOKINICIAR"), text("gdCANCELAR")}, {1055, 665000}, 665000, true, true},
  };
}

TEST_F(Dialog, EachDialogSendsItsCodes) {
  for (const DialogCase& c : dialogCases()) {
    SCOPED_TRACE(c.name);
    // The receiver outlives each dialog, so its record is emptied before the next one is tapped.
    ui_.receiver.calls.clear();
    GenericDialog* dialog = open(c.make(&ui_.receiver));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->varExtended, c.tall);
    const std::vector<vwButton*> buttons = textButtons(dialog);
    ASSERT_EQ(buttons.size(), c.texts.size());
    std::vector<int> expected;
    for (size_t i = 0; i < buttons.size(); ++i) {
      EXPECT_EQ(buttons[i]->varLabel->string(), c.texts[i]);
      EXPECT_EQ(buttons[i]->tag(), c.tags[i]);
      // The recording receiver leaves the dialog open, so all its buttons can be tapped one after
      // another while the expected list grows in the same order.
      ui_.tap(middleOf(buttons[i]));
      expected.push_back(c.tags[i]);
    }
    ui_.tap(middleOf(closeButton(dialog)));
    expected.push_back(c.closeCode);
    // Inside the panel but on no button: nothing; outside: the close code.
    ui_.tap(dialog->varMenuBack->convertToWorldSpace({8, 8}));
    ui_.tap({10, 10});
    expected.push_back(c.closeCode);
    EXPECT_EQ(ui_.receiver.codes(), expected);

    // Counts labels that are direct children of the panel; a button's caption is a child of the
    // button and isn't included.
    const int labels = static_cast<int>(std::count_if(
        dialog->varMenuBack->children().begin(), dialog->varMenuBack->children().end(),
        [](engine::Node* n) { return dynamic_cast<engine::Label*>(n) != nullptr; }));
    EXPECT_EQ(labels, c.caption ? 1 : 0);
    // Removed before the next case, so that the taps meant for the next dialog can't also reach
    // this one.
    dialog->removeFromParent();
    ui_.advance(0.0f);
  }
}

TEST_F(Dialog, CaptionsShareOneSizeAndStayInsideTheirButtons) {
  for (const DialogCase& c : dialogCases()) {
    SCOPED_TRACE(c.name);
    GenericDialog* dialog = open(c.make(&ui_.receiver));
    ASSERT_NE(dialog, nullptr);
    const std::vector<vwButton*> buttons = textButtons(dialog);
    const engine::Rect panel = worldBox(dialog->varMenuBack);
    for (vwButton* button : buttons) {
      SCOPED_TRACE(button->varLabel->string());
      // Comparing each button with the first is enough to show that the whole dialog uses one
      // size.
      EXPECT_EQ(button->mGetFontSize(), buttons.front()->mGetFontSize());
      const engine::Rect box = worldBox(button);
      const engine::Rect caption = worldBox(button->varLabel);
      EXPECT_GE(caption.minX(), box.minX());
      EXPECT_LE(caption.maxX(), box.maxX());
      EXPECT_GE(caption.minY(), box.minY());
      EXPECT_LE(caption.maxY(), box.maxY());
      // The caption has to be centred across the button; vertically it need only stay inside.
      EXPECT_NEAR(caption.midX(), box.midX(), 0.01f);
      EXPECT_GE(box.minY(), panel.minY());
      EXPECT_LE(box.maxY(), panel.maxY());
    }
    dialog->removeFromParent();
    ui_.advance(0.0f);
  }
}

TEST_F(Dialog, LaysOutTheNewGameChoiceAndTheWarning) {
  // w = 756, h = 604.8 for both small dialogs.
  GenericDialog* newGame = open(GenericDialog::createNewGameDialog(&ui_.receiver, 2003, 2001, 2004));
  const std::vector<vwButton*> choices = textButtons(newGame);
  ASSERT_EQ(choices.size(), 2u);
  // Button height, 158.76. The first centre is 604.8 - 133.056 - 79.38 = 392.364, and the second
  // lies one height and a gap of 72.576 lower, at 161.028.
  const float b = 0.21f * 756.0f;
  EXPECT_NEAR(choices[0]->position().y, 604.8f - 0.22f * 604.8f - b * 0.5f, 0.01f);
  EXPECT_NEAR(choices[1]->position().y, choices[0]->position().y - b - 0.12f * 604.8f, 0.01f);
  EXPECT_FLOAT_EQ(choices[0]->boundingBox().size.width, 0.84f * 756.0f);
  EXPECT_EQ(choices[0]->anchorPoint(), engine::Vec2(0.5f, 0.5f));
  EXPECT_FLOAT_EQ(choices[0]->position().x, 378.0f);

  GenericDialog* warning = open(GenericDialog::createWarning(&ui_.receiver, "Careful!", 41));
  vwButton* ok = textButtons(warning).front();
  // Button height, 157.248. Its centre is half of that plus a bottom margin of 60.48, so 139.104.
  const float okHeight = 0.208f * 756.0f;
  EXPECT_NEAR(ok->position().y, okHeight * 0.5f + 0.1f * 604.8f, 0.01f);
  const engine::Node* caption = nullptr;
  for (engine::Node* child : warning->varMenuBack->children()) {
    if (dynamic_cast<engine::Label*>(child)) caption = child;
  }
  ASSERT_NE(caption, nullptr);
  // Stacks upwards from the button: its top edge is at 217.728, a gap of 60.48 follows, and the
  // caption's lower edge starts at 278.208. Half the caption's scaled height then leads to its
  // centre.
  EXPECT_NEAR(caption->position().y,
              ok->position().y + okHeight * 0.5f + caption->boundingBox().size.height * 0.5f + 0.1f * 604.8f, 0.01f);
  // The text is limited to 665.28 by 181.44, which keeps a long warning within the panel.
  EXPECT_LE(caption->boundingBox().size.width, 0.88f * 756.0f);
  EXPECT_LE(caption->boundingBox().size.height, 0.3f * 604.8f);
}

TEST_F(Dialog, TickedBoxAndConfirmStoreTheAnswerSoTheNextConfirmationIsSkipped) {
  // 1055 is the code sent on confirming. 1057 is the box's tag and, written as text, the settings
  // key for the answer.
  GenericDialog* dialog = open(GenericDialog::createNewGameConfirmDialog(&ui_.receiver, 1055, 1057));
  ASSERT_NE(dialog->varCheckButton, nullptr);
  EXPECT_EQ(dialog->varCheckButton->tag(), 1057);
  EXPECT_EQ(dialog->varConfirmCode, 1055);
  EXPECT_NEAR(dialog->varCheckButton->boundingBox().size.width, 0.64f * 756.0f, 0.01f);
  ui_.tap(middleOf(dialog->varCheckButton));
  EXPECT_TRUE(dialog->varCheckButton->varSelected);
  EXPECT_TRUE(ui_.receiver.calls.empty());  // the box itself sends nothing
  ui_.tap(middleOf(textButtons(dialog)[0]));
  EXPECT_EQ(ui_.receiver.codes(), (std::vector<int>{1055}));
  EXPECT_TRUE(engine::Settings::instance()->hasKey("1057"));
  // The default passed is true, so false can only come from a stored value.
  EXPECT_FALSE(engine::Settings::instance()->getBoolForKey("1057", true));
  // Flushed: a fresh store reads it from the file.
  engine::Settings::instance()->reload();
  EXPECT_FALSE(engine::Settings::instance()->getBoolForKey("1057", true));
  // With false stored under the key the factory returns null, so a caller has to expect that no
  // dialog appears and go ahead without asking.
  EXPECT_EQ(GenericDialog::createNewGameConfirmDialog(&ui_.receiver, 1055, 1057), nullptr);
  // Another key still asks.
  EXPECT_NE(GenericDialog::createNewGameConfirmDialog(&ui_.receiver, 1055, 1058), nullptr);
}

// The cases share one settings store. None may leave the key behind, or the factory would return
// null for the case after it.
TEST_F(Dialog, OnlyConfirmWithTheBoxTickedStoresAnything) {
  const struct {
    const char* name;
    int ticks;
    int button;  // 0 confirm, 1 cancel, -1 the close button
  } cases[] = {{"ticked, cancel", 1, 1}, {"ticked, close", 1, -1}, {"unticked, confirm", 0, 0},
               {"ticked twice, confirm", 2, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GenericDialog* dialog = open(GenericDialog::createNewGameConfirmDialog(&ui_.receiver, 1055, 1057));
    ASSERT_NE(dialog, nullptr);
    // Each tap toggles the box, so two ticks leave it clear and confirming must store nothing.
    for (int i = 0; i < c.ticks; ++i) ui_.tap(middleOf(dialog->varCheckButton));
    vwButton* pressed = c.button < 0 ? closeButton(dialog) : textButtons(dialog)[static_cast<size_t>(c.button)];
    ui_.tap(middleOf(pressed));
    EXPECT_FALSE(engine::Settings::instance()->hasKey("1057"));
    dialog->removeFromParent();
  }
}

TEST_F(Dialog, CloseButtonOfAConfirmationSends665000WhateverTheCancelCode) {
  // The unusual cancel code makes it plain that the close button doesn't borrow it.
  GenericDialog* dialog = open(GenericDialog::createWarningWithCancel(&ui_.receiver, "Sure?", 51, 99999));
  ui_.tap(middleOf(closeButton(dialog)));
  EXPECT_EQ(ui_.receiver.codes(), (std::vector<int>{665000}));
}

TEST_F(Dialog, TwoLongTextsEndAtTheSameFontSize) {
  GenericDialog* dialog = open(GenericDialog::createTwoOptionsDialogWithCancel(
      &ui_.receiver, "Start again from the very first card", 1, "Deal a brand new game now", 2, 3));
  const std::vector<vwButton*> buttons = textButtons(dialog);
  ASSERT_EQ(buttons.size(), 3u);
  // The short cancel caption is held to the size that the longest text needs, although it would
  // fit at a larger one.
  EXPECT_EQ(buttons[0]->mGetFontSize(), buttons[1]->mGetFontSize());
  EXPECT_EQ(buttons[1]->mGetFontSize(), buttons[2]->mGetFontSize());
  // Each caption stays in its box (0.7 of the button's width, half its height),
  // on two lines where its fit needed two.
  for (vwButton* button : buttons) {
    SCOPED_TRACE(button->varLabel->string());
    EXPECT_LE(worldBox(button->varLabel).size.width, worldBox(button).size.width * 0.7f + 0.01f);
    EXPECT_LE(worldBox(button->varLabel).size.height, worldBox(button).size.height * 0.5f + 0.01f);
  }
  // The longest caption has to wrap; on one line it would need a smaller font to fit the width.
  EXPECT_EQ(buttons[0]->varLabel->lineCount(), 2u);
}

TEST_F(Dialog, ReceiverCanRemoveTheDialogOnItsCode) {
  // Removes the dialog from inside its own callback, while the tap is still being handled. The
  // pointer is cleared afterwards so that a second code wouldn't touch a removed dialog.
  struct Closing : vwMenuBaseSelector {
    void onMenuButtonPressed(int code) override {
      codes.push_back(code);
      if (dialog) dialog->removeFromParent();
      dialog = nullptr;
    }
    GenericDialog* dialog = nullptr;
    std::vector<int> codes;
  } receiver;
  testsupport::EngineLogCapture log;
  // Assigned after construction, because the dialog needs the receiver's address before the
  // receiver can know the dialog.
  receiver.dialog = open(GenericDialog::createYesNoDialog(&receiver, "Really?", 61, 62));
  // Worked out before the first tap, since the button can't be asked for its place once the dialog
  // is gone.
  const engine::Vec2 yes = middleOf(textButtons(receiver.dialog)[0]);
  ui_.tap(yes);
  ui_.advance(0.0f);
  // Taps the same spot again. Nothing may answer, so the code list stays at one entry and the log
  // shows a single finished touch.
  ui_.tap(yes);
  EXPECT_EQ(receiver.codes, (std::vector<int>{61}));
  EXPECT_EQ(log.count("--- generic dialog touch ended"), 1);
}

TEST_F(Dialog, RecentresItsPanelAfterARotation) {
  GenericDialog* dialog = open(GenericDialog::createWarning(&ui_.receiver, "Careful!", 41));
  ui_.fx().setVisibleSize(1080, 1920);
  // Changing the size alone isn't what moves the panel; the dialog reacts to this event by taking
  // the new screen size.
  ui_.fx().director().eventDispatcher().dispatchCustomEvent("orientationchanged");
  EXPECT_EQ(dialog->contentSize(), engine::Size(1080, 1920));
  // The panel keeps its size and is centred again: x = (1080 - 756) / 2 = 162 and y = (1920 -
  // 604.8) / 2 = 657.6.
  EXPECT_NEAR(dialog->varMenuBack->position().x, (1080 - 756) * 0.5f, 0.01f);
  EXPECT_NEAR(dialog->varMenuBack->position().y, (1920 - 604.8f) * 0.5f, 0.01f);
}

}  // namespace
