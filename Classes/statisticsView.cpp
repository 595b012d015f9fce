// The statistics page: its table, achievements and chart, laid out in
// fractions of its box.
#include "Classes/statisticsView.h"

#include "Classes/menuPanelHelpers.h"
#include "vwlib/vwLabel.h"
#include "vwlib/vwLocalizedString.h"
#include "vwlib/vwUtil.h"

#include "platform/engine/Object.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kFont = "fonts/Lato-Regular.ttf";
constexpr const char* kBoldFont = "fonts/Lato-Bold.ttf";
// Used for the achievement names, which begin with a star character.
constexpr const char* kStarFont = "fonts/Hiragino Sans.ttc";

// Shares of the view's height, from the top: the table, the achievements, the chart.
constexpr float kTableShare = 0.48f;
// The chart gets what these two leave: 1 - 0.48 - 0.28 = 0.24 of the height. Raising either share
// shrinks the chart.
constexpr float kAchievementsShare = 0.28f;
// Shares of the achievements' band: the caption, the names, the dates (room for two lines).
constexpr float kCaptionLineShare = 0.22f;
// The dates take the remaining 0.5 of the band.
constexpr float kNameLineShare = 0.28f;
// Columns of the table: the captions' share of the width, then three level columns.
constexpr float kMargin = 0.03f;
constexpr float kCaptionShare = 0.40f;
// The share of a bar's slot the bar fills.
constexpr float kBarShare = 0.7f;

// Indexed by Row, so the order must follow the enum. A missing entry would not fail to compile but
// leave a null key at the end.
constexpr std::array<const char*, statisticsView::kRowCount> kRowKeys{
    "estJOGADAS", "estVENCIDAS", "estTAXA", "estSEQUENCIA", "estMELHORSEQ", "estMELHORPONTOS"};
// Levels count from 1 and this array from 0, so level 1 reads entry 0.
constexpr std::array<const char*, pmdStatistics::kLevelCount> kLevelKeys{"estFACIL", "estMEDIO", "estDIFICIL"};

// Hands the key over as the second argument too, where localDate() passes its default pattern.
std::string localized(const char* key) { return vwLocalizedStringS(key, key); }

// The cast matches %lld on platforms where int64_t is a plain long.
std::string count(int64_t value) { return vwUtil::vkuFormat("%lld", static_cast<long long>(value)); }

// Gives the text of one table cell. The level must be 1..3 and figures.statistics not null;
// create() checks the pointer and buildTable() keeps to the range.
std::string valueText(statisticsView::Row row, int level, const statisticsView::Figures& figures) {
  const pmdStatistics::LevelTotals totals = figures.statistics->pmdTotals(level);
  switch (row) {
    case statisticsView::kPlayed:
      return count(totals.played);
    case statisticsView::kWon:
      return count(totals.won);
    case statisticsView::kWinRate: {
      const auto rate = figures.statistics->pmdWinRate(level);
      // The rate is optional: without a value the cell shows a dash, which keeps it apart from a
      // true 0%.
      return rate ? vwUtil::vkuFormat("%d%%", *rate) : std::string("–");
    }
    case statisticsView::kStreak:
      return count(totals.streak);
    case statisticsView::kBestStreak:
      return count(totals.bestStreak);
    case statisticsView::kBestRunPoints:
      // A stored value below zero is shown as 0, and fractions are rounded away.
      return vwUtil::vkuFormat("%.0f", std::max(0.0, figures.bestRunPoints[static_cast<size_t>(level - 1)]));
    // Not a real row; it is listed so that the switch covers the whole enum, and it falls through
    // to the empty text.
    case statisticsView::kRowCount:
      break;
  }
  return {};
}

// The centre x that puts a label of its own width at the left, centre or right of a box centred at x.
float alignedX(const vwLabel* label, engine::Size box, float x, engine::TextHAlignment align) {
  // Half the space the text leaves free in its box. For a box of 100 and a text of 60 it is 20, so
  // a left-aligned label centred at x - 20 starts at x - 50, the box's left edge.
  const float slack = (box.width - label->contentSize().width) * 0.5f;
  if (align == engine::TextHAlignment::Left) return x - slack;
  if (align == engine::TextHAlignment::Right) return x + slack;
  return x;
}

