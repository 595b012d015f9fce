// Every image name the game asks for must be a frame of a sheet the game has
// loaded at that moment, at every resource tier and in both languages; every
// sheet must be well formed and fit its tier's texture limit.
#include "tests/tools/BakedResources.h"

#include "platform/engine/SpriteSheetFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

using bakedres::Sheet;

// Frames the table scene, its card sprites, dialogs and menus ask for once the
// common sheets of a tier are loaded (menus, generic components, card bases,
// interface images).
const std::vector<std::string> kCommonFrames = {
    // toolbar, top buttons, stock button, badge
    "btn_landscape_new.png",
    "btn_landscape_new_selected.png",
    "btn_landscape_undo.png",
    "btn_landscape_undo_selected.png",
    "btn_menu.png",
    "btn_menu_selected.png",
    "btn_games.png",
    "btn_games_selected.png",
    "btn_landscape_day.png",
    "btn_landscape_day_selected.png",
    "btn_landscape_night.png",
    "btn_landscape_tip.png",
    "btn_landscape_tip_selected.png",
    "btn_ranking.png",
    "btn_ranking_selected.png",
    "btn_new.png",
    "btn_new_selected.png",
    "btn_undo.png",
    "btn_undo_selected.png",
    "btn_day.png",
    "btn_day_selected.png",
    "btn_night.png",
    "btn_tip.png",
    "btn_tip_selected.png",
    "p_empty_deck_btn.png",
    "p_empty_deck_btn_clicado.png",
    "empty_deck_btn.png",
    "empty_deck_btn_clicado.png",
    "badge_level0.png",
    "badge_level1.png",
    "badge_level2.png",
    "badge_level3.png",
    "badge_level4.png",
    // card sprite: placeholders, overlays, backs
    "empty.png",
    "p_empty.png",
    "empty_deck.png",
    "p_empty_deck.png",
    "empty_deck_reload.png",
    "p_empty_deck_reload.png",
    "empty_ace.png",
    "p_empty_ace.png",
    "empty_temp.png",
    "p_empty_temp.png",
    "selecionado.png",
    "p_selecionado.png",
    "tip.png",
    "p_tip.png",
    "back_1.png",
    "back_2.png",
    "back_3.png",
    "back_4.png",
    "back_5.png",
    "p_back_1.png",
    "p_back_2.png",
    "p_back_3.png",
    "p_back_4.png",
    "p_back_5.png",
    // buttons and dialogs
    "base_btn.png",
    "base_btn_clicado.png",
    "base_btn_red.png",
    "base_btn_red_clicado.png",
    "base_alert_small.png",
    "base_alert_extended.png",
    "btn_green.png",
    "btn_orange.png",
    "btn_blue.png",
    "btn_exit.png",
    "btn_checkbox_disable.png",
    "btn_checkbox_enable.png",
    // options menu and its views
    "tit_options.png",
    "btn_back.png",
    "btn_reset.png",
    "linhaSombra.png",
    "btn_config.png",
    "btn_visual.png",
    "btn_help.png",
    "btn_statistic.png",
    "bas_btn_green_regular.png",
    "bas_btn_green_selected.png",
    "bas_btn_red_regular.png",
    "bas_btn_red_selected.png",
    "bas_btn_blue_regular.png",
    "bas_btn_blue_selected.png",
    "bas_btn_yellow.png",
    "bas_btn_yellow_selected.png",
    "linha.png",
    "che_off.png",
    "che_on.png",
    "switch_off.png",
    "switch_on.png",
    "btn_horizontal_off.png",
    "btn_horizontal_on.png",
    "btn_vertical_off.png",
    "btn_vertical_on.png",
    "btn_automatic_off.png",
    "btn_automatic_on.png",
    "btn_easy_off.png",
    "btn_easy_on.png",
    "btn_medium_off.png",
    "btn_medium_on.png",
    "btn_hard_off.png",
    "btn_hard_on.png",
    "btn_lhanded_off.png",
    "btn_lhanded_on.png",
    "btn_rhanded_off.png",
    "btn_rhanded_on.png",
    "btn_turn_one_off.png",
    "btn_turn_one_on.png",
    "btn_turn_three_off.png",
    "btn_turn_three_on.png",
    "btn_moviment_automatic_off.png",
    "btn_moviment_automatic_on.png",
    "btn_moviment_manual_off.png",
    "btn_moviment_manual_on.png",
    "btn_card_frontclassic.png",
    "btn_card_frontnew.png",
    "btn_card_outline.png",
    "btn_card_back1.png",
    "btn_card_back2.png",
    "btn_card_back3.png",
    "btn_card_back4.png",
    "btn_tablecolor_base.png",
    "btn_tablecolor_autline.png",
    "btn_support_website.png",
    "btn_support_email.png",
    "button_statistics.png",
    "button_statistics_pressed.png",
    // victory and loss menus
    "winner_badge_level0.png",
    "winner_badge_level1.png",
    "winner_badge_level2.png",
    "winner_badge_level3.png",
    "winner_badge_level4.png",
    "victory_records_base.png",
    "winner_bg.png",
    "winner_ribbon.png",
    "loser_spades.png",
    "loser_star.png",
    "loser_star2.png",
    // tutorial buttons (the pages come from the tutorial sheet)
    "tutorial_next.png",
};

