// optMenu: the page tabs of the left column, the page layers and the row
// reservation every option view starts with, and the row parts the views share.
#include "cardsLib/optMenu.h"

#include "vwlib/vkLib.h"
#include "vwlib/vwLabel.h"
#include "vwlib/vwUtil.h"

#include "platform/engine/Sprite.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kSourceFile = "optMenu";
constexpr engine::Color4B kPageColor{87, 87, 87, 255};
constexpr int kTabZ = 10;
constexpr int kSeparatorZ = 200;
constexpr int kSeparatorRows = 4;  // the last row has none
constexpr float kSeparatorWidth = 0.96f;
// This is a share of the screen width, not of the row, so rows of different widths keep the same
// margin.
constexpr float kMarginOfScreenWidth = 0.02f;
constexpr const char* kCaptionFont = "fonts/Lato-Regular.ttf";

struct TabImages {
  const char* normal;
  const char* selected;
};
// Indexed by page, so the slot a page gets decides its colour: 0 green, 1 red, 2 blue, 3 yellow. A
// larger kPageCount needs new entries here, or the added ones hold null names.
constexpr TabImages kTabImages[optMenu::kPageCount] = {
    {"bas_btn_green_regular.png", "bas_btn_green_selected.png"},
    {"bas_btn_red_regular.png", "bas_btn_red_selected.png"},
    {"bas_btn_blue_regular.png", "bas_btn_blue_selected.png"},
    {"bas_btn_yellow.png", "bas_btn_yellow_selected.png"},
};

}  // namespace

// The index these four return depends on the order of the calls, not on which one is called. Rows
// are added with that index; -1 means no page was made.
int optMenu::mnAddConfigMenu() { return addPageWithIcon("btn_config.png"); }
int optMenu::mnAddVisualConfigMenu() { return addPageWithIcon("btn_visual.png"); }
int optMenu::mnAddHelpConfigMenu() { return addPageWithIcon("btn_help.png"); }
int optMenu::mnAddStatConfigMenu() { return addPageWithIcon("btn_statistic.png"); }

// A slot counts as free while its tabButton is null; -1 means every slot is taken.
int optMenu::mnGetEmptyLeftMenuIndex() const {
  for (int i = 0; i < kPageCount; ++i) {
    if (!varPages[static_cast<size_t>(i)].tabButton) return i;
  }
  return -1;
}

vkExpandingButton* optMenu::mnGetButtonForIndex(int index) {
  if (index < 0 || index >= kPageCount) return nullptr;
  const TabImages& images = kTabImages[index];
  vkExpandingButton* tab = vkExpandingButton::vkSCreate(this, images.normal, images.selected);
  if (!tab) return nullptr;
  const engine::Rect& place = varTabRects[static_cast<size_t>(index)];
  tab->mSetSize(place.size);
  tab->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
  tab->setPosition(place.origin);
  return tab;
}

int optMenu::addPageWithIcon(const char* icon) {
  const int index = mnGetEmptyLeftMenuIndex();
  if (index < 0 || !varLeftColumn || !varMenuBack) return -1;
  vkExpandingButton* tab = mnGetButtonForIndex(index);
  engine::LayerColor* layer =
      engine::LayerColor::create(kPageColor, varContentRect.size.width, varContentRect.size.height);
  // Both parts must exist before either is attached, so a failure here leaves the slot free and
  // the menu unchanged.
  if (!tab || !layer) return -1;
  varLeftColumn->addChild(tab, kTabZ);

  // The width test keeps the scale below from dividing by zero. A missing icon is logged, and the
  // page is still made with a plain tab.
  if (engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName(icon);
      picture && picture->contentSize().width > 0.0f) {
    const engine::Size tabSize = tab->contentSize();
    picture->setScale(tabSize.width / picture->contentSize().width);
    picture->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    picture->setPosition(tabSize.width * 0.5f, tabSize.height * 0.5f);
    tab->addChild(picture);
  } else {
    vwUtil::vkuLogErrorL("addPageWithIcon", kSourceFile, __LINE__,
                         vwUtil::vkuFormat("Missing tab icon %s", icon).c_str());
  }

  layer->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
  layer->setPosition(varContentRect.origin);
  varMenuBack->addChild(layer);

  OptionPage& page = varPages[static_cast<size_t>(index)];
  page.tabButton = tab;
  page.pageLayer = layer;
  page.rows = {};
  // Page 0 starts open with its tab lit. Later pages start hidden until pressTab shows them.
  const bool first = index == 0;
  layer->setVisible(first);
  tab->mSetSelected(first);
  return index;
}

