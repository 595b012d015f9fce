// Which baked sheet family holds each image the game asks for. The baker
// builds its sheets from this table; tests read it to know what to expect.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace bake {

// Every value except File stands for a sheet whose file name sheetStem builds. A new value needs
// its own case there, because without one the stem would be the bare tier number, such as "2048".
// If its art differs by language between sheets, it must also join the localized test in that
// function.
enum class Family {
  MenuImages,         // menuImages<tier>[_EN]: options menu, its tiles and check boxes
  GenericComponents,  // genericComponents<tier>: dialogs and plain buttons
  CardsBases,         // cardsBases<tier>: backs, placeholders, overlays, stock button
  InterfaceImages,    // interfaceImages<tier>[_EN]: toolbar, badges, victory and loss art
  Tutorial,           // tutorial<tier>: the tutorial pages of both languages
  File,               // a plain image file in the resource folder
};

// The name is a view of a string literal, which lives as long as the program, so entries can be
// copied freely. A view promises no terminating zero, so build a std::string from it before
// passing it to a function that wants a C string.
struct ResourceEntry {
  std::string_view name;
  Family family;
};

// The family has to be looked up, not guessed from the name: btn_back.png belongs to MenuImages,
// btn_exit.png to GenericComponents and btn_menu.png to InterfaceImages. Names are exact keys, so
// odd spellings such as btn_tablecolor_autline.png are part of them. Partners are not implied
// either: btn_day.png has a _selected entry, btn_night.png has none, and each "p_" variant needs a
// row of its own. The array takes its size from the list, so adding a row needs no count to be
// changed.
inline constexpr auto kResources = std::to_array<ResourceEntry>({
    // Table toolbar, top buttons, level badge.
    {"btn_landscape_new.png", Family::InterfaceImages},
    {"btn_landscape_new_selected.png", Family::InterfaceImages},
    {"btn_landscape_undo.png", Family::InterfaceImages},
    {"btn_landscape_undo_selected.png", Family::InterfaceImages},
    {"btn_landscape_day.png", Family::InterfaceImages},
    {"btn_landscape_day_selected.png", Family::InterfaceImages},
    {"btn_landscape_night.png", Family::InterfaceImages},
    {"btn_landscape_tip.png", Family::InterfaceImages},
    {"btn_landscape_tip_selected.png", Family::InterfaceImages},
    {"btn_new.png", Family::InterfaceImages},
    {"btn_new_selected.png", Family::InterfaceImages},
    {"btn_undo.png", Family::InterfaceImages},
    {"btn_undo_selected.png", Family::InterfaceImages},
    {"btn_day.png", Family::InterfaceImages},
    {"btn_day_selected.png", Family::InterfaceImages},
    {"btn_night.png", Family::InterfaceImages},
    {"btn_tip.png", Family::InterfaceImages},
    {"btn_tip_selected.png", Family::InterfaceImages},
    {"btn_menu.png", Family::InterfaceImages},
    {"btn_menu_selected.png", Family::InterfaceImages},
    {"btn_games.png", Family::InterfaceImages},
    {"btn_games_selected.png", Family::InterfaceImages},
    {"btn_ranking.png", Family::InterfaceImages},
    {"btn_ranking_selected.png", Family::InterfaceImages},
    {"badge_level0.png", Family::InterfaceImages},
    {"badge_level1.png", Family::InterfaceImages},
    {"badge_level2.png", Family::InterfaceImages},
    {"badge_level3.png", Family::InterfaceImages},
    {"badge_level4.png", Family::InterfaceImages},
    // Victory and loss menus.
    {"winner_badge_level0.png", Family::InterfaceImages},
    {"winner_badge_level1.png", Family::InterfaceImages},
    {"winner_badge_level2.png", Family::InterfaceImages},
    {"winner_badge_level3.png", Family::InterfaceImages},
    {"winner_badge_level4.png", Family::InterfaceImages},
    {"winner_ribbon.png", Family::InterfaceImages},
    {"winner_bg.png", Family::InterfaceImages},
    {"victory_records_base.png", Family::InterfaceImages},
    {"loser_spades.png", Family::InterfaceImages},
    {"loser_star.png", Family::InterfaceImages},
    {"loser_star2.png", Family::InterfaceImages},
    // Card bases: backs, placeholders, overlays, the reshuffle button.
    {"back_1.png", Family::CardsBases},
    {"back_2.png", Family::CardsBases},
    {"back_3.png", Family::CardsBases},
    {"back_4.png", Family::CardsBases},
    {"back_5.png", Family::CardsBases},
    {"p_back_1.png", Family::CardsBases},
    {"p_back_2.png", Family::CardsBases},
    {"p_back_3.png", Family::CardsBases},
    {"p_back_4.png", Family::CardsBases},
    {"p_back_5.png", Family::CardsBases},
    {"empty.png", Family::CardsBases},
    {"p_empty.png", Family::CardsBases},
    {"empty_deck.png", Family::CardsBases},
    {"p_empty_deck.png", Family::CardsBases},
    {"empty_deck_reload.png", Family::CardsBases},
    {"p_empty_deck_reload.png", Family::CardsBases},
    {"empty_ace.png", Family::CardsBases},
    {"p_empty_ace.png", Family::CardsBases},
    {"empty_temp.png", Family::CardsBases},
    {"p_empty_temp.png", Family::CardsBases},
    {"selecionado.png", Family::CardsBases},
    {"p_selecionado.png", Family::CardsBases},
    {"tip.png", Family::CardsBases},
    {"p_tip.png", Family::CardsBases},
    {"empty_deck_btn.png", Family::CardsBases},
    {"empty_deck_btn_clicado.png", Family::CardsBases},
    {"p_empty_deck_btn.png", Family::CardsBases},
    {"p_empty_deck_btn_clicado.png", Family::CardsBases},
    // Dialogs and plain buttons.
    {"base_alert_small.png", Family::GenericComponents},
    {"base_alert_extended.png", Family::GenericComponents},
    {"btn_green.png", Family::GenericComponents},
    {"btn_orange.png", Family::GenericComponents},
    {"btn_blue.png", Family::GenericComponents},
    {"base_btn.png", Family::GenericComponents},
    {"base_btn_clicado.png", Family::GenericComponents},
    {"base_btn_red.png", Family::GenericComponents},
    {"base_btn_red_clicado.png", Family::GenericComponents},
    {"btn_exit.png", Family::GenericComponents},
    {"tutorial_next.png", Family::GenericComponents},
    // Options menu.
    {"tit_options.png", Family::MenuImages},
    {"btn_back.png", Family::MenuImages},
    {"btn_reset.png", Family::MenuImages},
    {"linhaSombra.png", Family::MenuImages},
    {"linha.png", Family::MenuImages},
    {"btn_config.png", Family::MenuImages},
    {"btn_visual.png", Family::MenuImages},
    {"btn_help.png", Family::MenuImages},
    {"btn_statistic.png", Family::MenuImages},
    {"bas_btn_green_regular.png", Family::MenuImages},
    {"bas_btn_green_selected.png", Family::MenuImages},
    {"bas_btn_red_regular.png", Family::MenuImages},
    {"bas_btn_red_selected.png", Family::MenuImages},
    {"bas_btn_blue_regular.png", Family::MenuImages},
    {"bas_btn_blue_selected.png", Family::MenuImages},
    {"bas_btn_yellow.png", Family::MenuImages},
    {"bas_btn_yellow_selected.png", Family::MenuImages},
    {"che_off.png", Family::MenuImages},
    {"che_on.png", Family::MenuImages},
    {"switch_off.png", Family::MenuImages},
    {"switch_on.png", Family::MenuImages},
    {"btn_checkbox_disable.png", Family::MenuImages},
    {"btn_checkbox_enable.png", Family::MenuImages},
    {"btn_horizontal_off.png", Family::MenuImages},
    {"btn_horizontal_on.png", Family::MenuImages},
    {"btn_vertical_off.png", Family::MenuImages},
    {"btn_vertical_on.png", Family::MenuImages},
    {"btn_automatic_off.png", Family::MenuImages},
    {"btn_automatic_on.png", Family::MenuImages},
    {"btn_easy_off.png", Family::MenuImages},
    {"btn_easy_on.png", Family::MenuImages},
    {"btn_medium_off.png", Family::MenuImages},
    {"btn_medium_on.png", Family::MenuImages},
    {"btn_hard_off.png", Family::MenuImages},
    {"btn_hard_on.png", Family::MenuImages},
    {"btn_lhanded_off.png", Family::MenuImages},
    {"btn_lhanded_on.png", Family::MenuImages},
    {"btn_rhanded_off.png", Family::MenuImages},
    {"btn_rhanded_on.png", Family::MenuImages},
    {"btn_turn_one_off.png", Family::MenuImages},
    {"btn_turn_one_on.png", Family::MenuImages},
    {"btn_turn_three_off.png", Family::MenuImages},
    {"btn_turn_three_on.png", Family::MenuImages},
    {"btn_moviment_automatic_off.png", Family::MenuImages},
    {"btn_moviment_automatic_on.png", Family::MenuImages},
    {"btn_moviment_manual_off.png", Family::MenuImages},
    {"btn_moviment_manual_on.png", Family::MenuImages},
    {"btn_card_frontclassic.png", Family::MenuImages},
    {"btn_card_frontnew.png", Family::MenuImages},
    {"btn_card_outline.png", Family::MenuImages},
    {"btn_card_back1.png", Family::MenuImages},
    {"btn_card_back2.png", Family::MenuImages},
    {"btn_card_back3.png", Family::MenuImages},
    {"btn_card_back4.png", Family::MenuImages},
    {"btn_tablecolor_base.png", Family::MenuImages},
    {"btn_tablecolor_autline.png", Family::MenuImages},
    {"btn_support_website.png", Family::MenuImages},
    {"btn_support_email.png", Family::MenuImages},
    {"button_statistics.png", Family::MenuImages},
    {"button_statistics_pressed.png", Family::MenuImages},
    // Tutorial pages: the frame names the strings files give for FILE_TUTO01..03.
    {"tutorial_pt_01.png", Family::Tutorial},
    {"tutorial_pt_02.png", Family::Tutorial},
    {"tutorial_pt_03.png", Family::Tutorial},
    {"tutorial_en_01.png", Family::Tutorial},
    {"tutorial_en_02.png", Family::Tutorial},
    {"tutorial_en_03.png", Family::Tutorial},
    // Plain image files.
    {"pyramid_background.png", Family::File},
    {"vip_ad_placeholder.png", Family::File},
    {"vxad_banner_1.png", Family::File},
    {"vxad_banner_2.png", Family::File},
    {"vxad_house_1.png", Family::File},
    {"vxad_interstitial_landscape_1.png", Family::File},
    {"vxad_interstitial_portrait_1.png", Family::File},
});

