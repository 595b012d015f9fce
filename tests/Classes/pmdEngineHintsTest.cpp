// The hint list: which moves it names, in which order, without duplicates,
// and the partners of the selected card.
#include "Classes/pmdEngine.h"

#include <gtest/gtest.h>

#include "tests/support/CaptureStdout.h"
#include "tests/support/EngineFixture.h"

using testsupport::CaptureStdout;
using testsupport::EngineFixture;
using testsupport::layTable;
using testsupport::TableLayout;

namespace {

using HintNames = std::vector<std::pair<std::string, std::string>>;

// The suit letters follow the numeric suit order 0 to 3. D stands for ten as a rank and for
// diamonds as a suit, so "DD" is the ten of diamonds.
HintNames namesOf(const pmdEngine& engine) {
  static const std::string ranks = "A23456789DJQK";
  static const std::string suits = "SHCD";
  const auto name = [](const Card* card) {
    // The braces build a string of two characters. With parentheses the first character would be
    // taken as a repeat count.
    return std::string{ranks[static_cast<size_t>(card->value - 1)], suits[static_cast<size_t>(card->suit)]};
  };
  HintNames names;
  for (const HINTS& hint : engine.hints) names.emplace_back(name(hint.cardA), name(hint.cardB));
  return names;
}

// A king that can go alone appears in the expected list as a pair with itself, such as KS with KS.
struct HintCase {
  const char* name;
  TableLayout layout;
  HintNames hints;
};

class HintOrder : public ::testing::TestWithParam<HintCase> {};

}  // namespace

// Pyramid moves come first, ordered by the later slot of the pair and then by the earlier one,
// with a free king at its own slot. With AD, QC, KS and QH in slots 21, 22, 25 and 26 this gives
// AD-QC, KS-KS, AD-QH, QC-QH. Waste kings follow, then pyramid cards with waste tops, then the two
// waste tops together.
TEST_P(HintOrder, ListsEveryPlayableMoveOnceInItsPassOrder) {
  EngineFixture fixture;
  pmdEngine& engine = fixture.engine();
  layTable(engine, GetParam().layout);
  EXPECT_EQ(engine.pmdFindHints(), static_cast<long>(GetParam().hints.size()));
  EXPECT_EQ(namesOf(engine), GetParam().hints);
}