// A new font size; a left- or right-aligned label keeps that edge.
void setSizeKeepingEdge(vwLabel* label, float size, engine::TextHAlignment align) {
  // Both edges are measured before the size changes, since the label is anchored at its centre and
  // would shrink towards it. A left-aligned label 60 wide at x = 100 starts at 70; at a new width
  // of 40 its centre moves to 90. Centred labels need no move.
  const float half = label->contentSize().width * 0.5f;
  const float left = label->position().x - half, right = label->position().x + half;
  label->setFontSize(size);
  const float newHalf = label->contentSize().width * 0.5f;
  if (align == engine::TextHAlignment::Left) label->setPositionX(left + newHalf);
  if (align == engine::TextHAlignment::Right) label->setPositionX(right - newHalf);
}

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, or the loop would never end.
void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

}  // namespace

// The colours are listed in the order of the Palette fields: text, heading, value, dim, won, lost,
// chartBack, axis. Both palettes are static, so the returned reference stays valid.
const statisticsView::Palette& statisticsView::paletteFor(bool night) {
  static const Palette day{{255, 255, 255, 255}, {101, 211, 131, 255}, {249, 255, 100, 255}, {150, 150, 150, 255},
                           {101, 211, 131, 255}, {214, 120, 110, 255}, {66, 66, 66, 255},    {200, 200, 200, 255}};
  static const Palette dark{{196, 200, 214, 255}, {92, 168, 122, 255}, {214, 204, 120, 255}, {112, 114, 128, 255},
                            {74, 150, 104, 255},  {150, 92, 92, 255},  {44, 46, 58, 255},    {128, 132, 148, 255}};
  return night ? dark : day;
}

statisticsView* statisticsView::create(engine::Size size, const Figures& figures) {
  // Written as a negated "greater than zero", so a size that is not a number is refused as well as
  // zero and negative ones. The later steps rely on this check and divide or dereference without
  // their own.
  if (!(size.width > 0.0f && size.height > 0.0f) || !figures.statistics) return nullptr;
  auto* view = new statisticsView();
  if (!view->init() || !view->build(size, figures)) {
    delete view;
    return nullptr;
  }
  return engine::autoreleased(view);
}

// The colour mode and the content size come first because the three builders read them back. The
// table must precede the achievements, whose dates are measured against the finished row captions.
bool statisticsView::build(engine::Size size, const Figures& figures) {
  night_ = figures.night;
  setContentSize(size);
  buildTable(figures);
  buildAchievements(figures);
  buildChart(*figures.statistics);
  return true;
}

// The label is as wide as its text, not as its box, so alignment is done by moving its centre with
// alignedX(). On failure nothing is added and null is returned; callers store that null and skip
// it later.
vwLabel* statisticsView::addLabel(const std::string& text, const char* font, engine::Size box, engine::Vec2 centre,
                                  engine::Color4B colour, engine::TextHAlignment align) {
  vwLabel* label = vwLabel::createWithTTF(text, font, align, engine::TextVAlignment::Center, box);
  if (!label) return nullptr;
  label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  label->setPosition(alignedX(label, box, centre.x, align), centre.y);
  label->setTextColor(colour);
  addChild(label, 10);
  labels_.push_back(label);
  return label;
}

// Labels are fitted one by one, so a long text ends up smaller than its neighbours; this brings
// the group down to the smallest. Sizes of 24, 18 and 21 all become 18. Sizes only go down, so
// each label still fits its box.
void statisticsView::unifySizes(const std::vector<vwLabel*>& group, engine::TextHAlignment align) {
  float smallest = 0.0f;
  for (const vwLabel* label : group) {
    if (!label) continue;
    const float size = label->ttfConfig().fontSize;
    // Zero stands for "none found yet". It is still zero after the loop when the group is empty or
    // holds only nulls, and then nothing changes.
    if (smallest == 0.0f || size < smallest) smallest = size;
  }
  if (smallest <= 0.0f) return;
  for (vwLabel* label : group) {
    if (!label || label->ttfConfig().fontSize == smallest) continue;
    setSizeKeepingEdge(label, smallest, align);
  }
}

