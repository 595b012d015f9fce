/*
 * Reads the baked sheets back from disk and draws pictures of them for a person to look over. A
 * sheet is loaded as a list of frames plus one texture; the drawing functions look frames up by
 * name and copy them onto a canvas, which is then saved as PNG. Card designs are shown as dealt
 * tables, as a full grid and as close-ups, while the sheets that are not cards are listed frame by
 * frame. The first failure ends the run with a message in error, but many single frames are simply
 * left out when absent.
 */
#include "tools/bake/Review.h"

#include "tools/bake/Canvas.h"
#include "tools/bake/ResourceTable.h"
#include "tools/bake/Text.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

namespace fs = std::filesystem;

namespace bake {

namespace {

// A rectangle in pixels of the sheet's texture, measured from its top left corner.
struct Frame {
  std::string name;
  int x, y, w, h;
};

struct LoadedSheet {
  std::vector<Frame> frames;
  Image texture{1, 1};
  // Returns a pointer into frames, good only while the sheet lives and the vector is not changed.
  // Of two frames with the same name the first wins, and null means there is none.
  [[nodiscard]] const Frame* find(const std::string& name) const {
    for (const Frame& f : frames)
      if (f.name == name) return &f;
    return nullptr;
  }
};

std::optional<LoadedSheet> loadSheet(const std::string& dir, const std::string& plist) {
  pugi::xml_document doc;
  if (!doc.load_file((dir + "/" + plist).c_str())) return std::nullopt;
  const pugi::xml_node root = doc.child("plist").child("dict");
  LoadedSheet sheet;
  std::string texture;
  for (pugi::xml_node key = root.child("key"); key; key = key.next_sibling("key")) {
    // A plist dict is a flat run of key, value, key, value, so a key's value is its next sibling.
    // This relies on pugixml's default parsing, which drops comments and the white space between
    // elements.
    const pugi::xml_node value = key.next_sibling();
    if (std::string(key.text().get()) == "frames") {
      for (pugi::xml_node fk = value.child("key"); fk; fk = fk.next_sibling("key")) {
        // A field that the plist leaves out stays 0, so a frame without a size is kept but draws
        // nothing.
        Frame f{fk.text().get(), 0, 0, 0, 0};
        const pugi::xml_node fd = fk.next_sibling("dict");
        for (pugi::xml_node k = fd.child("key"); k; k = k.next_sibling("key")) {
          const std::string n = k.text().get();
          const int v = k.next_sibling().text().as_int();
          if (n == "x") f.x = v;
          if (n == "y") f.y = v;
          if (n == "width") f.w = v;
          if (n == "height") f.h = v;
        }
        sheet.frames.push_back(f);
      }
    } else if (std::string(key.text().get()) == "metadata") {
      for (pugi::xml_node k = value.child("key"); k; k = k.next_sibling("key"))
        if (std::string(k.text().get()) == "texture") texture = k.next_sibling().text().get();
    }
  }
  auto img = Image::readPng(dir + "/" + texture);
  if (!img) return std::nullopt;
  sheet.texture = std::move(*img);
  return sheet;
}

void blit(cairo_t* cr, const LoadedSheet& sheet, const Frame& f, double x, double y, double scale = 1.0) {
  // The move comes before the scale, so x and y are canvas pixels and only the frame is scaled.
  // Shifting the texture by -f.x, -f.y puts the frame's corner at the origin: a frame at (100, 40)
  // drawn to (10, 20) has that texture pixel land on (10, 20). The clip keeps neighbouring frames
  // out, and the restore lifts it again for the next call.
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, scale, scale);
  cairo_rectangle(cr, 0, 0, f.w, f.h);
  cairo_clip(cr);
  cairo_set_source_surface(cr, sheet.texture.surface(), -f.x, -f.y);
  cairo_paint(cr);
  cairo_restore(cr);
}

void paintTable(cairo_t* cr, const std::string& resDir, double w, double h) {
  setColor(cr, hex(0x3bc03d));
  cairo_paint(cr);
  if (auto bg = Image::readPng(resDir + "/pyramid_background.png")) {
    cairo_save(cr);
    // The picture's width becomes 110% of the longer side: on a canvas of 1000 by 1600 a picture
    // 1024 wide is scaled by 1760 / 1024, about 1.72. Multiplying lets the green show through it,
    // and without the picture the plain green stays.
    const double s = std::max(w, h) * 1.1 / bg->width();
    cairo_translate(cr, w / 2, h / 2);
    cairo_scale(cr, s, s);
    cairo_translate(cr, -bg->width() / 2.0, -bg->height() / 2.0);
    cairo_set_source_surface(cr, bg->surface(), 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
    cairo_paint(cr);
    cairo_restore(cr);
  }
}

// The portrait table: "p_" cards, rows half a card apart, the piles under the base row.
bool portraitTable(const std::string& resDir, const std::string& outDir, const std::string& stem, int tier,
                   const LoadedSheet& sheet, const LoadedSheet& bases, std::string& error) {
  const Frame* sample = sheet.find("p_s1.png");
  if (!sample) {
    error = stem + " has no p_s1.png";
    return false;
  }
  const double W = sample->w, H = sample->h;
  // Seven cards fill 90% of the width, and the rest is split into eight equal parts: six gaps and
  // the two sides. With cards 90 wide the screen is 700 and the gap 70 * 0.125 = 8.75.
  const double screenW = W * 7 / 0.9, gap = (screenW - 7 * W) * 0.125, step = 0.5 * H;
  const double screenH = screenW * 16 / 9;
  Image img{int(screenW), int(screenH)};
  Pen pen(img);
  paintTable(pen, resDir, screenW, screenH);
  const char suits[] = {'s', 'h', 'c', 'd'};
  const char* ranks[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "j", "q", "k"};
  int k = 0;
  const double top = 0.14 * screenH;
  double baseY = 0, baseX[7] = {};
  for (int row = 0; row < 7; ++row)
    for (int i = 0; i <= row; ++i, ++k) {
      // A fixed deal without repeats, since 19 and 52 share no factor and k stays below 28. For k
      // = 1 the id is 24, which is suit 1 and rank 11, so "p_hq.png".
      const int id = (k * 19 + 5) % 52;
      const std::string name = std::string("p_") + suits[id / 13] + ranks[id % 13] + ".png";
      const double x = (screenW - (W * (row + 1) + gap * row)) / 2 + i * (W + gap);
      const double y = top + row * step;
      if (const Frame* f = sheet.find(name)) blit(pen, sheet, *f, x, y);
      // The piles below line up with the columns of the base row, so its positions are kept.
      if (row == 6) {
        baseX[i] = x;
        baseY = y;
      }
    }
  const double pileY = baseY + H + 0.04 * screenH;
  if (const Frame* back = bases.find("p_back_3.png"))
    for (int i = 0; i < 6; ++i) blit(pen, bases, *back, baseX[6] - i * (baseX[6] - baseX[5]) / 23, pileY);
  if (const Frame* f = sheet.find("p_d9.png")) blit(pen, sheet, *f, baseX[4], pileY);
  if (const Frame* f = sheet.find("p_hq.png")) blit(pen, sheet, *f, baseX[3], pileY);
  // Painted after the card at the same place, so that the overlay lies on top of it.
  if (const Frame* f = bases.find("p_selecionado.png")) blit(pen, bases, *f, baseX[3], pileY);
  const std::string out = outDir + "/cards_" + stem.substr(5) + "_" + std::to_string(tier) + "_portrait.png";
  if (!img.writePng(out)) {
    error = "cannot write " + out;
    return false;
  }
  return true;
}

// One design at one tier: a dealt pyramid with its piles, then every card.
bool designSheet(const std::string& resDir, const std::string& outDir, const std::string& stem, int tier,
                 std::string& error) {
  const std::string faces = stem + std::to_string(tier) + ".plist";
  auto sheet = loadSheet(resDir, faces);
  auto bases = loadSheet(resDir, "cardsBases" + std::to_string(tier) + ".plist");
  if (!sheet || !bases) {
    error = "cannot read " + faces + " or its card bases";
    return false;
  }
  const Frame* sample = sheet->find("s1.png");
  const Frame* psample = sheet->find("p_s1.png");
  if (!sample || !psample) {
    error = faces + " has no s1.png";
    return false;
  }
  const int W = sample->w, H = sample->h, PH = psample->h;
  const double gap = 0.175 * W, step = 0.6 * H;
  const double pyramidW = 7 * W + 6 * gap;
  // The canvas is stacked from the top: the table, four landscape rows, four portrait rows and one
  // row of portrait bases. The three margins added to its height are one above the grid, a half
  // after each group of four rows, and one at the bottom. Changing the row advances further down
  // means changing this sum too, or the last rows are cut off.
  const double margin = W * 0.6;
  const double tableW = pyramidW + 2 * W + 3 * margin, tableH = 6 * step + H + 2 * margin;
  const double gridW = 13 * (W + 6) + 2 * margin;
  const double canvasW = std::max(tableW, gridW);
  const double canvasH = tableH + 4 * (H + 6) + 4 * (PH + 6) + (PH + 6) + 3 * margin;
  Image img{int(canvasW), int(canvasH)};
  Pen pen(img);
  paintTable(pen, resDir, canvasW, canvasH);
  const char suits[] = {'s', 'h', 'c', 'd'};
  const char* ranks[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "j", "q", "k"};
  // A fixed deal so every review shows the same table.
  int k = 0;
  for (int row = 0; row < 7; ++row)
    for (int i = 0; i <= row; ++i, ++k) {
      // As 23 and 52 share no factor, the 28 cards all differ. For k = 0 the id is 7, giving
      // "s8.png"; for k = 1 it is 30, giving "c5.png".
      const int id = (k * 23 + 7) % 52;
      const std::string name = std::string(1, suits[id / 13]) + ranks[id % 13] + ".png";
      const double x = margin + (pyramidW - (W * (row + 1) + gap * row)) / 2 + i * (W + gap);
      const double y = margin + row * step;
      // The empty slot goes under every card, so a face absent from the sheet shows up as a hole
      // in the pyramid.
      const Frame* slot = bases->find("empty.png");
      if (slot) blit(pen, *bases, *slot, x, y);
      if (const Frame* f = sheet->find(name)) blit(pen, *sheet, *f, x, y);
    }
  const double colX = margin * 2 + pyramidW;
  const double baseY = margin + 6 * step;
  if (const Frame* back = bases->find("back_1.png"))
    for (int i = 0; i < 6; ++i) blit(pen, *bases, *back, colX, baseY - i * (0.1 * H + step / 23));
  if (const Frame* f = sheet->find("hk.png")) blit(pen, *sheet, *f, colX, baseY - H - 0.03 * tableH);
  if (const Frame* f = sheet->find("dq.png")) blit(pen, *sheet, *f, colX, baseY - 2 * H - 0.06 * tableH);
  if (const Frame* f = sheet->find("c10.png"))
    blit(pen, *sheet, *f, colX + W + margin * 0.5, baseY - H - 0.03 * tableH);
  // The two overlays come after the cards they mark: this one covers the queen exactly, while the
  // tip below sits over the king, moved up and left by 5% of a card.
  if (const Frame* sel = bases->find("selecionado.png")) blit(pen, *bases, *sel, colX, baseY - 2 * H - 0.06 * tableH);
  if (const Frame* tip = bases->find("tip.png"))
    blit(pen, *bases, *tip, colX - 0.05 * W, baseY - H - 0.03 * tableH - 0.05 * H);
  if (const Frame* reload = bases->find("empty_deck_reload.png"))
    blit(pen, *bases, *reload, colX + W + margin * 0.5, baseY);
  double y = tableH + margin;
  for (int prefix = 0; prefix < 2; ++prefix) {
    for (int s = 0; s < 4; ++s) {
      double x = margin;
      for (int r = 0; r < 13; ++r) {
        const std::string name = std::string(prefix ? "p_" : "") + suits[s] + ranks[r] + ".png";
        if (const Frame* f = sheet->find(name)) {
          blit(pen, *sheet, *f, x, y);
          // The step is taken only for a face that was found, so an absent one makes its row
          // shorter instead of leaving a gap.
          x += f->w + 6;
        }
      }
      y += (prefix ? PH : H) + 6;
    }
    y += margin / 2;
  }
  double x = margin;
  for (int d = 1; d <= 5; ++d)
    if (const Frame* f = bases->find("p_back_" + std::to_string(d) + ".png")) {
      blit(pen, *bases, *f, x, y);
      x += f->w + 6;
    }
  for (const char* n : {"p_empty.png", "p_empty_deck.png", "p_empty_deck_reload.png", "p_empty_ace.png",
                        "p_empty_temp.png", "p_empty_deck_btn.png"})
    if (const Frame* f = bases->find(n)) {
      blit(pen, *bases, *f, x, y);
      x += f->w + 6;
    }
  const std::string out = outDir + "/cards_" + stem.substr(5) + "_" + std::to_string(tier) + ".png";
  if (!img.writePng(out)) {
    error = "cannot write " + out;
    return false;
  }
  return portraitTable(resDir, outDir, stem, tier, *sheet, *bases, error);
}

// Every frame of a sheet on a grey checker, with its name, scaled to fit 2048 wide.
bool framesSheet(const std::string& resDir, const std::string& outDir, const std::string& plist, std::string& error) {
  auto sheet = loadSheet(resDir, plist);
  if (!sheet) {
    error = "cannot read " + plist;
    return false;
  }
  // Sheets are only ever shrunk: a texture 4096 wide gets 0.5 and one of 1024 stays at 1. The
  // inner max prevents a division by zero.
  const double scale = std::min(1.0, 2048.0 / std::max(1, sheet->texture.width()));
  const double labelH = 18;
  const double pad = 10, maxW = 2048;
  double x = pad, y = pad, rowH = 0;
  struct Place {
    const Frame* f;
    double x, y;
  };
  std::vector<Place> places;
  std::vector<const Frame*> order;
  for (const Frame& f : sheet->frames) order.push_back(&f);
  for (const Frame* f : order) {
    // Narrow frames still take 90 pixels, so that there is room for the name below them.
    const double fw = std::max(f->w * scale, 90.0), fh = f->h * scale + labelH;
    if (x + fw + pad > maxW) {
      x = pad;
      y += rowH + pad;
      rowH = 0;
    }
    // Places are worked out before anything is drawn, because the image's height is known only
    // once the last row has been filled.
    places.push_back({f, x, y});
    x += fw + pad;
    rowH = std::max(rowH, fh);
  }
  Image img(int(maxW), int(y + rowH + pad));
  Pen pen(img);
  for (int cy = 0; cy < img.height(); cy += 16)
    for (int cx = 0; cx < img.width(); cx += 16) {
      cairo_rectangle(pen, cx, cy, 16, 16);
      // Both coordinates are multiples of 16, so the sum over 16 is the square's column plus its
      // row, and its parity alternates the two greys.
      setColor(pen, ((cx + cy) / 16) % 2 ? hex(0x6a6a6a) : hex(0x5a5a5a));
      cairo_fill(pen);
    }
  TextStyle ts;
  ts.face = Face::LatoRegular;
  ts.color = hex(0xffffff);
  ts.align = Align::Left;
  ts.maxPx = 13;
  for (const Place& p : places) {
    blit(pen, *sheet, *p.f, p.x, p.y, scale);
    drawLabel(pen, p.f->name, ts, p.x, p.y + p.f->h * scale + 2, std::max(p.f->w * scale, 90.0), labelH - 4);
  }
  const std::string out = outDir + "/sheet_" + fs::path(plist).stem().string() + ".png";
  if (!img.writePng(out)) {
    error = "cannot write " + out;
    return false;
  }
  return true;
}

// Court cards and a few others of every design at the largest tier, side by side.
bool closeups(const std::string& resDir, const std::string& outDir, std::string& error) {
  const char* names[] = {"sk.png",   "hq.png",   "cj.png",   "d10.png", "s1.png",
                         "p_hk.png", "p_sq.png", "p_dj.png", "p_c7.png"};
  std::vector<LoadedSheet> sheets;
  for (const FaceDesign& d : kFaceDesigns) {
    auto s = loadSheet(resDir, std::string(d.stem) + "4096.plist");
    if (!s) {
      error = "cannot read the 4096 face sheets";
      return false;
    }
    sheets.push_back(std::move(*s));
  }
  const Frame* probe = sheets[0].find("p_hk.png");
  const double cell = probe->w + 16, rowH = probe->h + 16;
  // The 9 and the 4 stand for the entries in names and in kFaceDesigns, and have to change along
  // with them. All designs share one cell size, taken from a card of the first.
  Image img{int(cell * 9 + 16), int(rowH * 4 + 16)};
  Pen pen(img);
  paintTable(pen, resDir, img.width(), img.height());
  for (size_t d = 0; d < sheets.size(); ++d)
    for (int i = 0; i < 9; ++i)
      if (const Frame* f = sheets[d].find(names[i])) blit(pen, sheets[d], *f, 16 + i * cell, 16 + d * rowH);
  const std::string out = outDir + "/cards_closeup_4096.png";
  if (!img.writePng(out)) {
    error = "cannot write " + out;
    return false;
  }
  return true;
}

}  // namespace

bool writeReview(const std::string& resDir, const std::string& outDir, std::string& error) {
  std::error_code ec;
  // The return value is false for a directory that already exists, so only ec tells a real
  // failure.
  fs::create_directories(outDir, ec);
  if (ec) {
    error = "cannot create " + outDir + ": " + ec.message();
    return false;
  }
  for (int tier : kTiers)
    for (const FaceDesign& d : kFaceDesigns)
      if (!designSheet(resDir, outDir, std::string(d.stem), tier, error)) return false;
  if (!closeups(resDir, outDir, error)) return false;
  std::vector<std::string> plists;
  for (const auto& entry : fs::directory_iterator(resDir)) {
    const std::string name = entry.path().filename().string();
    // Leaves out every sheet whose name starts with "cards": the face sheets and cardsBases, whose
    // frames appear in the design pictures above.
    if (entry.path().extension() != ".plist" || name.rfind("cards", 0) == 0) continue;
    plists.push_back(name);
  }
  // A directory is listed in no set order, so sorting makes each run go through the sheets alike
  // and report the same first failure.
  std::sort(plists.begin(), plists.end());
  for (const std::string& p : plists)
    if (!framesSheet(resDir, outDir, p, error)) return false;
  return true;
}

}  // namespace bake
