// engine-demo: a small table drawn by our engine on the SDL backend, to see
// the engine at work: sprites, TrueType and bitmap-font labels, a card that
// turns over in perspective, a card running a sequence of actions, blinking
// and fading text, and taps that wobble a card.
//
//   engine-demo [--size WxH] [--headless] [--screenshot FILE --after SECONDS]
//
// With --screenshot the frame shown after SECONDS is saved as a PNG and the
// demo ends. --headless (or no display) draws in memory on a hand-advanced
// clock instead of a window.

#include "platform/engine/Application.h"
#include "platform/engine/Blink.h"
#include "platform/engine/CallFunc.h"
#include "platform/engine/DelayTime.h"
#include "platform/engine/Director.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/EventListenerKeyboard.h"
#include "platform/engine/EventListenerTouchOneByOne.h"
#include "platform/engine/FadeIn.h"
#include "platform/engine/FadeOut.h"
#include "platform/engine/Hide.h"
#include "platform/engine/JumpBy.h"
#include "platform/engine/Label.h"
#include "platform/engine/LayerColor.h"
#include "platform/engine/Log.h"
#include "platform/engine/MoveTo.h"
#include "platform/engine/OrbitCamera.h"
#include "platform/engine/RepeatForever.h"
#include "platform/engine/RotateBy.h"
#include "platform/engine/RotateTo.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Sequence.h"
#include "platform/engine/Show.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/View.h"
#include "platform/sdl/HeadlessBackend.h"
#include "platform/sdl/WindowBackend.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

namespace {

// The layout's coordinates are in this fixed space whatever the window size; the show-all policy
// scales the whole of it to fit.
constexpr float kDesignWidth = 960.0f;
constexpr float kDesignHeight = 600.0f;
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Used for the title and also as the source from which the clock's bitmap glyphs are cut.
constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// The size is that of the window, or of the picture when drawing headless. An empty screenshot
// name means that no frame is saved and a windowed run goes on until it is quit.
struct Options {
  int width = 960;
  int height = 600;
  bool headless = false;
  std::string screenshot;
  double after = 2.0;
};

void printUsage() {
  std::printf("usage: engine-demo [--size WxH] [--headless] [--screenshot FILE --after SECONDS]\n");
}

// Reads the arguments from left to right, so a repeated option takes its last value. An empty
// result makes main end with status 2. An option that needs a value is recognised only when
// another argument follows, so a trailing --size ends in the usage text.
std::optional<Options> parseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--size" && hasValue) {
      // Both numbers must be read before the range counts: 640x480 yields two, while 640 alone
      // yields one and is refused.
      if (std::sscanf(argv[++i], "%dx%d", &options.width, &options.height) != 2 || options.width < 100 ||
          options.height < 100 || options.width > 8192 || options.height > 8192) {
        std::fprintf(stderr, "engine-demo: --size wants WxH between 100 and 8192\n");
        return std::nullopt;
      }
    } else if (arg == "--screenshot" && hasValue) {
      options.screenshot = argv[++i];
    } else if (arg == "--after" && hasValue) {
      char* end = nullptr;
      options.after = std::strtod(argv[++i], &end);
      // The negated comparison also refuses NaN, which fails every ordered comparison. The test of
      // *end refuses trailing text, as in 2s.
      if (!end || *end || !(options.after >= 0.0) || options.after > 3600.0) {
        std::fprintf(stderr, "engine-demo: --after wants seconds between 0 and 3600\n");
        return std::nullopt;
      }
    } else if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--help") {
      printUsage();
      // Ends the process here with success, before a backend or window has been opened.
      std::exit(0);
    } else {
      printUsage();
      return std::nullopt;
    }
  }
  return options;
}

// --- pictures made in memory ---------------------------------------------------

struct Canvas {
  engine::Image image;
  Canvas(int width, int height) : image{width, height, {}} {
    // Starts with zero in every byte, so pixels that are not set stay fully transparent. The cast
    // makes the product a size_t before it can grow past an int.
    image.rgba.assign(static_cast<std::size_t>(width) * height * 4, 0);
  }
  // The caller must keep x and y inside the picture, as there is no range check. In a picture 100
  // wide, pixel (3, 2) starts at byte (2 * 100 + 3) * 4 = 812.
  void set(int x, int y, engine::Color4B c) {
    uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
  }
};

