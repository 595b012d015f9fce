#include "tools/bake/Icon.h"

#include "tools/bake/Canvas.h"
#include "tools/bake/Shapes.h"
#include "tools/bake/Text.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace bake {
namespace {

struct IconCard {
  int row;  // 0 the apex
  int column;
  int suit;
  const char* rank;
};

// Apex first; the front row is drawn last, as on the table.
constexpr IconCard kCards[] = {
    {0, 0, Hearts, "A"}, {1, 0, Spades, "K"}, {1, 1, Diamonds, "Q"},
    {2, 0, Clubs, "9"},  {2, 1, Hearts, "4"}, {2, 2, Spades, "J"},
};
constexpr int kRows = 3;

Rgba inkOf(int suit) { return suit == Hearts || suit == Diamonds ? hex(0xd7263d) : hex(0x1b1d22); }

// The felt tile; its edge line stays inside the image, so the corners are clear.
void drawTable(cairo_t* cr, double s) {
  const double r = 0.18 * s;
  const double edge = std::max(1.0, 0.02 * s);
  const double inset = 0.02 * s + edge / 2;
  roundedRect(cr, inset, inset, s - 2 * inset, s - 2 * inset, r);
  radialGradient(cr, 0.5 * s, 0.42 * s, 0.7 * s, hex(0x43c24a), hex(0x1d7f27));
  cairo_fill(cr);
  strokeRounded(cr, inset, inset, s - 2 * inset, s - 2 * inset, r, edge, hex(0x145c1c));
}

// A face-up card: paper, edge and suit; the rank too once there are pixels
// enough to read it. Only the band above the next row shows on a covered
// card, so its marks sit there; the front row shows its suit large.
void drawCard(cairo_t* cr, const IconCard& card, bool covered, double x, double y, double w, double h,
              double band, double s) {
  const double radius = 0.12 * w;
  if (s >= 32) fillRounded(cr, x + 0.03 * w, y + 0.04 * w, w, h, radius, hex(0x000000, 0.25));
  fillRounded(cr, x, y, w, h, radius, hex(0xfbfcfe));
  // Small icons part the cards by a line of felt: a grey edge would blur them into one.
  if (s >= 32)
    strokeRounded(cr, x, y, w, h, radius, std::max(0.75, 0.035 * w), hex(0x7d8794));
  else
    strokeRounded(cr, x, y, w, h, radius, 1.0, hex(0x1d7f27));
  const Rgba ink = inkOf(card.suit);
  const bool rankShown = s >= 48;
  if (rankShown) {
    TextStyle style;
    style.face = Face::LatoBlack;
    style.color = ink;
    style.align = Align::Left;
    drawLabel(cr, card.rank, style, x + 0.1 * w, y + 0.1 * band, 0.45 * w, 0.7 * band);
  }
  if (covered) {
    const double cx = rankShown ? x + 0.72 * w : x + 0.5 * w;
    drawSuit(cr, card.suit, cx, y + 0.47 * band, rankShown ? 0.36 * w : 0.5 * w, ink);
  } else {
    drawSuit(cr, card.suit, x + 0.5 * w, rankShown ? y + 0.63 * h : y + 0.5 * h, rankShown ? 0.52 * w : 0.62 * w,
             ink);
  }
}

void drawIcon(cairo_t* cr, double s) {
  drawTable(cr, s);
  // Each row covers the lower part of the row above, as in the game's pyramid.
  const double w = 0.28 * s;
  const double h = 1.3 * w;
  const double gap = 0.025 * s;
  const double rowStep = 0.5 * h;
  const double top = 0.5 * s - 0.5 * (rowStep * (kRows - 1) + h);
  for (const IconCard& card : kCards) {
    const double rowWidth = (card.row + 1) * w + card.row * gap;
    const double x = 0.5 * s - 0.5 * rowWidth + card.column * (w + gap);
    drawCard(cr, card, card.row < kRows - 1, x, top + card.row * rowStep, w, h, rowStep, s);
  }
}

}  // namespace

std::string iconPath(int size) {
  const std::string side = std::to_string(size);
  return "icons/hicolor/" + side + "x" + side + "/apps/pyramid.png";
}

bool writeIcon(const std::string& dir, int size, std::string& error) {
  const std::filesystem::path file = std::filesystem::path(dir) / iconPath(size);
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  if (ec) {
    error = "cannot create " + file.parent_path().string() + ": " + ec.message();
    return false;
  }
  Image image(size, size);
  {
    Pen pen(image);
    drawIcon(pen, double(size));
  }
  if (!image.writePng(file.string())) {
    error = "cannot write " + file.string();
    return false;
  }
  return true;
}

}  // namespace bake
