/*
 * Draws a list of named images, packs them into one texture and writes it as a PNG with a property
 * list of frame positions. bakeSheet runs these steps in order and stops at the first failure,
 * with a message in the result. packFrames tries a range of texture widths, using shelfPack for
 * each, and keeps the smallest area. Packing reorders the frames, so they are matched to their
 * images by name afterwards.
 */
#include "tools/bake/Sheet.h"

#include "tools/bake/Canvas.h"

#include <algorithm>
#include <fstream>
#include <optional>

namespace bake {

namespace {

// Places frames in the given order, left to right, and opens a new shelf when a row is full. With
// width 64 and gap 2, two 30x20 frames do not share a row, since 34 + 30 + 2 exceeds 64; the
// second goes to y = 24 and usedH becomes 46. On failure, frames may be only partly placed.
bool shelfPack(std::vector<PackedFrame>& frames, int width, int maxHeight, int gap, int& usedH) {
  int x = gap, y = gap, shelfH = 0;
  for (PackedFrame& f : frames) {
    if (f.w + 2 * gap > width) return false;
    if (x + f.w + gap > width) {
      y += shelfH + gap;
      x = gap;
      shelfH = 0;
    }
    f.x = x;
    f.y = y;
    x += f.w + gap;
    shelfH = std::max(shelfH, f.h);
    if (y + shelfH + gap > maxHeight) return false;
  }
  usedH = y + shelfH + gap;
  return true;
}

// Each input character is looked at once, so the ampersands of inserted entities are not escaped
// again. Quotes stay as they are, which suits element text but not attributes.
std::string xmlEscape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else
      out += c;
  }
  return out;
}

}  // namespace

bool packFrames(std::vector<PackedFrame>& frames, int maxSize, int gap, int& outW, int& outH) {
  // Tallest first, so frames on a shelf have similar heights and waste little space. The stable
  // sort keeps equal sizes in input order, making the layout repeatable. The order changes even if
  // packing then fails.
  std::stable_sort(frames.begin(), frames.end(), [](const PackedFrame& a, const PackedFrame& b) {
    if (a.h != b.h) return a.h > b.h;
    return a.w > b.w;
  });
  long area = 0;
  int widest = 0;
  for (const PackedFrame& f : frames) {
    area += long(f.w + gap) * (f.h + gap);
    widest = std::max(widest, f.w + 2 * gap);
  }
  // Try widths from narrow to wide and keep the smallest texture that fits.
  std::optional<std::vector<PackedFrame>> best;
  long bestArea = 0;
  int bestW = 0, bestH = 0;
  for (int w = std::max(64, widest); w <= maxSize; w += std::max(16, maxSize / 64)) {
    // Skips widths that cannot hold the total area even at full height, which saves a packing
    // attempt.
    if (long(w) * maxSize < area) continue;
    std::vector<PackedFrame> trial = frames;
    int h = 0;
    if (!shelfPack(trial, w, maxSize, gap, h)) continue;
    // On equal areas the earlier, narrower texture stays. The cast to long comes before the
    // multiplication, so the product is not computed in int.
    if (!best || long(w) * h < bestArea) {
      best = std::move(trial);
      bestArea = long(w) * h;
      bestW = w;
      bestH = h;
    }
  }
  if (!best) return false;
  frames = std::move(*best);
  outW = bestW;
  outH = bestH;
  return true;
}

