// The statistics page of the options menu: a table of the figures of each
// level (games played and won, win rate, streaks, best run points), the
// achievements with the dates they were earned, and a bar chart of the
// points of the last games, in day or night colours. Built once for a box;
// the menu scales it with its panel.
//
//   statisticsView::Figures figures{&stats, bestRunPoints, earned, night};
//   menu->mnAddStatisticsToLeftMenuIndex(page, statisticsView::create(size, figures));
#pragma once

#include "Classes/pmdStatistics.h"

#include "platform/engine/Geometry.h"
#include "platform/engine/Label.h"
#include "platform/engine/LayerColor.h"
#include "platform/engine/Node.h"

#include <array>
#include <string>
#include <vector>

class vwLabel;

class statisticsView : public engine::Node {
 public:
  // The rows of the table, top to bottom, under the level names.
  enum Row { kPlayed, kWon, kWinRate, kStreak, kBestStreak, kBestRunPoints, kRowCount };
  static constexpr size_t kAchievementCount = pmdStatistics::kAchievementGames.size();

  struct Figures {
    const pmdStatistics* statistics = nullptr;
    std::array<double, pmdStatistics::kLevelCount> bestRunPoints{};  // as the settings keep them
    std::array<bool, kAchievementCount> earned{};                   // by kAchievementGames
    bool night = false;
  };
  struct Palette {
    engine::Color4B text, heading, value, dim, won, lost, chartBack, axis;
  };
  [[nodiscard]] static const Palette& paletteFor(bool night);

  // Autoreleased; null when the box is empty or there are no statistics.
  static statisticsView* create(engine::Size size, const Figures& figures);

  // The value shown for a row and a level 1..3; null out of range.
  [[nodiscard]] vwLabel* valueLabel(Row row, int level) const;
  // The caption of a row, the name of a level 1..3 above its column.
  [[nodiscard]] vwLabel* rowCaption(Row row) const;
  [[nodiscard]] vwLabel* levelCaption(int level) const;
  // The date line of an achievement (by kAchievementGames), its "★N" line.
  [[nodiscard]] vwLabel* achievementDate(size_t index) const;
  [[nodiscard]] vwLabel* achievementName(size_t index) const;
  // The chart's bars, oldest game first, one per game of the history.
  [[nodiscard]] const std::vector<engine::LayerColor*>& bars() const { return bars_; }
  // The chart's frame (the box the bars stand in), the top value and the caption.
  [[nodiscard]] engine::LayerColor* chartFrame() const { return chartFrame_; }
  [[nodiscard]] vwLabel* chartTopLabel() const { return chartTop_; }
  [[nodiscard]] vwLabel* chartCaption() const { return chartCaption_; }
  // Every label of the view, to check that each fits its box.
  [[nodiscard]] const std::vector<vwLabel*>& labels() const { return labels_; }
  [[nodiscard]] bool night() const { return night_; }

  // A date as the language writes it ("estDATA": DD, MM and YYYY replaced).
  [[nodiscard]] static std::string localDate(const std::string& isoDate);
  // Such a date on two lines, the year on its own ("2026\n12-25",
  // "25/12\n2026"); the text itself when it has no year at an end.
  [[nodiscard]] static std::string twoLineDate(const std::string& date);

 private:
  bool build(engine::Size size, const Figures& figures);
  void buildTable(const Figures& figures);
  void buildAchievements(const Figures& figures);
  void wrapNarrowDates(const std::vector<vwLabel*>& dates, engine::Size box);
  void buildChart(const pmdStatistics& statistics);
  // A label fitted to box, centred at centre, kept in labels_; null when the font fails.
  vwLabel* addLabel(const std::string& text, const char* font, engine::Size box, engine::Vec2 centre,
                    engine::Color4B colour, engine::TextHAlignment align);
  // Gives every label of a group, aligned alike, the smallest of their fitted sizes.
  static void unifySizes(const std::vector<vwLabel*>& group, engine::TextHAlignment align);

  bool night_ = false;
  std::array<std::array<vwLabel*, pmdStatistics::kLevelCount>, kRowCount> values_{};
  std::array<vwLabel*, kRowCount> rowCaptions_{};
  std::array<vwLabel*, pmdStatistics::kLevelCount> levelCaptions_{};
  std::array<vwLabel*, kAchievementCount> achievementNames_{};
  std::array<vwLabel*, kAchievementCount> achievementDates_{};
  std::vector<engine::LayerColor*> bars_;
  engine::LayerColor* chartFrame_ = nullptr;
  vwLabel* chartTop_ = nullptr;
  vwLabel* chartCaption_ = nullptr;
  std::vector<vwLabel*> labels_;
};
