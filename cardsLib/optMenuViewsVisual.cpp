// optMenu: the whole-page views: the card-design page (faces, backs and table
// colours as rows of tiles), the support page and the statistics holder.
#include "cardsLib/optMenu.h"

#include "vwlib/vkLib.h"
#include "vwlib/vwLabel.h"
#include "vwlib/vwLocalizedString.h"
#include "vwlib/vwUtil.h"

#include <tuple>
#include <utility>

namespace {

constexpr const char* kCaptionFont = "fonts/Lato-Regular.ttf";
constexpr engine::Color4B kSectionColor{87, 87, 87, 255};

// The share is fixed, so a page with fewer than three sections keeps each at a third of the height
// and leaves the rest of the page below them empty.
constexpr float kSectionShare = 0.333333f;
// Counted from the top: with three sections the last one gets no separator, with one or two each
// gets one.
constexpr int kSeparatedSections = 2;
constexpr int kTilesPerRow = 5;
constexpr float kTileWidth = 0.13f;       // of the page width
constexpr float kTileRowWidth = 0.98f;    // of the page width
constexpr float kCardTileHeight = 1.5f;   // of the tile width
constexpr float kCaptionTop = 0.88f;      // faces and backs
constexpr float kTableCaptionTop = 0.8f;  // table colours
constexpr int kBackTiles = 4;
constexpr int kLastFront = 4;
constexpr int kLastBack = 5;
// Tags run from kTableFirstTag to kTableLastTag inclusive, hence the + 1; one tag is one colour.
constexpr int kMaxTableColours = optMenu::kTableLastTag - optMenu::kTableFirstTag + 1;

constexpr const char* kCardOutline = "btn_card_outline.png";
constexpr const char* kTableImage = "btn_tablecolor_base.png";
constexpr const char* kTableOutline = "btn_tablecolor_autline.png";

// Sections are created as wide as the page, so a share of the section's width is also a share of
// the page's width.
float tileWidth(const engine::Node* section) { return kTileWidth * section->contentSize().width; }

}  // namespace

// Stacks the requested sections from the top of the page in the fixed order fronts, backs, tables,
// then lets one helper per section fill it. The current and default values are checked by those
// helpers, and only for sections that are shown, so a value for a hidden section may be anything.
bool optMenu::mnAddVisualToLeftMenuIndex(int page, bool showFronts, int32_t currentFront, bool showBacks,
                                         int32_t currentBack, bool showTables, const ColourList& colourList,
                                         int32_t currentTable, int32_t defaultTable) {
  // Each flag counts as 0 or 1; a request for no section at all is rejected below like an invalid
  // page.
  const int asked = int(showFronts) + int(showBacks) + int(showTables);
  if (!isValidPage(page) || asked == 0 || !varPages[static_cast<size_t>(page)].pageLayer) {
    logInvalidInput("mnAddVisualToLeftMenuIndex", __LINE__);
    return false;
  }
  engine::LayerColor* pageLayer = varPages[static_cast<size_t>(page)].pageLayer;
  const engine::Size pageSize = pageLayer->contentSize();
  const float sectionHeight = pageSize.height * kSectionShare;

  std::vector<engine::LayerColor*> sections;
  for (int i = 0; i < asked; ++i) {
    engine::LayerColor* section = engine::LayerColor::create(kSectionColor, pageSize.width, sectionHeight);
    if (!section) return false;
    section->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    // The y axis points up and the section is anchored at its bottom-left corner. On a page 900
    // high a section is 300 high, so section 0 sits at 600, section 1 at 300 and section 2 at 0.
    section->setPosition(0.0f, pageSize.height - static_cast<float>(i + 1) * sectionHeight);
    pageLayer->addChild(section);
    if (i < kSeparatedSections) addSeparator(section, pageSize.width);
    sections.push_back(section);
  }

  // The index moves on only when a flag is set, because && skips the call otherwise. With backs
  // hidden, the tables therefore take sections[1]. The order of these three lines is the order on
  // the page.
  size_t next = 0;
  if (showFronts && !addFaceTiles(sections[next++], currentFront)) return false;
  if (showBacks && !addBackTiles(sections[next++], currentBack)) return false;
  if (showTables && !addTableTiles(sections[next++], colourList, currentTable, defaultTable)) return false;
  return true;
}

// Places the caption so that its upper edge lies at the given share of the section height and
// returns the y of its centre, from which the callers work out the tile row. In a section 300 high
// with top 0.88 the edge is at 264; a box 63 high then has its centre at 232.5.
float optMenu::addSectionCaption(engine::Node* section, const char* key, float top) {
  const engine::Size size = section->contentSize();
  const float sectionHeight = size.height;
  vwLabel* caption =
      vwLabel::createWithTTF(vwLocalizedStringS(key, key), kCaptionFont, engine::TextHAlignment::Left,
                             engine::TextVAlignment::Center, engine::Size(0.5f * size.width, 0.21f * sectionHeight));
  // Without a label the edge itself is returned, so the tiles still get a usable row position.
  if (!caption) return top * sectionHeight;
  const engine::Size box = caption->contentSize();
  const float y = top * sectionHeight - box.height * 0.5f;
  caption->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  caption->setPosition(rowMargin() + box.width * 0.5f, y);
  section->addChild(caption);
  return y;
}