// Face frames of a card: "%c%d.png" for ranks 1..10, "%c%c.png" with j, q, k, and the "p_" variants.
std::vector<std::string> faceFrames() {
  // Four suits times thirteen ranks give 52 landscape names, from "s1.png" to "dk.png". A second
  // pass adds the portrait twin of each, so the list ends at 104 names.
  std::vector<std::string> names;
  for (char suit : {'s', 'h', 'c', 'd'}) {
    for (int rank = 1; rank <= 10; ++rank) names.push_back(std::string(1, suit) + std::to_string(rank) + ".png");
    // The suit is made a string first because adding two chars would sum their codes as integers
    // instead of joining two letters.
    for (char court : {'j', 'q', 'k'}) names.push_back(std::string(1, suit) + court + ".png");
  }
  // The count is taken before the loop that appends. Testing against names.size() instead would
  // chase a growing vector and go on to build "p_p_" names without end.
  const size_t landscape = names.size();
  for (size_t i = 0; i < landscape; ++i) names.push_back("p_" + names[i]);
  return names;
}

// A tier is used twice: as the number inside the sheet names and as the largest texture side, in
// pixels, that soundSheet accepts. The tutorial sheets add a 512 tier in their own test.
const std::vector<int> kTiers = {4096, 2048, 1024};
// These are the suffixes of the Localized_ files, so a further language needs such a file as well
// as an entry here.
const std::vector<std::string> kLanguages = {"pt", "en"};

// With an empty resource folder this would yield a path at the file system root, which is why
// SetUp checks the folder before a test builds a path.
std::string res(const std::string& name) { return bakedres::resDir() + "/" + name; }

// Ties the tests to the baked folder and gives them its two ways in: strings and lookup turn a key
// into a file name, and soundSheet loads that file and checks it on the way. The helpers are
// static and read from disk on each call, so the tests share no state.
class BakedSheets : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes GoogleTest skip the test body, so an unset folder gives one
    // clear message instead of a long list of missing sheets.
    ASSERT_FALSE(bakedres::resDir().empty()) << "PYRAMID_RES_DIR is not set";
    ASSERT_TRUE(std::filesystem::is_regular_file(res("index.txt")))
        << "no baked resources in " << bakedres::resDir() << " (build the pyramid_resources target)";
  }

  // The strings of one language, as the game reads them from the resource folder.
  static bakedres::StringsFile strings(const std::string& lang) {
    // An unreadable file gives an empty table, and lookup then answers with the key itself. A
    // missing English file therefore shows up as failed _EN expectations, and a missing file of
    // either language as absent tutorial keys.
    const auto bytes = bakedres::readFile(res("Localized_" + lang));
    return bytes ? bakedres::parseStrings(*bytes) : bakedres::StringsFile{};
  }

  // The localized lookup: the text of the key, or the key itself.
  static std::string lookup(const bakedres::StringsFile& s, const std::string& key) {
    // In English "menuImages2048.plist" is expected to come back as "menuImages2048_EN.plist"; a
    // name without an entry comes back unchanged, so callers can pass plain file names.
    auto it = s.texts.find(key);
    return it == s.texts.end() ? key : it->second;
  }

  // A sheet that must exist and be sound: format, texture present with the size it states, frames inside it.
  static Sheet soundSheet(const std::string& plist, int maxSide) {
    // The checks are EXPECT rather than ASSERT because GoogleTest's fatal assertions need a
    // function returning void.
    const auto sheet = bakedres::loadSheet(res(plist));
    EXPECT_TRUE(sheet) << plist << " is missing or not a property list";
    // The empty sheet lets the caller go on: its loops over the frames do nothing, and its
    // searches for names report them as missing.
    if (!sheet) return {};
    EXPECT_EQ(sheet->format, "pyramid-sheet-1") << plist;
    const auto size = bakedres::pngSize(res(sheet->texture));
    EXPECT_TRUE(size) << plist << ": texture " << sheet->texture << " is missing or not a PNG";
    // The size is read only when the texture was found, so a missing PNG is reported once and the
    // frames are still checked against the size the sheet states.
    if (size) {
      EXPECT_EQ(size->first, sheet->width) << plist;
      EXPECT_EQ(size->second, sheet->height) << plist;
    }
    // The limit is inclusive: a sheet 1024 wide passes at tier 1024, one of 1025 does not.
    EXPECT_LE(sheet->width, maxSide) << plist;
    EXPECT_LE(sheet->height, maxSide) << plist;
    for (const auto& [name, r] : sheet->frames) {
      // Right and bottom edges may touch the border. In a texture 1024 wide, a frame at x 1000 may
      // be 24 wide but not 25, and a frame with no width or height fails too.
      EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.x + r.w <= sheet->width && r.y + r.h <= sheet->height)
          << plist << ": frame " << name << " lies outside its texture";
    }
    return *sheet;
  }
};

