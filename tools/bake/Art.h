// The drawing registry: every image the baker can draw, with the size it is
// drawn at for a tier. Art modules register their drawings here; sheets are
// assembled from the registry by name.
#pragma once

#include <cairo.h>

#include <functional>
#include <map>
#include <string>
#include <utility>

namespace bake {

enum class Lang { Pt, En };

// How large a tier draws things: S is the smaller screen side the tier serves
// at most, cardW the card width in pixels.
struct Tier {
  int size;   // 4096, 2048, 1024 or 512
  double S;   // pixels of the smaller screen side
  int cardW;  // card face width
  int pageW;  // tutorial page width
};

[[nodiscard]] Tier tierFor(int size);

struct Art {
  cairo_t* cr;
  double w;
  double h;
  Lang lang;
  const Tier& tier;
  // Text in the image's language.
  [[nodiscard]] const char* t(const char* pt, const char* en) const { return lang == Lang::Pt ? pt : en; }
};

using DrawFn = std::function<void(const Art&)>;
using SizeFn = std::function<std::pair<int, int>(const Tier&)>;

struct Drawing {
  SizeFn size;
  DrawFn draw;
};

class Registry {
 public:
  void add(const std::string& name, SizeFn size, DrawFn draw) {
    drawings_[name] = Drawing{std::move(size), std::move(draw)};
  }
  [[nodiscard]] const Drawing* find(const std::string& name) const {
    auto it = drawings_.find(name);
    return it == drawings_.end() ? nullptr : &it->second;
  }

 private:
  std::map<std::string, Drawing> drawings_;
};

// Size as fractions of the tier's smaller screen side.
[[nodiscard]] SizeFn byS(double w, double h);
// Card-sized: landscape 1.2 : 1, portrait 1.6 : 1, with an extra margin factor.
[[nodiscard]] SizeFn cardSized(bool portrait, double grow = 1.0);
[[nodiscard]] SizeFn fixedPx(int w, int h);

// Drawing helpers other modules reuse (menu tiles, tutorial pages).
void drawCardFace(const Art& a, int design, int suit, int rank);
void drawCardBack(const Art& a, int design);

void registerCardFaces(Registry& r, int design);
void registerCardBases(Registry& r);
void registerInterface(Registry& r);
void registerGeneric(Registry& r);
void registerMenu(Registry& r);
void registerTutorial(Registry& r);
void registerFiles(Registry& r);

}  // namespace bake