// Inside a rectangle with rounded corners of radius r.
bool insideRounded(int x, int y, int width, int height, int r) {
  // Clamping finds the nearest point of the rectangle shrunk by r; the pixel is inside when it
  // lies within r of that point. With r = 9, pixel (0, 0) is measured from (9, 9) and 81 + 81
  // exceeds 81, so it is outside, while (3, 3) gives 36 + 36 and is inside. Each side must be at
  // least 2r + 1, or the clamp bounds would cross.
  const int cx = std::clamp(x, r, width - 1 - r);
  const int cy = std::clamp(y, r, height - 1 - r);
  const int dx = x - cx;
  const int dy = y - cy;
  return dx * dx + dy * dy <= r * r;
}

// A card face: white, a grey edge, a red diamond in the middle and in a corner.
engine::Image cardFace(int width, int height) {
  Canvas canvas(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Skipped pixels keep the canvas's transparent zero, which is what rounds the corners.
      if (!insideRounded(x, y, width, height, 9)) continue;
      const bool edge = !insideRounded(x, y, width, height, 9) || x < 3 || y < 3 || x >= width - 3 || y >= height - 3;
      // The sum of the two scaled distances is at most 1 inside a diamond. On a 100 by 140 face
      // the big one is centred on (50, 70) and reaches 28 sideways and 42 up and down.
      const float big = std::fabs(x - width * 0.5f) / (width * 0.28f) + std::fabs(y - height * 0.5f) / (height * 0.3f);
      const float small = std::fabs(x - 16.0f) / 8.0f + std::fabs(y - 22.0f) / 11.0f;
      engine::Color4B colour{250, 250, 246, 255};
      if (edge) colour = {120, 120, 120, 255};
      // The later assignment wins, so red would cover the grey edge where they met.
      if (big <= 1.0f || small <= 1.0f) colour = {210, 30, 40, 255};
      canvas.set(x, y, colour);
    }
  }
  return canvas.image;
}

// A card back: blue with light diagonal stripes and a white frame.
engine::Image cardBack(int width, int height) {
  Canvas canvas(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (!insideRounded(x, y, width, height, 9)) continue;
      const bool frame = x < 6 || y < 6 || x >= width - 6 || y >= height - 6;
      // Pixels with the same x + y lie on one diagonal, so sums 0 to 6 form one band, 7 to 13 the
      // next, and the colours alternate.
      const bool stripe = ((x + y) / 7) % 2 == 0;
      engine::Color4B colour = stripe ? engine::Color4B{40, 70, 170, 255} : engine::Color4B{60, 100, 200, 255};
      // Set after the stripes so that the frame covers them.
      if (frame) colour = {245, 245, 245, 255};
      canvas.set(x, y, colour);
    }
  }
  return canvas.image;
}