TEST_F(BakedSheets, HoldEveryImageTheGameAsksForAtEveryTierAndLanguage) {
  for (const std::string& lang : kLanguages) {
    const auto s = strings(lang);
    for (int tier : kTiers) {
      const std::string t = std::to_string(tier);
      // The menu and interface sheets go through lookup because their names differ by language;
      // the generic components and card bases have one name for both.
      const std::vector<std::string> loaded = {lookup(s, "menuImages" + t + ".plist"),
                                               "genericComponents" + t + ".plist", "cardsBases" + t + ".plist",
                                               lookup(s, "interfaceImages" + t + ".plist")};
      // The names of the four sheets are pooled, so a frame may move from one of them to another
      // without failing here. A name found in two sheets counts once and is not reported.
      std::set<std::string> frames;
      // The inner loop binds to the frames of the sheet soundSheet returns, which keeps that
      // temporary sheet alive until the loop ends.
      for (const std::string& plist : loaded)
        for (const auto& [name, r] : soundSheet(plist, tier).frames) frames.insert(name);
      for (const std::string& name : kCommonFrames)
        EXPECT_TRUE(frames.count(name)) << name << " is in none of the sheets loaded at tier " << tier << " (" << lang
                                        << ")";
    }
  }
}

TEST_F(BakedSheets, EnglishUsesItsOwnSheetsAndPortugueseTheUnsuffixedOnes) {
  const auto en = strings("en"), pt = strings("pt");
  for (int tier : kTiers) {
    const std::string t = std::to_string(tier);
    for (const std::string stem : {"menuImages", "interfaceImages"}) {
      EXPECT_EQ(lookup(en, stem + t + ".plist"), stem + t + "_EN.plist");
      // This holds whether the Portuguese table lists the name as itself or leaves it out, since
      // lookup falls back to the key.
      EXPECT_EQ(lookup(pt, stem + t + ".plist"), stem + t + ".plist");
    }
  }
}

TEST_F(BakedSheets, HoldAllFiftyTwoFacesOfEachDesignInBothOrientations) {
  const std::vector<std::string> designs = {"cardsNew", "cardsClassic", "cardsTraditional", "cardsBlack"};
  for (int tier : kTiers) {
    for (const std::string& design : designs) {
      const std::string plist = design + std::to_string(tier) + ".plist";
      const Sheet sheet = soundSheet(plist, tier);
      // Each design must point at its own texture; a sheet that named another design's image could
      // still pass the size and frame checks.
      EXPECT_EQ(sheet.texture, design + std::to_string(tier) + ".png") << plist;
      for (const std::string& name : faceFrames()) EXPECT_TRUE(sheet.frames.count(name)) << plist << " lacks " << name;
      // Landscape faces are 1.2 : 1, portrait faces 1.6 : 1, all of one size.
      const auto land = sheet.frames.find("h1.png"), port = sheet.frames.find("p_h1.png");
      // Without both aces of hearts there is nothing to measure against. Their absence was already
      // reported by the loop over the face names, so the design is just skipped.
      if (land == sheet.frames.end() || port == sheet.frames.end()) continue;
      // The cast forces a floating division, and the tolerance leaves room for rounding to whole
      // pixels: a face 100 wide may be 119 or 121 high.
      EXPECT_NEAR(double(land->second.h) / land->second.w, 1.2, 0.02) << plist;
      EXPECT_NEAR(double(port->second.h) / port->second.w, 1.6, 0.02) << plist;
      for (const std::string& name : faceFrames()) {
        const auto it = sheet.frames.find(name);
        if (it == sheet.frames.end()) continue;
        // Searching backwards from position 0 can match only at the start of the name, so this is
        // a prefix test: "p_h1.png" is compared with the portrait ace, "h1.png" with the landscape
        // one.
        const auto& ref = name.rfind("p_", 0) == 0 ? port->second : land->second;
        EXPECT_TRUE(it->second.w == ref.w && it->second.h == ref.h) << plist << ": " << name << " has another size";
      }
    }
    // The generic card sheet of the tier lists the same faces.
    const Sheet generic = soundSheet("cards" + std::to_string(tier) + ".plist", tier);
    for (const std::string& name : faceFrames()) EXPECT_TRUE(generic.frames.count(name)) << name;
  }
}