INSTANTIATE_TEST_SUITE_P(
    Hints, HintOrder,
    ::testing::Values(
        HintCase{"BottomRowPairListedOnceLowerSlotFirst", {{{21, "6S"}, {22, "7H"}}, {}, {}, {}}, {{"6S", "7H"}}},
        HintCase{"FreeKingOnceAndTheQueenWithItsPartners",
                 {{{25, "KS"}, {26, "QH"}, {21, "AD"}, {22, "QC"}, {23, "5D"}}, {}, {}, {}},
                 {{"AD", "QC"}, {"KS", "KS"}, {"AD", "QH"}, {"QC", "QH"}}},
        HintCase{"CoveredCardComesFirst", {{{10, "4S"}, {15, "9H"}}, {}, {}, {}}, {{"4S", "9H"}}},
        HintCase{"CoveredByTwoIsNotPlayable", {{{10, "4S"}, {15, "9H"}, {16, "2C"}}, {}, {}, {}}, {}},
        HintCase{"CoveredKingIsNotListed", {{{10, "KS"}, {15, "KH"}}, {}, {}, {}}, {{"KH", "KH"}}},
        HintCase{"LoneKingAtTheApexIsNotListed", {{{0, "KS"}}, {}, {}, {}}, {}},
        HintCase{"TwoWasteKingsAreTwoHints", {{{21, "2S"}}, {}, {"KS"}, {"KH"}}, {{"KS", "KS"}, {"KH", "KH"}}},
        HintCase{"PyramidPairsComeBeforeWastePairs",
                 {{{21, "6S"}, {22, "7H"}}, {}, {"3C", "6C"}, {"7D"}},
                 {{"6S", "7H"}, {"6S", "6C"}, {"6S", "7D"}, {"7H", "6C"}, {"7H", "7D"}, {"6C", "7D"}}},
        HintCase{"OnlyWasteTopsPlay", {{{21, "2S"}}, {}, {"JC", "5C"}, {"8D", "2D"}}, {{"2S", "2D"}}},
        HintCase{"WasteKingBeforePyramidWithWaste",
                 {{{21, "2S"}}, {}, {"KC"}, {"JD"}},
                 {{"KC", "KC"}, {"2S", "JD"}}},
        HintCase{"ApexDownwards",
                 {{{15, "3S"}, {16, "5H"}, {24, "DS"}, {27, "8D"}}, {}, {}, {}},
                 {{"3S", "DS"}, {"5H", "8D"}}},
        HintCase{"NothingPairs", {{{21, "2S"}, {22, "5H"}}, {}, {"3C"}, {}}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Hints, PartnersOfTheSelectedCardFollowTheHintOrder) {
  EngineFixture fixture;
  pmdEngine& engine = fixture.engine();
  layTable(engine, {{{21, "3S"}, {22, "DD"}, {23, "3H"}}, {}, {}, {}});
  ASSERT_EQ(namesOf(engine), (HintNames{{"3S", "DD"}, {"3S", "3H"}, {"DD", "3H"}}));
  // With no card selected there is nobody to find partners for, so the list stays empty although
  // there are three hints.
  engine.pmdHintsFindClickHints();
  EXPECT_TRUE(engine.clickHints.empty());
  ASSERT_TRUE(engine.pmdPyramidClick(21));
  EXPECT_EQ(engine.clickHints, (std::vector<Card*>{fixture.card("DD"), fixture.card("3H")}));
  // Rebuilding the hints also rebuilds the partners of the card still selected, without listing
  // them twice.
  engine.pmdFindHints();
  EXPECT_EQ(engine.clickHints, (std::vector<Card*>{fixture.card("DD"), fixture.card("3H")}));
}

// In a full pyramid the cards above the bottom row have two covering cards each, so slots below 21
// cannot play.
TEST(Hints, FreshDealListsOnlyBottomRowMoves) {
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    EngineFixture fixture(seed);
    pmdEngine& engine = fixture.engine();
    engine.pmdNewGame();
    for (const HINTS& hint : engine.hints) {
      EXPECT_GE(hint.cardA->index, 21);
      EXPECT_GE(hint.cardB->index, 21);
      // Stock indexes run up to 23, so an index of 21 or more does not by itself prove that the
      // card lies in the pyramid.
      EXPECT_EQ(hint.cardA->place, PLACE_PYRAMID);
    }
  }
}

TEST(Hints, AddSkipsAPairAlreadyListedInEitherOrder) {
  EngineFixture fixture;
  pmdEngine& engine = fixture.engine();
  // 2 and 5 do not pair, so the hint list is empty before the calls by hand.
  layTable(engine, {{{21, "2S"}, {22, "5H"}}, {}, {}, {}});
  engine.pmdHintAdd(fixture.card("2S"), fixture.card("JH"));
  engine.pmdHintAdd(fixture.card("JH"), fixture.card("2S"));
  engine.pmdHintAdd(fixture.card("2S"), fixture.card("JH"));
  EXPECT_EQ(engine.hints.size(), 1u);
}

TEST(Hints, SlotHoldingACardMarkedElsewhereIsReportedAndSkipped) {
  EngineFixture fixture;
  pmdEngine& engine = fixture.engine();
  layTable(engine, {{{21, "6S"}, {22, "7H"}}, {}, {}, {}});
  // The slot still points at the card while the card says it was removed. The lock count rejects
  // such a card and prints its message, here twice in one pass, and 7H is left without a partner.
  fixture.card("6S")->place = PLACE_REMOVED;
  CaptureStdout capture;
  EXPECT_EQ(engine.pmdFindHints(), 0);
  EXPECT_EQ(capture.finish(), "\nErro\nInvalid input\nErro\nInvalid input");
}