// The resource tiers of the common sheets and of the tutorial sheets.
inline constexpr std::array<int, 3> kTiers = {4096, 2048, 1024};
// The tutorial has one tier more than the other sheets. Keep 512 out of kTiers unless face and
// base sheets exist at that size: the review walks kTiers for every face design and fails on the
// first sheet it cannot read.
inline constexpr std::array<int, 4> kTutorialTiers = {4096, 2048, 1024, 512};

// The four card-face designs: sheet stem and design code.
struct FaceDesign {
  // The review cuts the first five characters, "cards", from the stem to name its pictures, so
  // "cardsNew" gives cards_New_4096.png. A new stem should keep that prefix. The prefix also makes
  // the review leave the sheet out of its frame-by-frame listings, as the designs get pictures of
  // their own.
  std::string_view stem;  // "cardsNew" → cardsNew4096.plist
  int code;               // 1005 new, 1006 classic, 1007 traditional, 1008 black
};
// The order here is the order of the rows in the review's close-up picture, whose height is fixed
// at four rows. A fifth design would be drawn below its edge unless that height grows too. Each
// design also needs a sheet at every tier in kTiers, or the review stops with an error.
inline constexpr auto kFaceDesigns = std::to_array<FaceDesign>({
    {"cardsNew", 1005},
    {"cardsClassic", 1006},
    {"cardsTraditional", 1007},
    {"cardsBlack", 1008},
});

