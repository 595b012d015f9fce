// Fills one turned or rotated quad in bands of rows on a few helper threads
// besides the caller's own. A pixel of the filler does not depend on the
// part of the quad filled, and each band writes rows of its own, so the
// result is the serial fill's, pixel for pixel. The caller fills bands too
// and waits only for bands a helper has begun: a helper the system has not
// woken yet costs nothing. Small quads are filled on the caller alone; the
// helpers start with the first quad worth sharing.
//
//   sdl::ProjectedQuadBands bands;                      // once, with the renderer
//   bands.fill(filler, texture, tint, target, area);    // as filler.fill(...)
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/sdl/ProjectedQuadFiller.h"

namespace sdl {

class ProjectedQuadBands {
 public:
  // Helpers: one fewer than the processor's cores, at most kMostHelpers;
  // none where threads cannot be had.
  ProjectedQuadBands();
  explicit ProjectedQuadBands(int helpers) : wantedHelpers_(helpers) {}
  ~ProjectedQuadBands();
  ProjectedQuadBands(const ProjectedQuadBands&) = delete;
  ProjectedQuadBands& operator=(const ProjectedQuadBands&) = delete;

  static constexpr int kMostHelpers = 3;
  // Quads of fewer pixels are filled on the caller alone.
  static constexpr long kLeastPixelsToShare = 24 * 1024;

  void fill(const ProjectedQuadFiller& filler, const ProjectedQuadFiller::ConstPixels& texture,
            ProjectedQuadFiller::Tint tint, const ProjectedQuadFiller::Pixels& target,
            const ProjectedQuadFiller::Area& area, RowFill rows = RowFill::Fastest);

  // The helpers started so far.
  [[nodiscard]] int helpers() const { return static_cast<int>(threads_.size()); }

 private:
  struct Job {
    const ProjectedQuadFiller* filler = nullptr;
    ProjectedQuadFiller::ConstPixels texture;
    ProjectedQuadFiller::Tint tint;
    ProjectedQuadFiller::Pixels target;
    ProjectedQuadFiller::Area area;
    RowFill rows = RowFill::Fastest;
    int bandRows = 0;
    int bands = 0;
    uint32_t generation = 0;
  };

  void startHelpers();
  void help();
  // Fills bands of the job until none is left unclaimed, or the job is over.
  void fillBands(const Job& job);
  void fillBand(const Job& job, int band) const;

  int wantedHelpers_ = 0;
  bool helpersStarted_ = false;
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable wake_;
  Job job_;  // the last job handed out (under mutex_)
  bool stopping_ = false;
  // The job's generation (high half) and its next band to claim (low half):
  // a helper late for a job claims nothing of the next one.
  std::atomic<uint64_t> ticket_{0};
  std::atomic<int> bandsDone_{0};
};

}  // namespace sdl