// Writes a bitmap font of our own format (README "Bitmap fonts") for the
// characters given, cut from a TrueType font; returns the .fnt path.
std::optional<std::string> writeBitmapFont(engine::FontBackend& fonts, const std::string& folder,
                                           const std::string& characters, float size) {
  // Also serves as the first test of the font: without a line height nothing is rendered or
  // written.
  const std::optional<float> lineHeight = fonts.lineHeight(kBoldFont, size);
  if (!lineHeight) return std::nullopt;
  std::string glyphs;
  engine::Image atlas{0, 0, {}};
  // The glyphs are kept because the atlas can be allocated only when their total width and
  // greatest height are known; a second pass then copies them in.
  std::vector<engine::Image> images;
  for (const char c : characters) {
    images.push_back(*fonts.renderLine(kBoldFont, size, std::string(1, c)));
    // The two spare columns keep texture filtering from mixing neighbouring glyphs. Widths 10 and
    // 12 put the glyphs at x = 0 and x = 12 in an atlas 26 wide.
    atlas.width += images.back().width + 2;
    atlas.height = std::max(atlas.height, images.back().height);
  }
  // At least one pixel each way, so that an empty character list still gives a valid picture. The
  // buffer and the two sizes below must use the same limits.
  atlas.rgba.assign(static_cast<std::size_t>(std::max(atlas.width, 1)) * std::max(atlas.height, 1) * 4, 0);
  atlas.width = std::max(atlas.width, 1);
  atlas.height = std::max(atlas.height, 1);
  int x = 0;
  for (std::size_t i = 0; i < characters.size(); ++i) {
    const engine::Image& glyph = images[i];
    for (int row = 0; row < glyph.height; ++row) {
      // Copied row by row because a row of the atlas is longer than a row of the glyph.
      std::copy_n(glyph.rgba.begin() + static_cast<std::ptrdiff_t>(row) * glyph.width * 4, glyph.width * 4,
                  atlas.rgba.begin() + (static_cast<std::ptrdiff_t>(row) * atlas.width + x) * 4);
    }
    // The advance is the distance to the next character and may differ from the picture's width,
    // which stands in when measuring fails.
    const std::optional<engine::Size> advance = fonts.measureLine(kBoldFont, size, std::string(1, characters[i]));
    // One text line per character, starting with its code, its place in the atlas and its size;
    // the digit 0 begins with "glyph 48". Going through unsigned char keeps codes above 127 from
    // turning negative.
    glyphs += "glyph " + std::to_string(static_cast<unsigned char>(characters[i])) + " " + std::to_string(x) + " 0 " +
              std::to_string(glyph.width) + " " + std::to_string(glyph.height) + " 0 0 " +
              std::to_string(advance ? advance->width : static_cast<float>(glyph.width)) + "\n";
    // Must advance by the same width plus gap as the first pass, or the glyphs would not fit the
    // atlas.
    x += glyph.width + 2;
  }
  // The font file names this picture without a folder, so both are written side by side.
  if (!sdl::savePng(atlas, folder + "/demo-digits.png")) return std::nullopt;
  const std::string path = folder + "/demo-digits.fnt";
  std::ofstream file(path);
  file << "# made by engine-demo from DejaVu Sans Bold\n"
       << "pyramid-bitmap-font 1\n"
       << "texture demo-digits.png\n"
       << "line-height " << *lineHeight << "\n"
       << "base " << size << "\n"
       << glyphs;
  if (!file) return std::nullopt;
  // The stream closes as the function returns, before the caller can load the font.
  return path;
}

// A temporary folder for the bitmap font, removed at the end.
class TempFolder {
 public:
  // mkdtemp replaces the X's in place, so the pattern holds the real folder name afterwards. On
  // failure path_ stays empty.
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "engine-demo-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempFolder() {
    // The error_code form of remove_all reports failures through its argument, so the destructor
    // does not throw over a file that cannot be removed.
    std::error_code error;
    if (!path_.empty()) std::filesystem::remove_all(path_, error);
  }
  // A copy would own the same folder and remove it while the other still uses it.
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  [[nodiscard]] const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// --- the demo table -----------------------------------------------------------

class DemoApplication : public engine::Application {
 public:
  explicit DemoApplication(Options options) : options_(std::move(options)) {}

  // Sets up the view, builds the table and starts the scene. A false result means that the launch
  // failed, and runHeadless then ends with status 1.
  bool applicationDidFinishLaunching() override {
    engine::Director& director = *engine::Director::instance();
    director.setProjection(engine::Director::Projection::TwoD);
    director.setAnimationInterval(1.0 / 60.0);
    director.view().setDesignResolutionSize(kDesignWidth, kDesignHeight, engine::ResolutionPolicy::ShowAll);
    engine::Scene* scene = engine::Scene::create();
    if (!scene || !buildTable(*scene)) return false;
    director.runWithScene(scene);
    if (!options_.screenshot.empty()) {
      // Timed by the scene's scheduler and not by the wall clock, so the same delay works when
      // runHeadless advances the time by hand.
      scene->scheduleOnce([this](float) { saveScreenshot(); }, static_cast<float>(options_.after), "screenshot");
    }
    return true;
  }

