// pyramid-bake: draws every image, sheet and sound the game names into a
// resource folder, all tiers at once. The folder is built beside the target
// and swapped in only when everything succeeded, so a failed bake never
// leaves a partial resource folder behind.
#include "tools/bake/Art.h"
#include "tools/bake/Icon.h"
#include "tools/bake/ResourceTable.h"
#include "tools/bake/Review.h"
#include "tools/bake/Sheet.h"
#include "tools/bake/Sound.h"
#include "tools/bake/Text.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Options {
  std::string out;
  std::string assets;
  std::string review;  // contact sheets folder; empty: none
  bool reviewOnly = false;
  // 0 lets main choose a count from the hardware.
  unsigned jobs = 0;
};

void usage() {
  std::fprintf(stderr,
               "usage: pyramid-bake --out DIR --assets DIR [--jobs N]\n"
               "       pyramid-bake --review-only --out RESDIR --review DIR\n");
}

// Returns false for an unknown option, a missing value or an incomplete set: a bake needs --out
// and --assets, a review-only run needs --out and --review. A bake may be given --review as well
// and then writes the contact sheets at the end.
bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the following argument as the value and moves i past it, so the loop does not read it
    // as an option.
    auto next = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    if (a == "--out") {
      if (!next(o.out)) return false;
    } else if (a == "--assets") {
      if (!next(o.assets)) return false;
    } else if (a == "--review") {
      if (!next(o.review)) return false;
    } else if (a == "--review-only") {
      o.reviewOnly = true;
    } else if (a == "--jobs") {
      std::string n;
      if (!next(n)) return false;
      // atoi gives 0 for text that is not a number, so such a value, 0 or a negative one ends up
      // as one job.
      o.jobs = unsigned(std::max(1, std::atoi(n.c_str())));
    } else {
      return false;
    }
  }
  return !o.out.empty() && (o.reviewOnly ? !o.review.empty() : !o.assets.empty());
}

// Hand-written assets copied into the resource folder as they are.
constexpr const char* kCopiedAssets[] = {"Localized_en", "Localized_pt", "VXAd_and.cfg", "VXAy_and.cfg", "host.cfg", "help"};

// Collects every missing asset so that one run reports them all. The help page is tested by itself
// because a help folder without index.html would pass the first check.
std::vector<std::string> missingAssets(const std::string& assets) {
  std::vector<std::string> missing;
  for (const char* name : kCopiedAssets)
    if (!fs::exists(fs::path(assets) / name)) missing.push_back("missing asset " + (fs::path(assets) / name).string());
  if (!fs::is_regular_file(fs::path(assets) / "help" / "index.html"))
    missing.push_back("missing asset " + (fs::path(assets) / "help" / "index.html").string());
  return missing;
}

// Everything the bake does, as independent jobs.
class Bake {
 public:
  Bake(std::string dir, std::string assets) : dir_(std::move(dir)), assets_(std::move(assets)) {}

  // Call once, before run. It fills the registries first and then queues the jobs; the workers
  // read the registries and the job list without a lock, so neither may change once run has
  // started. The jobs capture this, so the object must also stay where it is.
  void plan() {
    for (int d = 0; d < 4; ++d) bake::registerCardFaces(faces_[d], bake::kFaceDesigns[size_t(d)].code);
    bake::registerCardBases(common_);
    bake::registerInterface(common_);
    bake::registerGeneric(common_);
    bake::registerMenu(common_);
    bake::registerTutorial(common_);
    bake::registerFiles(common_);

    for (int tier : bake::kTiers) {
      for (bake::Family f : {bake::Family::MenuImages, bake::Family::GenericComponents, bake::Family::CardsBases,
                             bake::Family::InterfaceImages}) {
        // Localized families get a Portuguese and an English sheet per tier; the others get one,
        // planned as Portuguese.
        const bool localized = f == bake::Family::MenuImages || f == bake::Family::InterfaceImages;
        for (int english = 0; english <= (localized ? 1 : 0); ++english) addSheet(f, tier, english != 0, namesOf(f));
      }
      for (int d = 0; d < 4; ++d) addFaceSheet(d, tier);
    }
    for (int tier : bake::kTutorialTiers)
      addSheet(bake::Family::Tutorial, tier, false, namesOf(bake::Family::Tutorial));
    for (const auto& r : bake::kResources)
      if (r.family == bake::Family::File) addFile(std::string(r.name));
    for (const bake::SoundSpec& s : bake::soundSpecs()) {
      jobs_.push_back([this, s] {
        std::string error;
        if (!bake::writeMp3(dir_ + "/" + s.file, s.synth(), error))
          fail(error);
        else
          note(s.file, "sound");
      });
    }
    for (int size : bake::kIconSizes) {
      jobs_.push_back([this, size] {
        std::string error;
        if (!bake::writeIcon(dir_, size, error))
          fail(error);
        else
          note(bake::iconPath(size), "icon");
      });
    }
    jobs_.push_back([this] { copyFonts(); });
    jobs_.push_back([this] { copyAssets(); });
  }