bool writePlist(const std::string& path, const std::string& texture, int texW, int texH,
                const std::vector<PackedFrame>& frames) {
  std::vector<PackedFrame> sorted = frames;
  // Ordering by name makes the file independent of the order in which frames were packed.
  std::sort(sorted.begin(), sorted.end(), [](const PackedFrame& a, const PackedFrame& b) { return a.name < b.name; });
  std::ofstream out(path, std::ios::binary);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n  <key>frames</key>\n  <dict>\n";
  for (const PackedFrame& f : sorted) {
    out << "    <key>" << xmlEscape(f.name) << "</key>\n    <dict>\n"
        << "      <key>x</key><integer>" << f.x << "</integer>\n"
        << "      <key>y</key><integer>" << f.y << "</integer>\n"
        << "      <key>width</key><integer>" << f.w << "</integer>\n"
        << "      <key>height</key><integer>" << f.h << "</integer>\n"
        << "      <key>rotated</key><false/>\n"
        << "      <key>sourceWidth</key><integer>" << f.w << "</integer>\n"
        << "      <key>sourceHeight</key><integer>" << f.h << "</integer>\n"
        << "      <key>offsetX</key><real>0</real>\n"
        << "      <key>offsetY</key><real>0</real>\n"
        << "    </dict>\n";
  }
  out << "  </dict>\n  <key>metadata</key>\n  <dict>\n"
      << "    <key>format</key><string>pyramid-sheet-1</string>\n"
      << "    <key>texture</key><string>" << xmlEscape(texture) << "</string>\n"
      << "    <key>width</key><integer>" << texW << "</integer>\n"
      << "    <key>height</key><integer>" << texH << "</integer>\n"
      << "  </dict>\n</dict>\n</plist>\n";
  // Flushing first lets the stream report errors from buffered writes as well as a failed open.
  out.flush();
  return bool(out);
}

SheetResult bakeSheet(const SheetSpec& spec, const Registry& registry, const std::string& outDir) {
  SheetResult result;
  const Tier tier = tierFor(spec.tier);
  std::vector<Image> images;
  std::vector<PackedFrame> frames;
  images.reserve(spec.names.size());
  for (const std::string& name : spec.names) {
    const Drawing* d = registry.find(name);
    if (!d) {
      result.error = "no drawing for image " + name + " (sheet " + spec.stem + ")";
      return result;
    }
    auto [w, h] = d->size(tier);
    Image img(w, h);
    {
      Pen pen(img);
      Art art{pen, double(w), double(h), spec.lang, tier};
      d->draw(art);
      // Cairo contexts keep their first error, so one check after drawing covers every call made
      // on this one.
      if (cairo_status(pen) != CAIRO_STATUS_SUCCESS) {
        result.error = "drawing " + name + " failed: " + cairo_status_to_string(cairo_status(pen));
        return result;
      }
    }
    // frames and images grow together, so an index in one is valid in the other. This is why
    // packing works on a copy.
    frames.push_back({name, 0, 0, w, h});
    images.push_back(std::move(img));
  }
  std::vector<PackedFrame> packed = frames;
  int texW = 0, texH = 0;
  if (!packFrames(packed, spec.maxSize, 2, texW, texH)) {
    result.error = "sheet " + spec.stem + " does not fit a " + std::to_string(spec.maxSize) + " texture";
    return result;
  }
  Image texture(texW, texH);
  {
    Pen pen(texture);
    // SOURCE copies pixels with their alpha instead of blending, and the rectangle limits the copy
    // to the frame's own area.
    cairo_set_operator(pen, CAIRO_OPERATOR_SOURCE);
    for (const PackedFrame& f : packed) {
      // Finds the drawing-order index of a packed frame. If a name is listed twice, both places
      // receive the first image.
      const auto it =
          std::find_if(frames.begin(), frames.end(), [&](const PackedFrame& g) { return g.name == f.name; });
      const Image& img = images[size_t(it - frames.begin())];
      cairo_set_source_surface(pen, img.surface(), f.x, f.y);
      cairo_rectangle(pen, f.x, f.y, f.w, f.h);
      cairo_fill(pen);
    }
  }
  const std::string png = spec.stem + ".png";
  if (!texture.writePng(outDir + "/" + png)) {
    result.error = "cannot write " + outDir + "/" + png;
    return result;
  }
  // The PNG is already on disk here and stays there if the property list cannot be written.
  if (!writePlist(outDir + "/" + spec.stem + ".plist", png, texW, texH, packed)) {
    result.error = "cannot write " + outDir + "/" + spec.stem + ".plist";
    return result;
  }
  result.ok = true;
  result.frames = std::move(packed);
  result.width = texW;
  result.height = texH;
  return result;
}

}  // namespace bake