  // Stops the animation while the demo is out of sight; the method below starts it again.
  void applicationDidEnterBackground() override { engine::Director::instance()->stopAnimation(); }
  void applicationWillEnterForeground() override { engine::Director::instance()->startAnimation(); }
  void applicationScreenSizeChanged(int, int) override {
    // The table keeps its design size; show-all scales it into the new window.
    engine::Director::instance()->view().setDesignResolutionSize(kDesignWidth, kDesignHeight,
                                                                 engine::ResolutionPolicy::ShowAll);
  }

  // Read after the run to choose the exit status.
  [[nodiscard]] bool screenshotSaved() const { return screenshotSaved_; }

 private:
  // Makes the two textures first, because the card helpers below build their sprites from them.
  // Overlap is settled by the z-orders given to addChild: captions at 20 lie above the cards at 0
  // to 6.
  bool buildTable(engine::Scene& scene) {
    engine::Director& director = *engine::Director::instance();
    engine::RenderBackend& render = *director.backend().render;
    scene.addChild(engine::LayerColor::create({45, 144, 46, 255}, kDesignWidth, kDesignHeight));
    face_ = render.createTexture(cardFace(100, 140));
    back_ = render.createTexture(cardBack(100, 140));
    // Checked before the first sprite is made from them.
    if (!face_ || !back_) return false;

    engine::Label* title = engine::Label::createWithTTF("Pyramid engine demo", kBoldFont, 34);
    if (!title) return false;
    title->setPosition(kDesignWidth / 2, kDesignHeight - 40);
    scene.addChild(title, 10);

    addFannedCards(scene);
    addTurningCard(scene);
    addSpinningCard(scene);
    addTravellingCard(scene);
    addTexts(scene);
    addInput(scene);
    return true;
  }

  // The cards share the two textures, so one more card costs a sprite and no new picture.
  engine::Sprite* card(bool faceUp) {
    engine::Sprite* sprite = engine::Sprite::createWithTexture(faceUp ? face_ : back_);
    return sprite;
  }

  // Lays seven cards in an arc, face and back by turns. Card 0 stands at (120, 306) turned by -24
  // degrees, card 3 at (255, 330) upright, and card 6 at (390, 306) turned by 24.
  void addFannedCards(engine::Scene& scene) {
    for (int i = 0; i < 7; ++i) {
      engine::Sprite* sprite = card(i % 2 == 0);
      // Rotation is about the anchor, so anchoring at the middle of the bottom edge spreads the
      // tops like cards held in a hand.
      sprite->setAnchorPoint({0.5f, 0.0f});
      sprite->setPosition(120.0f + i * 45.0f, 330.0f - std::fabs(i - 3.0f) * 8.0f);
      sprite->setRotation((i - 3) * 8.0f);
      scene.addChild(sprite, i);
      // Kept in drawing order, lowest first; the touch handler relies on this when it walks the
      // list backwards.
      fanned_.push_back(sprite);
    }
    engine::Label* caption = engine::Label::createWithTTF("tap a card", kFont, 18);
    caption->setPosition(255, 300);
    caption->setTextColor({230, 255, 230, 255});
    scene.addChild(caption, 20);
  }

  // Two sides of one card: the shown side turns edge-on, hides, and the
  // other side turns in from edge-on, as the game's cards do.
  void addTurningCard(engine::Scene& scene) {
    // The holder carries the position and the timer, so both sides sit at the same spot.
    engine::Node* holder = engine::Node::create();
    holder->setPosition(660, 410);
    scene.addChild(holder, 5);
    frontSide_ = card(true);
    backSide_ = card(false);
    // Must agree with showingFront_, which starts as true.
    backSide_->setVisible(false);
    holder->addChild(frontSide_);
    holder->addChild(backSide_);
    // A turn takes 0.25 + 0.25 seconds, well within the 1.3 between calls, so one turn ends before
    // the next begins.
    holder->schedule([this](float) { turnOver(); }, "turn", 1.3f, engine::Scheduler::kRepeatForever, 0.5f);
    engine::Label* caption = engine::Label::createWithTTF("OrbitCamera", kFont, 18);
    caption->setPosition(660, 320);
    scene.addChild(caption, 20);
  }