void statisticsView::buildTable(const Figures& figures) {
  const Palette& palette = paletteFor(night_);
  const engine::Size size = contentSize();
  const float w = size.width, h = size.height;
  // One line more than there are rows, for the level names. At a height of 700 the table has 336,
  // or 48 for each of its 7 lines.
  const float rowHeight = kTableShare * h / static_cast<float>(kRowCount + 1);
  const float columnWidth = (1.0f - 2.0f * kMargin - kCaptionShare) / static_cast<float>(pmdStatistics::kLevelCount);
  const auto rowY = [&](int line) { return h - (static_cast<float>(line) + 0.5f) * rowHeight; };
  // The x of a column's middle. Level 1 lies at 0.43 + 0.09 = 0.52 of the width and level 3 at
  // 0.88, so the last column ends at 0.97, just at the margin.
  const auto columnX = [&](int level) {
    return (kMargin + kCaptionShare + (static_cast<float>(level) - 0.5f) * columnWidth) * w;
  };
  // Cells are smaller than their column and line, which keeps a gap between neighbouring texts.
  const engine::Size cell(0.92f * columnWidth * w, 0.8f * rowHeight);
  const engine::Size captionBox(kCaptionShare * w, 0.7f * rowHeight);

  std::vector<vwLabel*> headings, captions, values;
  for (int level = 1; level <= pmdStatistics::kLevelCount; ++level) {
    vwLabel* name = addLabel(localized(kLevelKeys[static_cast<size_t>(level - 1)]), kBoldFont, cell,
                             engine::Vec2(columnX(level), rowY(0)), palette.heading, engine::TextHAlignment::Center);
    levelCaptions_[static_cast<size_t>(level - 1)] = name;
    headings.push_back(name);
  }
  for (int row = 0; row < kRowCount; ++row) {
    const auto r = static_cast<Row>(row);
    vwLabel* caption = addLabel(localized(kRowKeys[static_cast<size_t>(row)]), kFont, captionBox,
                                engine::Vec2((kMargin + 0.5f * kCaptionShare) * w, rowY(row + 1)), palette.text,
                                engine::TextHAlignment::Left);
    rowCaptions_[static_cast<size_t>(row)] = caption;
    captions.push_back(caption);
    for (int level = 1; level <= pmdStatistics::kLevelCount; ++level) {
      vwLabel* value = addLabel(valueText(r, level, figures), kBoldFont, cell,
                                engine::Vec2(columnX(level), rowY(row + 1)), palette.value,
                                engine::TextHAlignment::Center);
      values_[static_cast<size_t>(row)][static_cast<size_t>(level - 1)] = value;
      values.push_back(value);
    }
  }
  // Each group is unified on its own, with the alignment its labels were made with; another one
  // would shift the texts off their edge.
  unifySizes(headings, engine::TextHAlignment::Center);
  unifySizes(captions, engine::TextHAlignment::Left);
  unifySizes(values, engine::TextHAlignment::Center);
  // Values are never smaller than the captions beside them.
  if (!captions.empty() && captions.front() && !values.empty() && values.front()) {
    // After unifying, the first label speaks for its whole group. If values came out at 18 and
    // captions at 20, the captions go down to 18; values cannot grow, as they already fill their
    // cells.
    const float valueSize = values.front()->ttfConfig().fontSize;
    if (valueSize < captions.front()->ttfConfig().fontSize)
      for (vwLabel* caption : captions) setSizeKeepingEdge(caption, valueSize, engine::TextHAlignment::Left);
  }
}

