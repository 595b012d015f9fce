// The table as `pyramid --layout-dump FILE` describes it, parsed for a test:
// cards by id, toolbar buttons by name, open menus with their buttons, the
// game's counters. read() gives none while the file is missing or not whole.
//
//   const std::optional<e2e::TableLayout> table = e2e::TableLayout::read(path);
//   if (table && table->game("stock") == 22) ...
#pragma once

#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace e2e {

// Turns the text of a layout dump into one value that tests can query. read() loads the file and
// hands its text to parse(), which takes each line by its first word, fills the matching part of
// the table and accepts the result only if the end line and the full, ordered deck are there.
// Lines of a kind it does not know are skipped but stay in the raw text. The lookups then work on
// the filled table, and some return pointers into it, so the table must outlive them.
struct WindowRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  [[nodiscard]] int centreX() const { return x + width / 2; }
  [[nodiscard]] int centreY() const { return y + height / 2; }
  // The right and bottom edges are outside: x 10 with width 5 holds 10 to 14, not 15.
  [[nodiscard]] bool contains(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }
  [[nodiscard]] bool empty() const { return width <= 0 || height <= 0; }
  bool operator==(const WindowRect&) const = default;
};

struct TableCard {
  int id = -1;
  int value = 0;
  int suit = 0;
  std::string place;  // pyramid waste1 waste2 removed stock undealt
  long index = 0;
  bool faceUp = false;
  bool free = false;
  // Set only when a card line carries all four numbers, so test it before using it, as a card in
  // play may have none.
  std::optional<WindowRect> rect;  // none while hidden

  // Where the card is in the game, not how it is drawn.
  [[nodiscard]] std::string where() const { return place + " " + std::to_string(index); }
};

struct MenuButton {
  int tag = 0;
  WindowRect rect;
  bool selected = false;
  std::string caption;
};

struct OpenMenu {
  std::string kind;  // options dialog victory loss tutorial menu
  WindowRect rect;
  std::vector<MenuButton> buttons;

  // The pointer goes into this menu's own list: copying a menu out of a temporary table first
  // keeps it valid.
  [[nodiscard]] const MenuButton* button(int tag) const {
    for (const MenuButton& b : buttons) {
      if (b.tag == tag) return &b;
    }
    return nullptr;
  }
};

struct TableLayout {
  int windowWidth = 0;
  int windowHeight = 0;
  bool running = false;
  std::map<std::string, long> counters;  // from the "game" line
  std::map<std::string, WindowRect> areas;
  std::vector<TableCard> cards;  // by id
  std::vector<std::pair<int, int>> hints;
  std::optional<std::pair<std::string, WindowRect>> focus;  // stock waste1 waste2 or a pyramid position
  std::map<std::string, WindowRect> buttons;
  std::optional<std::pair<int, int>> outside;
  std::vector<OpenMenu> menus;
  std::map<std::string, std::string> texts;
  // Lets a test look for lines that have no field of their own, such as "solver lost".
  std::string text;  // the whole file

  // A counter that was not in the dump gives -1, which tells it from a real 0. A test for "less
  // than" also accepts that -1.
  [[nodiscard]] long game(const std::string& name) const {
    const auto found = counters.find(name);
    return found == counters.end() ? -1 : found->second;
  }
  [[nodiscard]] const OpenMenu* menu(const std::string& kind) const {
    for (const OpenMenu& m : menus) {
      if (m.kind == kind) return &m;
    }
    return nullptr;
  }
  [[nodiscard]] std::vector<const TableCard*> cardsIn(const std::string& place) const {
    std::vector<const TableCard*> found;
    for (const TableCard& card : cards) {
      if (card.place == place) found.push_back(&card);
    }
    return found;
  }
  // Every card's place in the game, one string: equal for equal tables.
  [[nodiscard]] std::string places() const {
    // Uses only place and index, in id order, so a table built from a save file with just those
    // fields compares equal to one read from the window. Two cards could give "pyramid 0;stock
    // 3;".
    std::string all;
    for (const TableCard& card : cards) all += card.where() + ";";
    return all;
  }