  void turnOver() {
    engine::Sprite* from = showingFront_ ? frontSide_ : backSide_;
    engine::Sprite* to = showingFront_ ? backSide_ : frontSide_;
    // Flipped at the start of the turn, so from here on it names the side that will be showing at
    // the end.
    showingFront_ = !showingFront_;
    to->setVisible(false);
    // The shown side turns from 0 to 90 degrees, where it is edge-on, and hides there. The
    // callback then starts the other side at 270 and adds 90, so it ends at 360, facing front. The
    // second half needs its own runAction because a sequence acts on the one node that runs it.
    from->runAction(engine::Sequence::create(
        {engine::OrbitCamera::create(0.25f, 1, 0, 0, 90, 0, 0), engine::Hide::create(), engine::CallFunc::create([to] {
           to->runAction(engine::Sequence::create(
               {engine::Show::create(), engine::OrbitCamera::create(0.25f, 1, 0, 270, 90, 0, 0)}));
         })}));
  }

  void addSpinningCard(engine::Scene& scene) {
    engine::Sprite* sprite = card(true);
    sprite->setPosition(820, 410);
    // A full 360 degrees brings the card back to where it began, so the repeat shows no jump.
    sprite->runAction(engine::RepeatForever::create(engine::OrbitCamera::create(3.0f, 1, 0, 0, 360, 90, 0)));
    scene.addChild(sprite, 5);
    engine::Label* caption = engine::Label::createWithTTF("perspective", kFont, 18);
    caption->setPosition(820, 320);
    scene.addChild(caption, 20);
  }