TEST_F(BakedSheets, CardFacesAreDrawnAtLeastAsLargeAsTheSmallestTierShowsThem) {
  // At the 1024 tier a card is about 60 px wide on screen.
  const Sheet sheet = soundSheet("cardsClassic1024.plist", 1024);
  // The assertion has to come before at(), which throws when the name is missing.
  ASSERT_TRUE(sheet.frames.count("s1.png"));
  EXPECT_GE(sheet.frames.at("s1.png").w, 60);
  const Sheet big = soundSheet("cardsClassic4096.plist", 4096);
  ASSERT_TRUE(big.frames.count("s1.png"));
  // Strictly larger, so the faces of the top tier cannot simply be the small ones placed in a
  // larger sheet.
  EXPECT_GT(big.frames.at("s1.png").w, sheet.frames.at("s1.png").w);
}

TEST_F(BakedSheets, TutorialSheetsHoldThePagesEachLanguageNames) {
  for (const std::string& lang : kLanguages) {
    const auto s = strings(lang);
    for (int tier : {4096, 2048, 1024, 512}) {
      // The sheet name does not depend on the language, so one tutorial sheet per tier must hold
      // the pages of both languages.
      const std::string plist = "tutorial" + std::to_string(tier) + ".plist";
      const Sheet sheet = soundSheet(plist, tier);
      for (const std::string key : {"FILE_TUTO01", "FILE_TUTO02", "FILE_TUTO03"}) {
        ASSERT_TRUE(s.texts.count(key)) << key << " missing in Localized_" << lang;
        // The text stored under the key is itself the frame name of a page.
        EXPECT_TRUE(sheet.frames.count(s.texts.at(key)))
            << plist << " lacks " << s.texts.at(key) << " (" << lang << ")";
      }
    }
  }
}

TEST_F(BakedSheets, AreAcceptedByTheEnginesSheetReader) {
  // Counts the sheets that passed, because a folder without any would otherwise run no check and
  // still succeed.
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(bakedres::resDir())) {
    if (entry.path().extension() != ".plist") continue;
    const auto xml = bakedres::readFile(entry.path().string());
    ASSERT_TRUE(xml) << entry.path();
    std::string reason;
    const auto parsed = engine::SpriteSheetFile::parse(*xml, reason);
    ASSERT_TRUE(parsed) << entry.path().filename() << " refused: " << reason;
    // The same file goes through both readers. Equal frame counts show that the engine does not
    // silently drop entries which the other tests found with the test reader.
    const auto mine = bakedres::loadSheet(entry.path().string());
    ASSERT_TRUE(mine);
    EXPECT_EQ(parsed->frames.size(), mine->frames.size()) << entry.path().filename();
    for (const auto& f : parsed->frames) {
      // Baked frames must be upright and, in width, untrimmed: the engine should find the source
      // width equal to the packed width.
      EXPECT_FALSE(f.rotated) << f.name;
      EXPECT_EQ(f.sourceWidth, f.width) << f.name;
    }
    ++checked;
  }
  // The ten are the menu and interface sheets in two languages, the generic components, the card
  // bases and the four card designs. The bound is a minimum, so added sheets do not break it.
  EXPECT_GE(checked, 37);  // 10 sheets at each of three tiers, 4 tutorial sheets, 3 generic card sheets
}

TEST_F(BakedSheets, ImageFilesTheGameOpensByNameArePngs) {
  for (const std::string name : {"pyramid_background.png", "vip_ad_placeholder.png"}) {
    const auto size = bakedres::pngSize(res(name));
    // Fatal, because the lines below read through the optional, including the second look at the
    // background after the loop.
    ASSERT_TRUE(size) << name;
    EXPECT_GT(size->first, 0);
  }
  // The table background is scaled to 1.1 times the larger screen side: square, and large.
  const auto bg = bakedres::pngSize(res("pyramid_background.png"));
  EXPECT_EQ(bg->first, bg->second);
  EXPECT_GE(bg->first, 2048);
}

}  // namespace