// --- rows ----------------------------------------------------------------------

bool optMenu::isValidPage(int page) const { return page >= 0 && page < kPageCount; }

// The line comes from the caller, so the log points at the check that failed and not at this
// helper.
void optMenu::logInvalidInput(const char* function, int line) const {
  vwUtil::vkuLogErrorL(function, kSourceFile, line, vwUtil::vkuFormat("Input inválido").c_str());
}

// Reserves the lowest empty row of the page and returns its index. The result is -1 for a bad
// page, a page without a tab, a failed layer or a full page; the last two are not logged here.
int optMenu::mnAddViewToLeftMenuIndex(int page) {
  if (!isValidPage(page)) {
    logInvalidInput("mnAddViewToLeftMenuIndex", __LINE__);
    return -1;
  }
  OptionPage& target = varPages[static_cast<size_t>(page)];
  if (!target.pageLayer) {
    // A page without a tab has no layer to draw on.
    logInvalidInput("mnAddViewToLeftMenuIndex", __LINE__);
    return -1;
  }
  int index = -1;
  for (int i = 0; i < kRowsPerPage; ++i) {
    if (!target.rows[static_cast<size_t>(i)]) {
      index = i;
      break;
    }
  }
  if (index < 0) return -1;

  const engine::Rect& place = varRowRects[static_cast<size_t>(index)];
  engine::LayerColor* row = engine::LayerColor::create(kPageColor, place.size.width, place.size.height);
  if (!row) return -1;
  row->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
  row->setPosition(place.origin);
  target.pageLayer->addChild(row);
  target.rows[static_cast<size_t>(index)] = row;
  if (index < kSeparatorRows) addSeparator(row, place.size.width);
  return index;
}

// Accepts the -1 of a failed reservation and answers null, so the views pass the row on unchecked
// and test just the node.
engine::Node* optMenu::rowOf(int page, int row) const {
  if (!isValidPage(page) || row < 0 || row >= kRowsPerPage) return nullptr;
  return varPages[static_cast<size_t>(page)].rows[static_cast<size_t>(row)];
}

void optMenu::addSeparator(engine::Node* layer, float width) {
  engine::Sprite* line = engine::Sprite::createWithSpriteFrameName("linha.png");
  if (!line || line->contentSize().width <= 0.0f) return;
  // In a row 500 wide a 240 wide sprite gets the scale 0.96 * 500 / 240 = 2 and becomes 480 wide.
  // Centred at 250, it leaves 10 free at both ends.
  line->setScale(kSeparatorWidth * width / line->contentSize().width);
  line->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  line->setPosition(0.02f * width + 0.48f * width, line->contentSize().height);
  layer->addChild(line, kSeparatorZ);
}

// --- parts of a row ----------------------------------------------------------------

float optMenu::rowMargin() { return kMarginOfScreenWidth * vkLib::varScreenSize.width; }

// Truncation puts the buttons on a whole coordinate: a width of 500.7 with a margin of 20 gives
// 480, not 480.7.
float optMenu::rowRightEdge(float rowWidth) const { return std::trunc(rowWidth - rowMargin()); }

// Places the caption with its left edge at the margin and its centre at y, then refits the
// captions of the whole page. The returned label may therefore have another font size and width
// than it was created with.
engine::Node* optMenu::addRowCaption(engine::Node* row, const std::string& text, engine::Size box, float y) {
  vwLabel* caption =
      vwLabel::createWithTTF(text, kCaptionFont, engine::TextHAlignment::Center, engine::TextVAlignment::Center, box);
  if (!caption) {
    vwUtil::vkuLogErrorL("addRowCaption", kSourceFile, __LINE__,
                         vwUtil::vkuFormat("Caption not made: %s", text.c_str()).c_str());
    return nullptr;
  }
  caption->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  caption->setAlignment(engine::TextHAlignment::Left, engine::TextVAlignment::Center);
  caption->setPosition(rowMargin() + caption->contentSize().width * 0.5f, y);
  row->addChild(caption, 0);
  // The page is found through the row's parent, so the row must already be attached to its page
  // layer. The box and row height are stored because later refits measure against them again.
  for (OptionPage& page : varPages) {
    if (!page.pageLayer || row->parent() != page.pageLayer) continue;
    page.captions.push_back({caption, box, row->contentSize().height});
    unifyRowCaptions(page);
  }
  return caption;
}