// The 104 face frame names of one design: landscape and "p_" portrait for
// each suit letter (s, h, c, d) and rank (1..10, j, q, k).
[[nodiscard]] inline std::vector<std::string> cardFaceNames() {
  // Names come out with all landscape cards first, suit by suit: index 0 is "s1.png", 9 is
  // "s10.png", 13 is "h1.png", 52 is "p_s1.png" and 103 is "p_dk.png".
  std::vector<std::string> names;
  // The review spells card names from its own copies of these two arrays, so a change of letters
  // or ranks has to be made there as well.
  const char suits[] = {'s', 'h', 'c', 'd'};
  const char* ranks[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "j", "q", "k"};
  for (const char* prefix : {"", "p_"})
    for (char s : suits)
      for (const char* r : ranks) names.push_back(std::string(prefix) + s + r + ".png");
  return names;
}

// Sheet file stem for a family at a tier, with "_EN" for English sheets.
[[nodiscard]] inline std::string sheetStem(Family family, int tier, bool english) {
  // The result has no extension, so a caller adds one such as ".plist". For example, MenuImages at
  // 2048 in English gives "menuImages2048_EN", while CardsBases with the same arguments gives
  // "cardsBases2048". The tier is pasted in as given and is not checked against the tier lists.
  std::string stem;
  switch (family) {
    case Family::MenuImages:
      stem = "menuImages";
      break;
    case Family::GenericComponents:
      stem = "genericComponents";
      break;
    case Family::CardsBases:
      stem = "cardsBases";
      break;
    case Family::InterfaceImages:
      stem = "interfaceImages";
      break;
    case Family::Tutorial:
      stem = "tutorial";
      break;
    // Plain files belong to no sheet and have no tier, so the stem is empty. Callers have to test
    // for that before adding an extension.
    case Family::File:
      return {};
  }
  stem += std::to_string(tier);
  // Only these two families come as a separate sheet for each language, with the same frame names
  // in both. The tutorial keeps both languages in one sheet and tells them apart by frame name, as
  // in tutorial_pt_01.png and tutorial_en_01.png, so the english flag has no effect on it or on
  // the other families.
  const bool localized = family == Family::MenuImages || family == Family::InterfaceImages;
  if (localized && english) stem += "_EN";
  return stem;
}

}  // namespace bake