// Makes one tile in a row laid out for kTilesPerRow slots. The slot decides only the place; the
// tag decides what a press means, and the two may differ, as they do for table colours. Null means
// that the button could not be created and nothing was added.
vkOutLineButton* optMenu::addTile(engine::Node* section, const char* image, const char* outline, int32_t tag,
                                  engine::Size size, int slot, float y) {
  vkOutLineButton* tile = vkOutLineButton::vkSCreate(this, image, image, image, outline);
  if (!tile) return nullptr;
  const float width = section->contentSize().width;
  const float b = tileWidth(section);
  // The row width left over by five tiles is shared out as five gaps. For a width of 1000, b is
  // 130 and gap is (980 - 650) / 5 = 66, so slot 0 starts at 65, slot 1 at 261 and slot 4 at 849,
  // ending at 979.
  const float gap = (kTileRowWidth * width - kTilesPerRow * b) / kTilesPerRow;
  tile->setTag(tag);
  tile->mSetSize(size);
  tile->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
  tile->setPosition(0.5f * b + static_cast<float>(slot) * (b + gap), y);
  section->addChild(tile);
  return tile;
}

// Front numbers start at 1. Numbers 3 and 4 are accepted although the row has tiles only for 1 and
// 2; they simply leave no tile selected.
bool optMenu::addFaceTiles(engine::Node* section, int32_t currentFront) {
  if (currentFront < 1 || currentFront > kLastFront) {
    logInvalidInput("mnAddVisualToLeftMenuIndex", __LINE__);
    return false;
  }
  const float sectionHeight = section->contentSize().height;
  // Tiles are anchored at the bottom, so this is their lower edge: half the distance between the
  // caption's centre and the section's top. With the centre at 232.5 in a section 300 high it is
  // 33.75.
  const float y = (sectionHeight - addSectionCaption(section, "optFRENTE", kCaptionTop)) * 0.5f;
  const float b = tileWidth(section);
  const engine::Size size(b, kCardTileHeight * b);
  vkOutLineButton* classic = addTile(section, "btn_card_frontclassic.png", kCardOutline, kFaceClassicTag, size, 0, y);
  vkOutLineButton* fresh = addTile(section, "btn_card_frontnew.png", kCardOutline, kFaceNewTag, size, 1, y);
  // A tile that could not be made is left out, so the list holds no null pointers and the section
  // still counts as built.
  for (vkOutLineButton* tile : {classic, fresh}) {
    if (tile) varFrontButtons.push_back(tile);
  }
  vkOutLineButton* current = currentFront == 1 ? classic : currentFront == 2 ? fresh : nullptr;
  if (current) {
    current->mSetSelected(true);
    // The selected tile is remembered as well as marked, so the two must be changed together.
    varSelectedFront = current;
  }
  return true;
}

// Builds the row like addFaceTiles, but from numbered images. Design 5 is valid yet has no tile
// here, so it leaves the row without a selection.
bool optMenu::addBackTiles(engine::Node* section, int32_t currentBack) {
  if (currentBack < 1 || currentBack > kLastBack) {
    logInvalidInput("mnAddVisualToLeftMenuIndex", __LINE__);
    return false;
  }
  const float sectionHeight = section->contentSize().height;
  const float y = (sectionHeight - addSectionCaption(section, "optVERSO", kCaptionTop)) * 0.5f;
  const float b = tileWidth(section);
  const engine::Size size(b, kCardTileHeight * b);
  // Image names and designs count from 1, tags and slots from 0: k = 2 uses btn_card_back3.png,
  // tag kBackFirstTag + 2 and slot 2, and is selected when currentBack is 3.
  for (int k = 0; k < kBackTiles; ++k) {
    const std::string image = vwUtil::vkuFormat("btn_card_back%d.png", k + 1);
    vkOutLineButton* tile = addTile(section, image.c_str(), kCardOutline, kBackFirstTag + k, size, k, y);
    if (!tile) continue;
    varBackButtons.push_back(tile);
    if (k == currentBack - 1) {
      tile->mSetSelected(true);
      varSelectedBack = tile;
    }
  }
  return true;
}