  void addTravellingCard(engine::Scene& scene) {
    engine::Sprite* sprite = card(false);
    sprite->setScale(0.7f);
    sprite->setPosition(120, 150);
    scene.addChild(sprite, 6);
    // The fixed box, left alignment and left anchor keep the text in place as the number gains
    // digits.
    laps_ = engine::Label::createWithTTF("laps: 0", kFont, 22, {200, 30}, engine::TextHAlignment::Left,
                                         engine::TextVAlignment::Center);
    laps_->setAnchorPoint({0, 0.5f});
    laps_->setPosition(60, 60);
    scene.addChild(laps_, 20);
    // The lap is closed: out to x = 420, two hops that land where they began, a full spin, then
    // back to x = 120. The callback comes last, so the count rises once a lap, after about 2.9
    // seconds, and the first value shown is 1.
    sprite->runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::MoveTo::create(0.8f, {420, 150}), engine::JumpBy::create(0.8f, {0, 0}, 60, 2),
         engine::RotateBy::create(0.5f, 360), engine::MoveTo::create(0.8f, {120, 150}),
         engine::CallFunc::create([this] { laps_->setString("laps: " + std::to_string(++lapCount_)); })})));
  }

  void addTexts(engine::Scene& scene) {
    engine::Label* wrapped = engine::Label::createWithTTF(
        "Labels wrap their text in a box and align it; this one is centred in 320 x 90.", kFont, 20, {320, 90},
        engine::TextHAlignment::Center, engine::TextVAlignment::Center);
    wrapped->setPosition(740, 200);
    scene.addChild(wrapped, 20);
    engine::LayerColor* box = engine::LayerColor::create({0, 0, 0, 60}, 320, 90);
    // A layer is placed by its lower left corner and the label by its centre, so (740 - 160, 200 -
    // 45) gives (580, 155). Its z-order of 19 keeps it behind the text.
    box->setPosition(580, 155);
    scene.addChild(box, 19);

    // Created far too large on purpose; the shrink mode below fits it into 200 by 40.
    engine::Label* shrunk = engine::Label::createWithTTF("shrinks to fit", kBoldFont, 200);
    shrunk->setOverflow(engine::Label::Overflow::Shrink);
    shrunk->setDimensions(200, 40);
    shrunk->setTextColor({255, 255, 0, 255});
    shrunk->setPosition(740, 110);
    scene.addChild(shrunk, 20);

    engine::Label* blinking = engine::Label::createWithTTF("Blink", kBoldFont, 26);
    blinking->setPosition(500, 60);
    blinking->runAction(engine::RepeatForever::create(engine::Blink::create(1.0f, 2)));
    scene.addChild(blinking, 20);

    engine::Label* fading = engine::Label::createWithTTF("FadeOut / FadeIn", kFont, 22);
    fading->setPosition(670, 60);
    // The sequence ends opaque, as it began, so it repeats smoothly every 1.6 seconds.
    fading->runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::FadeOut::create(0.8f), engine::FadeIn::create(0.8f)})));
    scene.addChild(fading, 20);

    engine::Director& director = *engine::Director::instance();
    // The list must hold every character the clock prints, including the space; a new character in
    // the clock's text must be added here too.
    if (const auto font = writeBitmapFont(*director.backend().fonts, folder_.path(), "0123456789.:st= ", 26)) {
      clock_ = engine::Label::createWithBMFont(*font, "t = 0.0 s");
    }
    // Null when either the font or the label could not be made. The rest of the table does not
    // depend on the clock, so this is logged and the launch goes on.
    if (clock_) {
      clock_->setColor({255, 190, 80});
      // Anchored at the right, so a longer time grows to the left and stays on the table.
      clock_->setAnchorPoint({1, 0.5f});
      clock_->setPosition(kDesignWidth - 30, 60);
      scene.addChild(clock_, 20);
      clock_->schedule(
          [this](float dt) {
            // Adds up the scheduler's own steps, so the clock follows engine time in a headless
            // run as well.
            elapsed_ += dt;
            char text[32];
            std::snprintf(text, sizeof text, "t = %.1f s", elapsed_);
            clock_->setString(text);
          },
          "clock", 0.1f);
    } else {
      engine::log("engine-demo: no bitmap font; the clock is left out");
    }
  }

  // Connects taps to the fanned cards and the Back key to quitting.
  void addInput(engine::Scene& scene) {
    auto* touches = engine::EventListenerTouchOneByOne::create();
    // A touch claimed by returning true below is not passed on to later listeners.
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
      // Front-most first: the fan's last card lies on top.
      for (auto it = fanned_.rbegin(); it != fanned_.rend(); ++it) {
        engine::Sprite* sprite = *it;
        // Node space undoes the card's position and rotation, so a tilted card can be tested as an
        // upright rectangle starting at (0, 0).
        const engine::Vec2 local = sprite->convertTouchToNodeSpace(touch);
        const engine::Size size = sprite->contentSize();
        if (local.x < 0 || local.y < 0 || local.x > size.width || local.y > size.height) continue;
        // A wobble starts only from rest. Reading the rotation in the middle of one would take a
        // tilted angle as the resting angle, and repeated taps would leave the card askew.
        if (sprite->numberOfRunningActions() == 0) {
          const float rest = sprite->rotation();
          sprite->runAction(engine::Sequence::create({engine::RotateTo::create(0.04f, rest - 5),
                                                      engine::RotateTo::create(0.04f, rest + 5),
                                                      engine::RotateTo::create(0.04f, rest)}));
        }
        // Claimed even when the card is already wobbling, so the tap does not reach a card beneath
        // it.
        return true;
      }
      return false;
    };
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::KeyCode key, engine::Event*) {
      if (key == engine::KeyCode::Back) quit();
    };
    engine::EventDispatcher& dispatcher = engine::Director::instance()->eventDispatcher();
    dispatcher.addEventListenerWithSceneGraphPriority(touches, &scene);
    dispatcher.addEventListenerWithSceneGraphPriority(keys, &scene);
  }

  // Saves the frame, records the result and quits. Quitting also after a failed save lets an
  // unattended run end.
  void saveScreenshot() {
    engine::Director& director = *engine::Director::instance();
    // Draws afresh so that the pixels read back show the present state of the table.
    director.drawFrame();
    const engine::Image frame = director.backend().render->readPixels();
    screenshotSaved_ = sdl::savePng(frame, options_.screenshot);
    if (screenshotSaved_) {
      std::printf("engine-demo: saved %s (%dx%d) after %.2f s, %ld frames drawn\n", options_.screenshot.c_str(),
                  frame.width, frame.height, options_.after, director.framesDrawn());
    } else {
      std::fprintf(stderr, "engine-demo: cannot save %s\n", options_.screenshot.c_str());
    }
    quit();
  }

  Options options_;
  // Lives as long as the application, so the font files stay in place while the clock's label is
  // in use.
  TempFolder folder_;
  std::shared_ptr<engine::Texture> face_;
  std::shared_ptr<engine::Texture> back_;
  // Plain pointers to children of the scene, which must not be used after the scene is gone.
  std::vector<engine::Sprite*> fanned_;
  engine::Sprite* frontSide_ = nullptr;
  engine::Sprite* backSide_ = nullptr;
  bool showingFront_ = true;
  engine::Label* laps_ = nullptr;
  int lapCount_ = 0;
  engine::Label* clock_ = nullptr;
  float elapsed_ = 0.0f;
  bool screenshotSaved_ = false;
};