void statisticsView::buildAchievements(const Figures& figures) {
  const Palette& palette = paletteFor(night_);
  const engine::Size size = contentSize();
  const float w = size.width, h = size.height;
  // The band starts where the table ends. At a height of 1000 that is y = 520, and the band of 280
  // splits into 61.6 for the caption, 78.4 for the names and 140 for the dates, ending at 240
  // where the chart begins.
  const float top = h * (1.0f - kTableShare);
  const float band = kAchievementsShare * h;
  const float captionHeight = kCaptionLineShare * band;
  addLabel(localized("estCONQUISTAS"), kBoldFont, engine::Size((1.0f - 2.0f * kMargin) * w, 0.8f * captionHeight),
           engine::Vec2(0.5f * w, top - 0.5f * captionHeight), palette.heading, engine::TextHAlignment::Left);

  const float cellWidth = (1.0f - 2.0f * kMargin) * w / static_cast<float>(kAchievementCount);
  const float nameLine = kNameLineShare * band;
  const float dateLine = (1.0f - kCaptionLineShare - kNameLineShare) * band;
  const engine::Size nameBox(0.9f * cellWidth, 0.8f * nameLine);
  const engine::Size dateBox(0.9f * cellWidth, 0.8f * dateLine);
  std::vector<vwLabel*> names, dates;
  for (size_t k = 0; k < kAchievementCount; ++k) {
    const float x = kMargin * w + (static_cast<float>(k) + 0.5f) * cellWidth;
    const int64_t games = pmdStatistics::kAchievementGames[k];
    const std::string date = figures.statistics->pmdAchievementDate(games);
    // Either sign is enough: the flag covers achievements without a recorded date, and a date
    // counts even if the flag is not set.
    const bool earned = figures.earned[k] || !date.empty();
    const float nameY = top - captionHeight - 0.5f * nameLine;
    vwLabel* name = addLabel(vwUtil::vkuFormat("★%lld", static_cast<long long>(games)), kStarFont, nameBox,
                             engine::Vec2(x, nameY), earned ? palette.value : palette.dim,
                             engine::TextHAlignment::Center);
    // Earned before dates were kept: shown as earned, without a date.
    const std::string when = !date.empty() ? localDate(date) : earned ? localized("estOBTIDA") : std::string("–");
    // Half a name line plus half a date line below the name's centre, so the two boxes meet
    // without overlapping.
    vwLabel* dateLabel = addLabel(when, kFont, dateBox, engine::Vec2(x, nameY - 0.5f * (nameLine + dateLine)),
                                  earned ? palette.text : palette.dim, engine::TextHAlignment::Center);
    achievementNames_[k] = name;
    achievementDates_[k] = dateLabel;
    names.push_back(name);
    dates.push_back(dateLabel);
  }
  unifySizes(names, engine::TextHAlignment::Center);
  // Wrapping comes before the dates are unified, because it refits each one separately and would
  // undo a common size.
  wrapNarrowDates(dates, dateBox);
  unifySizes(dates, engine::TextHAlignment::Center);
}

// Dates smaller than the table's captions on one line go onto two (the year
// on its own) where that makes them larger.
void statisticsView::wrapNarrowDates(const std::vector<vwLabel*>& dates, engine::Size box) {
  // The first caption stands for them all, as buildTable() has already given them one size.
  // Without it there is nothing to compare with, and the dates stay on one line.
  const vwLabel* caption = rowCaptions_.front();
  if (!caption) return;
  const float target = caption->ttfConfig().fontSize;
  // Gives 0 when no date label exists.
  const auto smallest = [&dates] {
    float size = 0.0f;
    for (const vwLabel* date : dates)
      if (date) size = size == 0.0f ? date->ttfConfig().fontSize : std::min(size, date->ttfConfig().fontSize);
    return size;
  };
  // Taken before any text changes; it is the size that two lines have to beat.
  const float oneLine = smallest();
  if (oneLine >= target) return;
  std::vector<std::string> lines;
  for (vwLabel* date : dates) {
    // A null label still adds an empty entry, so lines and dates keep the same index for the
    // restore below.
    lines.push_back(date ? date->string() : std::string());
    if (!date) continue;
    // Texts without a year at an end, such as the dash, come back unchanged. The new text needs a
    // fresh fit, because the old size was found for one line.
    date->setString(twoLineDate(date->string()));
    date->setMaxFontFit(box);
  }
  // The whole group is judged by its smallest label. If that did not grow, each date gets its old
  // text back and is fitted again, so one-line and two-line dates are never mixed by this choice.
  if (smallest() > oneLine) return;
  for (size_t k = 0; k < dates.size(); ++k) {
    if (!dates[k]) continue;
    dates[k]->setString(lines[k]);
    dates[k]->setMaxFontFit(box);
  }
}