// Lays out one square tile per colour. A currentTable outside the list is not an error; it just
// matches no tile. In contrast to the card rows, a tile that cannot be created ends the call with
// false.
bool optMenu::addTableTiles(engine::Node* section, const ColourList& colours, int32_t currentTable,
                            int32_t defaultTable) {
  // An empty list is rejected by the check below, since no default index can be smaller than 0 and
  // at least 0 at once.
  const int count = static_cast<int>(colours.size());
  // Tags past the last table tag would reach other commands.
  if (defaultTable < 0 || defaultTable >= count || count > kMaxTableColours) {
    logInvalidInput("mnAddVisualToLeftMenuIndex", __LINE__);
    return false;
  }
  const float sectionHeight = section->contentSize().height;
  const float y = (sectionHeight - addSectionCaption(section, "optMESA", kTableCaptionTop)) * 0.5f;
  const float b = tileWidth(section);
  for (int i = 0; i < count; ++i) {
    // The default colour is shown first: it and the first colour swap places.
    int slot = i;
    if (defaultTable != 0 && i == defaultTable) slot = 0;
    if (defaultTable != 0 && i == 0) slot = defaultTable;
    // The tag follows the colour's index, not its slot, so tag minus kTableFirstTag still finds
    // the colour in the list after the swap.
    vkOutLineButton* tile =
        addTile(section, kTableImage, kTableOutline, kTableFirstTag + i, engine::Size(b, b), slot, y);
    if (!tile) return false;
    // The tiles share one image; the tint is what tells them apart.
    tile->setColor(colours[static_cast<size_t>(i)].second);
    varTableButtons.push_back(tile);
    if (i == currentTable) {
      tile->mSetSelected(true);
      varSelectedTable = tile;
    }
  }
  // Stored only once the whole row exists, so a failed call keeps the earlier default.
  varDefaultTable = defaultTable;
  return true;
}

// --- support and statistics ---------------------------------------------------------------

bool optMenu::mnAddHelpComponentsToLeftMenuIndex(int page) {
  if (!isValidPage(page) || !varPages[static_cast<size_t>(page)].pageLayer) {
    logInvalidInput("mnAddHelpComponentsToLeftMenuIndex", __LINE__);
    return false;
  }
  engine::LayerColor* layer = varPages[static_cast<size_t>(page)].pageLayer;
  const engine::Size size = layer->contentSize();
  const float w = size.width, h = size.height;

  // The caption is optional: if the label cannot be created, the buttons are still added at their
  // usual places.
  if (vwLabel* caption = vwLabel::createWithTTF(vwLocalizedStringS("optSUPORTE", "optSUPORTE"), kCaptionFont,
                                                engine::TextHAlignment::Left, engine::TextVAlignment::Center,
                                                engine::Size(0.9f * w, 0.3f * h))) {
    caption->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    caption->setPosition(0.5f * w, 0.88f * h);
    layer->addChild(caption);
  }

  // Both sides come from the page width, which keeps the buttons at 4 to 1 whatever the page
  // height: a width of 1000 gives 800 by 200.
  const engine::Size buttonSize(0.8f * w, 0.2f * w);
  vwButton* website = vwButton::vkSCreate(this, "btn_support_website.png", nullptr, nullptr);
  vwButton* email = vwButton::vkSCreate(this, "btn_support_email.png", nullptr, nullptr);
  // Checked before either button is added, so the page never ends up with only one of them.
  if (!website || !email) return false;
  const float websiteY = 0.65f * h;
  // The positions are centres. On a page 500 wide and 1000 high the buttons are 100 high, so the
  // centres are 650 and 650 - 100 - 80 = 470, with 80 free between them.
  for (auto [button, tag, y] : {std::tuple{website, kSupportWebsiteTag, websiteY},
                                std::tuple{email, kSupportEmailTag, websiteY - buttonSize.height - 0.08f * h}}) {
    button->setTag(tag);
    button->mSetSize(buttonSize);
    button->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    button->setPosition(0.5f * w, y);
    layer->addChild(button);
  }
  return true;
}

// Puts the caller's node on the page and the statistics button beneath it. The node should be
// built to the size from mnGetStatsMenuViewSize, which matches the space left here.
bool optMenu::mnAddStatisticsToLeftMenuIndex(int page, engine::Node* node) {
  if (!isValidPage(page) || !node || !varPages[static_cast<size_t>(page)].pageLayer) {
    logInvalidInput("mnAddStatisticsToLeftMenuIndex", __LINE__);
    return false;
  }
  engine::LayerColor* layer = varPages[static_cast<size_t>(page)].pageLayer;
  const engine::Size size = layer->contentSize();
  node->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
  // The lowest quarter of the page stays free for the button.
  node->setPosition(0.0f, 0.25f * size.height);
  layer->addChild(node);

  vwButton* button = vwButton::vkSCreate(this, "button_statistics.png", "button_statistics_pressed.png", nullptr);
  if (!button) return false;
  button->setTag(kStatisticsTag);
  // The height is derived from the button's width, not from the page height, so its shape is
  // constant: a page 1000 wide gives 500 by 89.3.
  button->mSetSize(engine::Size(0.5f * size.width, 0.5f * size.width * 0.1786f));
  button->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
  button->setPosition(0.7f * size.width, 0.03f * size.height);
  layer->addChild(button);
  return true;
}

engine::Size optMenu::mnGetStatsMenuViewSize(int page) const {
  if (!isValidPage(page)) return {};
  return {varContentRect.size.width, varContentRect.size.height * 0.75f};
}