// No window: steps a hand-advanced clock at 60 frames a second.
int runHeadless(DemoApplication& app, const Options& options) {
  // The picture is the one result of a headless run, and saving it is also what ends the run
  // early.
  if (options.screenshot.empty()) {
    std::fprintf(stderr, "engine-demo: --headless needs --screenshot FILE\n");
    return 2;
  }
  if (!app.applicationDidFinishLaunching()) return 1;
  engine::Director& director = *engine::Director::instance();
  // For 2 seconds this is 120 + 2 = 122 frames. The spare ones leave room for the timer to fire
  // when the summed float steps fall slightly short of the delay.
  const int frames = static_cast<int>(std::ceil(options.after * 60.0)) + 2;
  for (int i = 0; i < frames && !app.isQuitRequested(); ++i) director.step(1.0f / 60.0f);
  return app.screenshotSaved() ? 0 : 1;
}

}  // namespace

// Chooses a backend, gives it to the director and runs the demo. The status is 2 for bad options
// and 1 when drawing, launching or saving fails.
int main(int argc, char** argv) {
  const std::optional<Options> options = parseOptions(argc, argv);
  if (!options) return 2;
  const char* display = std::getenv("DISPLAY");
  // An unset or empty DISPLAY counts as no display.
  const bool headless = options->headless || !display || !*display;

  // Declared outside the block below, so the window outlives the application and the director that
  // draw through it.
  std::optional<sdl::WindowBackend> window;
  engine::Backend backend;
  if (!headless) {
    window = sdl::WindowBackend::open({"Pyramid engine demo", options->width, options->height});
    if (window) backend = window->backend();
  }
  // Reached with no renderer either because headless was chosen or because the window failed to
  // open; only the second case prints the notice.
  if (!backend.render) {
    if (!headless) std::fprintf(stderr, "engine-demo: no window; drawing headless\n");
    backend = sdl::createHeadlessBackend(options->width, options->height);
  }
  if (!backend.render) {
    std::fprintf(stderr, "engine-demo: SDL cannot draw here\n");
    return 1;
  }

  // The director must exist and have its backend before the application starts, because building
  // the table reaches both through Director::instance().
  engine::Director& director = engine::Director::createInstance();
  director.setBackend(backend);
  int status = 0;
  {
    DemoApplication app(*options);
    status = window ? app.run() : runHeadless(app, *options);
    // A window may be closed before the delay is over, so a requested picture that was not saved
    // turns the status into a failure.
    if (window && !options->screenshot.empty() && !app.screenshotSaved()) status = 1;
    // Done while app still exists, because the scheduled callbacks and listeners hold pointers to
    // it.
    engine::Director::destroyInstance();
  }
  return status;
}