void statisticsView::buildChart(const pmdStatistics& statistics) {
  const Palette& palette = paletteFor(night_);
  const engine::Size size = contentSize();
  const float w = size.width, h = size.height;
  // The lowest part of the view, so its y values count from 0. At a height of 1000 the band is
  // 240.
  const float band = h * (1.0f - kTableShare - kAchievementsShare);
  const float captionHeight = 0.22f * band;
  const float captionY = band - 0.5f * captionHeight - 0.04f * band;
  std::string caption = localized("estULTIMOS");
  // The number is put in by text replacement, not by formatting, so a translation without %d is
  // simply shown as it is.
  replaceAll(caption, "%d", count(static_cast<int64_t>(pmdStatistics::kHistoryLength)));
  chartCaption_ = addLabel(caption, kBoldFont, engine::Size(0.7f * w, 0.8f * captionHeight),
                           engine::Vec2((kMargin + 0.35f) * w, captionY), palette.heading,
                           engine::TextHAlignment::Left);

  // With a band of 240 the frame starts at 14.4 and is 153.6 high. It ends at 168, which leaves
  // room below the caption centred at 204.
  const engine::Rect frame(kMargin * w, 0.06f * band, (1.0f - 2.0f * kMargin) * w, band - captionHeight - 0.14f * band);
  chartFrame_ = engine::LayerColor::create(palette.chartBack, frame.size.width, frame.size.height);
  if (chartFrame_) {
    chartFrame_->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    chartFrame_->setPosition(frame.origin);
    addChild(chartFrame_, 1);
    // The axis is a child of the frame, so its position counts from the frame's corner. It is one
    // unit high and drawn above the bars.
    if (engine::LayerColor* axis = engine::LayerColor::create(palette.axis, frame.size.width, 1.0f)) {
      axis->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
      axis->setPosition(0.0f, 0.0f);
      chartFrame_->addChild(axis, 5);
    }
  }

  const std::deque<pmdStatistics::Game>& history = statistics.pmdHistory();
  // Starting at 0 keeps the maximum from going negative, and 0 also marks that there is nothing to
  // scale by.
  int64_t highest = 0;
  for (const pmdStatistics::Game& game : history) highest = std::max(highest, game.points);
  // Made before the frame is tested, so the top value appears even when the frame could not be
  // created.
  chartTop_ = addLabel(history.empty() ? localized("estNENHUM") : count(highest), kFont,
                       engine::Size(0.25f * w, 0.8f * captionHeight),
                       engine::Vec2((1.0f - kMargin - 0.125f) * w, captionY), palette.text,
                       engine::TextHAlignment::Right);
  if (!chartFrame_) return;

  // The slot width depends on the full history length, not on the games present: a short history
  // fills the left side and leaves the right empty. The history must not be longer than
  // kHistoryLength, or bars would stand outside the frame.
  const float slot = frame.size.width / static_cast<float>(pmdStatistics::kHistoryLength);
  // The highest bar stops at 92% of the frame, so it does not touch the upper edge.
  const float usable = frame.size.height * 0.92f;
  for (size_t k = 0; k < history.size(); ++k) {
    const pmdStatistics::Game& game = history[k];
    // Avoids dividing by zero when no game has points. With a highest of 200, a game of 50 gets
    // 0.25 of the usable height.
    const float share = highest > 0 ? static_cast<float>(game.points) / static_cast<float>(highest) : 0.0f;
    // A game of no points still shows as a sliver, so every game is seen.
    const float height = std::max(1.0f, share * usable);
    engine::LayerColor* bar =
        engine::LayerColor::create(game.won ? palette.won : palette.lost, std::max(1.0f, kBarShare * slot), height);
    if (!bar) continue;
    bar->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    // Centres the bar in its slot: for a slot of 20 the bar is 14 wide and starts 3 in, so the
    // first two stand at 3 and 23. It starts at y = 1, on top of the axis.
    bar->setPosition((static_cast<float>(k) + 0.5f * (1.0f - kBarShare)) * slot, 1.0f);
    chartFrame_->addChild(bar, 2);
    bars_.push_back(bar);
  }
}

