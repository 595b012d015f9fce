/*
 * Splits the filling of an area into bands of rows, shared between the calling thread and helper
 * threads started at the first area worth it. A fill publishes a job under the mutex, then caller
 * and helpers claim bands from one atomic ticket until none are left, and the caller waits for the
 * count of finished bands. There is one job slot, one ticket and one count, so fills must not
 * overlap.
 */
#include "platform/sdl/ProjectedQuadBands.h"

#include "platform/engine/Threads.h"

#include <algorithm>
#include <system_error>

namespace sdl {
namespace {

int defaultHelpers() {
  if (!engine::threadsAvailable()) return 0;
  // hardware_concurrency() may return 0 when the number is unknown; the clamp turns the resulting
  // -1 into no helpers.
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(cores - 1, 0, ProjectedQuadBands::kMostHelpers);
}

}  // namespace

ProjectedQuadBands::ProjectedQuadBands() : ProjectedQuadBands(defaultHelpers()) {}

void ProjectedQuadBands::startHelpers() {
  helpersStarted_ = true;
  for (int i = 0; i < wantedHelpers_; ++i) {
    try {
      threads_.emplace_back([this] { help(); });
    } catch (const std::system_error&) {
      break;  // fewer helpers, or none: the caller fills alone
    }
  }
}

ProjectedQuadBands::~ProjectedQuadBands() {
  {
    // Under the mutex, so a helper cannot check the flag, miss the wake-up and sleep for good.
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void ProjectedQuadBands::fillBand(const Job& job, int band) const {
  const int top = job.area.top + band * job.bandRows;
  const int bottom = std::min(job.area.bottom, top + job.bandRows);
  const ProjectedQuadFiller::Area part{job.area.left, top, job.area.right, bottom};
  // Row 0 of the target is area.top, so the band's pixels start top - area.top rows in.
  const ProjectedQuadFiller::Pixels rows{job.target.data + static_cast<std::ptrdiff_t>(top - job.area.top) * job.target.pitch,
                                         job.target.pitch, job.target.width, bottom - top};
  job.filler->fill(job.texture, job.tint, rows, part, job.rows);
}

void ProjectedQuadBands::fillBands(const Job& job) {
  // The job's number sits in the high 32 bits and the next band in the low 32, so a late helper
  // holding an old job fails the comparison and cannot claim a band of the new one.
  const uint64_t generation = uint64_t{job.generation} << 32;
  uint64_t ticket = ticket_.load(std::memory_order_acquire);
  for (;;) {
    const auto band = static_cast<int>(ticket & 0xffffffffu);
    if ((ticket & ~uint64_t{0xffffffffu}) != generation || band >= job.bands) return;
    if (!ticket_.compare_exchange_weak(ticket, ticket + 1, std::memory_order_acq_rel)) continue;
    fillBand(job, band);
    bandsDone_.fetch_add(1, std::memory_order_release);
    ticket = ticket_.load(std::memory_order_acquire);
  }
}

void ProjectedQuadBands::help() {
  uint32_t seen = 0;
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || job_.generation != seen; });
      if (stopping_) return;
      job = job_;
      seen = job.generation;
    }
    fillBands(job);
  }
}

void ProjectedQuadBands::fill(const ProjectedQuadFiller& filler, const ProjectedQuadFiller::ConstPixels& texture,
                              ProjectedQuadFiller::Tint tint, const ProjectedQuadFiller::Pixels& target,
                              const ProjectedQuadFiller::Area& area, RowFill rows) {
  const int height = area.bottom - area.top;
  const long pixels = static_cast<long>(area.right - area.left) * height;
  const bool worthSharing = pixels >= kLeastPixelsToShare && height >= 2;
  if (worthSharing && !helpersStarted_) startHelpers();
  if (threads_.empty() || !worthSharing) {
    filler.fill(texture, tint, target, area, rows);
    return;
  }
  // A few bands a thread, so one woken late still finds some.
  const int bandRows = (height + 4 * (helpers() + 1) - 1) / (4 * (helpers() + 1));
  // For 100 rows and 3 helpers: 115 / 16 = 7 rows a band, so 15 bands, the last of 2 rows.
  Job job{&filler, texture, tint, target, area, rows, bandRows, (height + bandRows - 1) / bandRows, 0};
  {
    const std::lock_guard lock(mutex_);
    job.generation = job_.generation + 1;
    job_ = job;
    // Zeroed before the ticket is released, so no finished band of this job is counted and then
    // wiped.
    bandsDone_.store(0, std::memory_order_relaxed);
    ticket_.store(uint64_t{job.generation} << 32, std::memory_order_release);
  }
  wake_.notify_all();
  fillBands(job);
  // Every band is claimed: the ones helpers are filling are nearly done.
  while (bandsDone_.load(std::memory_order_acquire) < job.bands) std::this_thread::yield();
}

}  // namespace sdl