  // Workers claim jobs by raising a shared atomic index, so each job runs exactly once and a slow
  // one does not hold up the rest. A failed job does not stop the others, which lets one run
  // report several errors. threads must be at least 1, or nothing is drawn and the call still
  // returns true.
  bool run(unsigned threads) {
    std::atomic<size_t> nextJob{0};
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
      pool.emplace_back([&] {
        for (size_t i = nextJob++; i < jobs_.size(); i = nextJob++) jobs_[i]();
      });
    for (std::thread& t : pool) t.join();
    // The threads are joined by now, so the index is complete and can be read without the mutex.
    // errors_ is tested again afterwards because writeIndex can add to it.
    if (errors_.empty()) writeIndex();
    return errors_.empty();
  }

  [[nodiscard]] const std::vector<std::string>& errors() const { return errors_; }

 private:
  static std::vector<std::string> namesOf(bake::Family f) {
    std::vector<std::string> names;
    for (const auto& r : bake::kResources)
      if (r.family == f) names.emplace_back(r.name);
    return names;
  }

  void addSheet(bake::Family f, int tier, bool english, std::vector<std::string> names) {
    bake::SheetSpec spec;
    spec.stem = bake::sheetStem(f, tier, english);
    spec.names = std::move(names);
    spec.lang = english ? bake::Lang::En : bake::Lang::Pt;
    spec.tier = tier;
    spec.maxSize = tier;
    jobs_.push_back([this, spec] { runSheet(spec, common_); });
  }

  // Each design has its own registry, since all four use the same card names from cardFaceNames
  // and would collide in a shared one.
  void addFaceSheet(int design, int tier) {
    bake::SheetSpec spec;
    spec.stem = std::string(bake::kFaceDesigns[size_t(design)].stem) + std::to_string(tier);
    spec.names = bake::cardFaceNames();
    spec.tier = tier;
    spec.maxSize = tier;
    // The classic design gets a second plist, cards plus the tier, which points at the same PNG.
    // It is written only after the sheet succeeded, as it needs the sheet's size and frames.
    const bool classic = bake::kFaceDesigns[size_t(design)].code == 1006;
    jobs_.push_back([this, spec, design, classic, tier] {
      const bake::SheetResult r = runSheet(spec, faces_[design]);
      // The generic card sheet of the tier shares the classic texture.
      if (r.ok && classic &&
          !bake::writePlist(dir_ + "/cards" + std::to_string(tier) + ".plist", spec.stem + ".png", r.width, r.height,
                            r.frames))
        fail("cannot write cards" + std::to_string(tier) + ".plist");
    });
  }

  // Bakes outside the lock so that sheets can be drawn in parallel. On failure the error is
  // already recorded and the result is returned for callers to test ok.
  bake::SheetResult runSheet(const bake::SheetSpec& spec, const bake::Registry& registry) {
    bake::SheetResult r = bake::bakeSheet(spec, registry, dir_);
    if (!r.ok) {
      fail(r.error);
      return r;
    }
    // Taken only after the failure branch: fail locks the same mutex, which is not recursive.
    std::lock_guard lock(mutex_);
    for (const auto& f : r.frames) index_.insert(f.name + "\t" + spec.stem + ".plist");
    return r;
  }

  // Draws a standalone image at the 4096 tier in Portuguese. A name in the resource table without
  // a drawing becomes an error, so the bake fails instead of leaving the file out.
  void addFile(const std::string& name) {
    jobs_.push_back([this, name] {
      const bake::Drawing* d = common_.find(name);
      if (!d) return fail("no drawing for image " + name);
      const bake::Tier tier = bake::tierFor(4096);
      auto [w, h] = d->size(tier);
      bake::Image img(w, h);
      {
        bake::Pen pen(img);
        bake::Art art{pen, double(w), double(h), bake::Lang::Pt, tier};
        d->draw(art);
      }
      if (!img.writePng(dir_ + "/" + name)) return fail("cannot write " + name);
      note(name, "file");
    });
  }