vwLabel* statisticsView::valueLabel(Row row, int level) const {
  // A Row can be cast from any number, so both ends are checked. Null can also mean that the label
  // could not be created.
  if (row < 0 || row >= kRowCount || level < 1 || level > pmdStatistics::kLevelCount) return nullptr;
  return values_[static_cast<size_t>(row)][static_cast<size_t>(level - 1)];
}

vwLabel* statisticsView::rowCaption(Row row) const {
  if (row < 0 || row >= kRowCount) return nullptr;
  return rowCaptions_[static_cast<size_t>(row)];
}

vwLabel* statisticsView::levelCaption(int level) const {
  if (level < 1 || level > pmdStatistics::kLevelCount) return nullptr;
  return levelCaptions_[static_cast<size_t>(level - 1)];
}

vwLabel* statisticsView::achievementDate(size_t index) const {
  // The index is unsigned, so the upper bound is the only one to check.
  return index < kAchievementCount ? achievementDates_[index] : nullptr;
}

vwLabel* statisticsView::achievementName(size_t index) const {
  return index < kAchievementCount ? achievementNames_[index] : nullptr;
}

std::string statisticsView::twoLineDate(const std::string& date) {
  constexpr size_t kYear = 4;
  // Does no range check itself; the length test below makes sure that the ranges asked for lie
  // inside the text.
  const auto digits = [&date](size_t from, size_t count) {
    return std::all_of(date.begin() + static_cast<std::ptrdiff_t>(from),
                       date.begin() + static_cast<std::ptrdiff_t>(from + count),
                       [](char c) { return c >= '0' && c <= '9'; });
  };
  // The shortest text worth splitting has a year, a separator and one character more.
  if (date.size() < kYear + 2) return date;
  // The separator next to the year gives way to the line break.
  if (digits(0, kYear) && !digits(kYear, 1)) return date.substr(0, kYear) + "\n" + date.substr(kYear + 1);
  const size_t yearAt = date.size() - kYear;
  // The same from the other end: in "25/12/2026" the year starts at 6, the slash at 5 is dropped,
  // and "25/12" and "2026" remain.
  if (digits(yearAt, kYear) && !digits(yearAt - 1, 1)) return date.substr(0, yearAt - 1) + "\n" + date.substr(yearAt);
  return date;
}

// Fills the language's pattern from fixed positions: "2026-12-25" with DD/MM/YYYY gives
// "25/12/2026". Only the length is tested; a text of another length is returned as it came.
std::string statisticsView::localDate(const std::string& isoDate) {
  if (isoDate.size() != 10) return isoDate;
  std::string pattern = vwLocalizedStringS("estDATA", "YYYY-MM-DD");
  // Getting the key itself back counts as having no translation, since it would otherwise be shown
  // in place of the date.
  if (pattern == "estDATA") pattern = "YYYY-MM-DD";
  replaceAll(pattern, "YYYY", isoDate.substr(0, 4));
  replaceAll(pattern, "MM", isoDate.substr(5, 2));
  replaceAll(pattern, "DD", isoDate.substr(8, 2));
  return pattern;
}