  static std::optional<TableLayout> read(const std::string& path) {
    std::ifstream file(path);
    if (!file) return std::nullopt;
    std::stringstream whole;
    whole << file.rdbuf();
    return parse(whole.str());
  }

  static std::optional<TableLayout> parse(const std::string& text) {
    TableLayout table;
    table.text = text;
    std::istringstream lines(text);
    std::string line;
    bool ended = false;
    while (std::getline(lines, line)) {
      // Each line gets its own stream, so a failed read on a short line cannot stop the lines
      // after it from being read.
      std::istringstream words(line);
      std::string kind;
      words >> kind;
      if (kind == "end") {
        ended = true;
      } else if (kind == "window") {
        words >> table.windowWidth >> table.windowHeight;
      } else if (kind == "running") {
        std::string yes;
        words >> yes;
        table.running = yes == "yes";
      } else if (kind == "game") {
        std::string name;
        long value = 0;
        while (words >> name >> value) {
          table.counters[name] = value;
          if (name == "turns") words >> name;  // "turns T of M"
        }
      } else if (kind == "area") {
        std::string name;
        WindowRect rect;
        words >> name >> rect.x >> rect.y >> rect.width >> rect.height;
        table.areas[name] = rect;
      } else if (kind == "card") {
        TableCard card;
        std::string face, free;
        words >> card.id >> card.value >> card.suit >> card.place >> card.index >> face >> free;
        card.faceUp = face == "up";
        card.free = free == "free";
        WindowRect rect;
        // The rectangle is kept only if all four reads succeed; a line that ends after the free
        // word leaves the card without one.
        if (words >> rect.x >> rect.y >> rect.width >> rect.height) card.rect = rect;
        table.cards.push_back(card);
      } else if (kind == "focus") {
        std::string place;
        WindowRect rect;
        words >> place >> rect.x >> rect.y >> rect.width >> rect.height;
        table.focus = std::pair{place, rect};
      } else if (kind == "hint") {
        std::pair<int, int> pair;
        words >> pair.first >> pair.second;
        table.hints.push_back(pair);
      } else if (kind == "button") {
        std::string name;
        WindowRect rect;
        words >> name >> rect.x >> rect.y >> rect.width >> rect.height;
        table.buttons[name] = rect;
      } else if (kind == "outside") {
        std::pair<int, int> point;
        words >> point.first >> point.second;
        table.outside = point;
      } else if (kind == "menu") {
        OpenMenu menu;
        words >> menu.kind >> menu.rect.x >> menu.rect.y >> menu.rect.width >> menu.rect.height;
        // Added before its buttons are known: the menubutton lines that follow go to the last menu
        // in the list, so their order in the dump matters.
        table.menus.push_back(menu);
      } else if (kind == "menubutton" && !table.menus.empty()) {
        MenuButton button;
        std::string selected;
        words >> button.tag >> button.rect.x >> button.rect.y >> button.rect.width >> button.rect.height >> selected;
        button.selected = selected == "yes";
        // Takes the rest of the line, since a caption may hold spaces; reading a single word would
        // cut it short.
        std::getline(words >> std::ws, button.caption);
        table.menus.back().buttons.push_back(button);
      } else if (kind == "text") {
        std::string name, rest;
        words >> name;
        std::getline(words >> std::ws, rest);
        table.texts[name] = rest;
      }
    }
    // A dump caught half written lacks the end line or some cards and gives none, so a caller can
    // simply read again.
    if (!ended || table.cards.size() != 52) return std::nullopt;
    for (size_t k = 0; k < table.cards.size(); ++k) {
      // Ids must run 0 to 51 in file order. This lets other code use a card's id as its position
      // in the list, as pairToPlay does with hints, and keeps places() comparable between tables.
      if (table.cards[k].id != static_cast<int>(k)) return std::nullopt;
    }
    return table;
  }
};

}  // namespace e2e