  // The game's copies come from the same paths the baker draws with, under the names given in the
  // font table. Stops at the first failure, since one error already fails the bake.
  void copyFonts() {
    fs::create_directories(dir_ + "/fonts");
    for (const bake::FontFile& f : bake::fontFiles()) {
      if (std::string(f.resourceName).empty()) continue;
      std::error_code ec;
      fs::copy_file(bake::fontPath(f), dir_ + "/" + f.resourceName, fs::copy_options::overwrite_existing, ec);
      if (ec)
        return fail("cannot copy font " + bake::fontPath(f) + " (Debian package " + f.package + "): " + ec.message());
      note(f.resourceName, "font");
    }
  }

  void copyAssets() {
    for (const char* name : kCopiedAssets) {
      const fs::path from = fs::path(assets_) / name;
      std::error_code ec;
      // The recursive option is for the help folder; plain files are copied by the same call.
      fs::copy(from, fs::path(dir_) / name, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
      if (ec) return fail("cannot copy " + from.string() + ": " + ec.message());
      note(name, "asset");
    }
  }

  // index_ is a sorted set, so the lines come out in the same order however the threads were
  // scheduled. The stream is tested once at the end, which also catches a file that could not be
  // opened.
  void writeIndex() {
    std::ofstream out(dir_ + "/index.txt");
    out << "# name\twhere (sheet, or file/font/sound/asset)\n";
    for (const std::string& line : index_) out << line << "\n";
    if (!out) errors_.push_back("cannot write index.txt");
  }

  void note(const std::string& name, const std::string& what) {
    std::lock_guard lock(mutex_);
    index_.insert(name + "\t" + what);
  }

  void fail(const std::string& message) {
    std::lock_guard lock(mutex_);
    errors_.push_back(message);
  }

  std::string dir_;
  std::string assets_;
  bake::Registry faces_[4];
  bake::Registry common_;
  std::vector<std::function<void()>> jobs_;
  // Guards errors_ and index_ while the workers run.
  std::mutex mutex_;
  std::vector<std::string> errors_;
  std::set<std::string> index_;
};

// Returns 1 so that main can print and exit in one statement; a usage error exits with 2 instead.
int reportErrors(const std::vector<std::string>& errors) {
  for (const std::string& e : errors) std::fprintf(stderr, "pyramid-bake: error: %s\n", e.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parse(argc, argv, o)) {
    usage();
    return 2;
  }
  if (const auto missing = bake::missingFonts(); !missing.empty()) return reportErrors(missing);
  if (o.reviewOnly) {
    std::string error;
    if (!bake::writeReview(o.out, o.review, error)) return reportErrors({error});
    std::printf("pyramid-bake: contact sheets written to %s\n", o.review.c_str());
    return 0;
  }

  if (const auto missing = missingAssets(o.assets); !missing.empty()) return reportErrors(missing);
  // For an --out of /a/res the work happens in /a/res.partial and the previous folder waits in
  // /a/res.old. Sharing a parent folder lets the swap be done by renaming instead of copying.
  const fs::path target = fs::absolute(o.out);
  const fs::path partial = target.string() + ".partial";
  const fs::path old = target.string() + ".old";
  std::error_code ec;
  fs::remove_all(partial, ec);
  fs::remove_all(old, ec);
  fs::create_directories(partial, ec);
  if (ec) return reportErrors({"cannot create " + partial.string() + ": " + ec.message()});

  Bake bake(partial.string(), o.assets);
  bake.plan();
  // hardware_concurrency may return 0 when the count is unknown, so at least two threads are used
  // unless --jobs says otherwise.
  const unsigned threads = o.jobs ? o.jobs : std::max(2u, std::thread::hardware_concurrency());
  if (!bake.run(threads)) {
    // The target has not been touched yet, so a failed bake leaves the previous resources in
    // place.
    fs::remove_all(partial, ec);
    return reportErrors(bake.errors());
  }
  // On a first bake there is no target to move, and ec is still clear from create_directories, so
  // the check below passes.
  if (fs::exists(target)) fs::rename(target, old, ec);
  if (ec) return reportErrors({"cannot move the old " + target.string() + " aside: " + ec.message()});
  fs::rename(partial, target, ec);
  if (ec) return reportErrors({"cannot move the new resources into " + target.string() + ": " + ec.message()});
  // The previous folder goes only after the new one has its final name.
  fs::remove_all(old, ec);
  // Runs after the swap because the contact sheets are made from the finished target folder.
  if (!o.review.empty()) {
    std::string error;
    if (!bake::writeReview(target.string(), o.review, error)) return reportErrors({error});
  }
  std::printf("pyramid-bake: resources written to %s\n", target.string().c_str());
  return 0;
}