namespace {

// A caption too long for one line may wrap over this share of its row.
constexpr float kWrappedCaptionHeight = 0.8f;

// Length is counted in bytes, and the first of equally long words wins. The space appended to the
// text closes the last word, which would otherwise be skipped.
std::string longestWord(const std::string& text) {
  std::string longest, word;
  for (const char c : text + ' ') {
    if (c == ' ' || c == '\n') {
      if (word.size() > longest.size()) longest = word;
      word.clear();
    } else {
      word += c;
    }
  }
  return longest;
}

struct CaptionSizes {
  float oneLine = 0.0f;  // the largest size on one line in the box
  float largest = 0.0f;  // that, or wrapped at the box's width (between words) in its share of the row
};

// Uses the label itself as the ruler. Text is restored and wrapping is off at the end, but the
// font size is left at the last fit, so the caller has to set it.
CaptionSizes largestCaptionSizes(vwLabel& label, const optMenu::RowCaption& caption) {
  const std::string text = label.string();
  label.setMaxLineWidth(0.0f);
  label.setString(longestWord(text));
  label.setMaxFontFit(engine::Size(caption.box.width, caption.rowHeight));
  const float wordFits = label.ttfConfig().fontSize;
  label.setString(text);
  label.setMaxFontFit(caption.box);
  const float oneLine = label.ttfConfig().fontSize;
  label.setMaxLineWidth(caption.box.width);
  label.setMaxFontFit(engine::Size(caption.box.width, kWrappedCaptionHeight * caption.rowHeight));
  // Capping at the longest word's size keeps wrapping between words. With 30 for the wrapped text,
  // 24 for the word and 18 on one line, the result is 18 and 24.
  const float wrapped = std::min(label.ttfConfig().fontSize, wordFits);
  label.setMaxLineWidth(0.0f);
  return {oneLine, std::max(oneLine, wrapped)};
}

}  // namespace

void optMenu::unifyRowCaptions(OptionPage& page) {
  // The left edges are saved first because measuring changes the widths, and the positions refer
  // to the centres.
  std::vector<float> leftEdges;
  for (const RowCaption& caption : page.captions)
    leftEdges.push_back(caption.label->position().x - caption.label->contentSize().width * 0.5f);
  // The size every caption reaches, wrapping where it must; no larger than
  // the largest one on one line (wrapping only catches up with the others).
  float size = 0.0f;
  float largestOneLine = 0.0f;
  for (const RowCaption& caption : page.captions) {
    const CaptionSizes sizes = largestCaptionSizes(*caption.label, caption);
    size = size == 0.0f ? sizes.largest : std::min(size, sizes.largest);
    largestOneLine = std::max(largestOneLine, sizes.oneLine);
  }
  // Captions with one-line and largest sizes 30/30 and 18/24 share 24. With 20/26 and 18/28 the
  // smallest reach is 26, but the cap brings it down to 20, as no caption needs to wrap for more
  // than that.
  size = std::min(size, largestOneLine);
  for (size_t i = 0; i < page.captions.size(); ++i) {
    const RowCaption& caption = page.captions[i];
    vwLabel& label = *caption.label;
    const float left = leftEdges[i];
    label.setFontSize(size);
    // One line where it fits, else wrapped at the box's width.
    label.setMaxLineWidth(0.0f);
    // The width is tested with wrapping off and the final size set; measured earlier it would
    // belong to another layout.
    if (label.contentSize().width > caption.box.width) label.setMaxLineWidth(caption.box.width);
    label.setPositionX(left + label.contentSize().width * 0.5f);
  }
}

// The position is the button's lower left corner. The button is not registered here: the calling
// view adds the record that touches and reset look up.
vwButton* optMenu::addRowButton(engine::Node* row, const char* normal, const char* selected, int32_t tag,
                                engine::Size size, engine::Vec2 at) {
  vwButton* button = vwButton::vkSCreate(this, normal, selected, selected);
  if (!button) return nullptr;
  button->setTag(tag);
  button->mSetSize(size);
  button->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
  button->setPosition(at);
  row->addChild(button);
  return button;
}
