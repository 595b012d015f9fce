/*
 * Records a frame as a list of draw commands and works out which pixels may differ between two
 * recorded frames. A frame is reset first; then each command's vertices and indices are appended
 * and finishCommand closes it, storing its pixel bounds and a content hash. renderDamage uses the
 * hashes to pair the commands of two frames, drawsAlike to confirm each pair byte for byte, and
 * the bounds of whatever stays unpaired or changes order as damage. DamageList keeps those
 * rectangles few and disjoint.
 */
#include "platform/engine/RendererFrame.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace engine {
namespace {

// Padding bytes would have unspecified values, so equal vertices could hash and compare as
// different.
static_assert(sizeof(Vertex) == 4 * sizeof(float) + sizeof(Color4B), "vertices are compared as bytes");

// Pixels a filtered edge may reach past the geometry.
constexpr double kBoundsMargin = 1.0;

// FNV-1a, continued from the hash passed in, so several fields can be chained into one value.
uint64_t hashBytes(uint64_t hash, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) {
    hash ^= bytes[i];
    hash *= 1099511628211ULL;
  }
  return hash;
}

// A pixel edge within 0..limit.
int clampedEdge(double edge, int limit) { return static_cast<int>(std::clamp(edge, 0.0, static_cast<double>(limit))); }

// Rounds outwards, adds the margin, then clamps to the frame: x from 10.2 to 20.5 gives left 9 and
// right 22. Geometry wholly outside, say x from -30 to -10, clamps to 0 on both sides and comes
// out empty, so it never causes damage.
PixelRect boundsOf(std::span<const Vertex> vertices, Size frame) {
  if (vertices.empty()) return {};
  float minX = vertices[0].x, maxX = minX, minY = vertices[0].y, maxY = minY;
  bool finite = true;
  for (const Vertex& v : vertices) {
    finite = finite && std::isfinite(v.x) && std::isfinite(v.y);
    minX = std::min(minX, v.x);
    maxX = std::max(maxX, v.x);
    minY = std::min(minY, v.y);
    maxY = std::max(maxY, v.y);
  }
  const int width = static_cast<int>(frame.width);
  const int height = static_cast<int>(frame.height);
  // NaN or infinite positions give no usable edges, and converting NaN to int is undefined, so the
  // command counts as touching the whole frame.
  if (!finite) return {0, 0, width, height};
  return {clampedEdge(std::floor(minX) - kBoundsMargin, width), clampedEdge(std::floor(minY) - kBoundsMargin, height),
          clampedEdge(std::ceil(maxX) + kBoundsMargin, width), clampedEdge(std::ceil(maxY) + kBoundsMargin, height)};
}

// Keeps the list disjoint and at most maxRects long, merging what overlaps
// and then the pairs whose union adds the fewest pixels.
class DamageList {
 public:
  // At least one rectangle must be allowed: with a limit of 0, add would call mergeCheapestPair on
  // a single rectangle, which has no pair.
  explicit DamageList(std::size_t maxRects) : maxRects_(std::max<std::size_t>(maxRects, 1)) {}

  void add(PixelRect rect) {
    if (rect.isEmpty()) return;
    insertDisjoint(rect);
    while (rects_.size() > maxRects_) mergeCheapestPair();
  }
  [[nodiscard]] std::vector<PixelRect> take() { return std::move(rects_); }

 private:
  void insertDisjoint(PixelRect rect) {
    for (std::size_t i = 0; i < rects_.size();) {
      if (rects_[i].intersects(rect)) {
        rect = rect.unitedWith(rects_[i]);
        rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(i));
        // The grown rectangle may now overlap one already passed. With (0,0,2,2) and (4,0,6,4) in
        // the list, adding (1,3,5,5) misses the first and joins the second to (1,0,6,5), which
        // does overlap the first. Each restart follows an erase, so the loop ends.
        i = 0;
      } else {
        ++i;
      }
    }
    rects_.push_back(rect);
  }
  void mergeCheapestPair() {
    std::size_t bestA = 0, bestB = 1;
    // The rectangles are disjoint, so a union is never smaller than its two parts together and no
    // real cost is negative; -1 can mean that no pair has been seen yet.
    long long bestCost = -1;
    for (std::size_t a = 0; a < rects_.size(); ++a) {
      for (std::size_t b = a + 1; b < rects_.size(); ++b) {
        // Pixels redrawn needlessly if the two become one: 0 for two 10x10 squares side by side,
        // 400 if a gap of 40 lies between them.
        const long long cost = rects_[a].unitedWith(rects_[b]).area() - rects_[a].area() - rects_[b].area();
        if (bestCost < 0 || cost < bestCost) {
          bestCost = cost;
          bestA = a;
          bestB = b;
        }
      }
    }
    const PixelRect merged = rects_[bestA].unitedWith(rects_[bestB]);
    // bestB is the larger index, so erasing it first leaves bestA valid.
    rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(bestB));
    rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(bestA));
    // The union may cover other rectangles in the list, so it goes through the overlap check
    // again.
    insertDisjoint(merged);
  }

  std::size_t maxRects_;
  std::vector<PixelRect> rects_;
};

// Positions (in `in`) of a longest strictly increasing subsequence.
std::vector<std::size_t> longestIncreasing(const std::vector<std::size_t>& in) {
  std::vector<std::size_t> tails;  // positions in `in` ending the best run of each length
  std::vector<std::size_t> previous(in.size(), SIZE_MAX);
  for (std::size_t i = 0; i < in.size(); ++i) {
    // Finds the shortest run that this value can't extend and makes the value its new end;
    // lower_bound makes equal values replace each other, which keeps runs strict. For 2, 0, 1 the
    // 0 replaces the 2, the 1 extends it, and the result is positions 1 and 2.
    const auto at = std::lower_bound(tails.begin(), tails.end(), in[i],
                                     [&](std::size_t tail, std::size_t value) { return in[tail] < value; });
    if (at != tails.begin()) previous[i] = *(at - 1);
    if (at == tails.end()) {
      tails.push_back(i);
    } else {
      *at = i;
    }
  }
  std::vector<std::size_t> run;
  // SIZE_MAX marks the start of a run and also covers empty input, which yields an empty run.
  for (std::size_t i = tails.empty() ? SIZE_MAX : tails.back(); i != SIZE_MAX; i = previous[i]) run.push_back(i);
  std::reverse(run.begin(), run.end());
  return run;
}

}  // namespace

PixelRect PixelRect::unitedWith(const PixelRect& other) const {
  // An empty rectangle must not count, or a default one at 0,0 would stretch the union to the
  // origin.
  if (isEmpty()) return other;
  if (other.isEmpty()) return *this;
  return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
          std::max(bottom, other.bottom)};
}

Rect PixelRect::toRect() const {
  return Rect(static_cast<float>(left), static_cast<float>(top), static_cast<float>(right - left),
              static_cast<float>(bottom - top));
}

// The size has to be set before any command is finished, because bounds are clamped to it.
void RenderFrame::reset(Size drawable, Color4B clear) {
  size = drawable;
  clearColor = clear;
  commands.clear();
  vertices.clear();
  indices.clear();
}

void RenderFrame::finishCommand(const Texture* texture, BlendMode blend, uint32_t firstVertex,
                                uint32_t firstIndex) {
  RenderCommand command;
  command.texture = texture;
  command.textureSerial = texture ? texture->serial() : 0;
  command.blend = blend;
  command.firstVertex = firstVertex;
  // Everything from firstVertex to the end of the array belongs to this command, so it must be
  // closed before the next one's vertices are appended. The same holds for indices.
  command.vertexCount = static_cast<uint32_t>(vertices.size()) - firstVertex;
  command.firstIndex = firstIndex;
  command.indexCount = static_cast<uint32_t>(indices.size()) - firstIndex;
  command.bounds = boundsOf(verticesOf(command), size);
  // The offsets into the arrays are left out, so a quad keeps its hash when commands before it
  // come or go.
  uint64_t hash = 14695981039346656037ULL;
  hash = hashBytes(hash, &command.textureSerial, sizeof command.textureSerial);
  hash = hashBytes(hash, &command.blend, sizeof command.blend);
  hash = hashBytes(hash, vertices.data() + firstVertex, command.vertexCount * sizeof(Vertex));
  hash = hashBytes(hash, indices.data() + firstIndex, command.indexCount * sizeof(int));
  command.hash = hash;
  commands.push_back(command);
}

// Vertices lie row by row, one more per row than there are columns. For 2 columns and 3 rows the
// stride is 3 and the last row starts at 9, giving vertices 0, 2, 11 and 9.
std::array<Vertex, 4> RenderFrame::cornersOf(const RenderCommand& command) const {
  const std::span<const Vertex> grid = verticesOf(command);
  const std::size_t stride = std::size_t{command.gridColumns} + 1;
  const std::size_t top = std::size_t{command.gridRows} * stride;
  return {grid[0], grid[command.gridColumns], grid[top + command.gridColumns], grid[top]};
}

// The span points into the vector, so appending vertices may invalidate it.
std::span<const Vertex> RenderFrame::verticesOf(const RenderCommand& command) const {
  return std::span<const Vertex>(vertices).subspan(command.firstVertex, command.vertexCount);
}

std::span<const int> RenderFrame::indicesOf(const RenderCommand& command) const {
  return std::span<const int>(indices).subspan(command.firstIndex, command.indexCount);
}

bool RenderFrame::drawsAlike(const RenderCommand& command, const RenderFrame& that,
                             const RenderCommand& other) const {
  // Cheap checks come first; the byte comparison below keeps a hash collision from passing as a
  // match. Equal counts also keep memcmp within both ranges.
  if (command.hash != other.hash || command.texture != other.texture ||
      command.textureSerial != other.textureSerial || command.blend != other.blend ||
      command.vertexCount != other.vertexCount || command.indexCount != other.indexCount) {
    return false;
  }
  return std::memcmp(vertices.data() + command.firstVertex, that.vertices.data() + other.firstVertex,
                     command.vertexCount * sizeof(Vertex)) == 0 &&
         std::memcmp(indices.data() + command.firstIndex, that.indices.data() + other.firstIndex,
                     command.indexCount * sizeof(int)) == 0;
}

std::size_t commonHead(const RenderFrame& before, const RenderFrame& after) {
  const std::vector<RenderCommand>& old = before.commands;
  const std::vector<RenderCommand>& now = after.commands;
  std::size_t head = 0;
  while (head < old.size() && head < now.size() && before.drawsAlike(old[head], after, now[head])) ++head;
  return head;
}

std::vector<PixelRect> renderDamage(const RenderFrame& before, const RenderFrame& after, std::size_t maxRects) {
  DamageList damage(maxRects);
  const std::vector<RenderCommand>& old = before.commands;
  const std::vector<RenderCommand>& now = after.commands;
  // Most frames change little: skip what both start and end with.
  const std::size_t head = commonHead(before, after);
  std::size_t oldEnd = old.size();
  std::size_t nowEnd = now.size();
  // Stopping at head keeps a command from being matched twice: for old A, A and new A, the head
  // takes the only new one and the second old A remains as damage.
  while (oldEnd > head && nowEnd > head && before.drawsAlike(old[oldEnd - 1], after, now[nowEnd - 1])) {
    --oldEnd;
    --nowEnd;
  }

  // In between, pair each new command with an old one that draws alike (in
  // order among equals); pairs out of order are damage as well.
  std::unordered_map<uint64_t, std::vector<std::size_t>> oldByHash;
  for (std::size_t i = head; i < oldEnd; ++i) oldByHash[old[i].hash].push_back(i);
  std::unordered_map<uint64_t, std::size_t> taken;
  std::vector<std::size_t> pairedNow;
  std::vector<std::size_t> pairedOld;
  std::vector<bool> oldKept(old.size(), false);
  for (std::size_t i = head; i < nowEnd; ++i) {
    const auto bucket = oldByHash.find(now[i].hash);
    // Counts the old commands of this hash already used, so duplicates pair one to one: with two
    // equal old commands and three new ones, the third is damage.
    std::size_t& next = taken[now[i].hash];
    if (bucket != oldByHash.end() && next < bucket->second.size() &&
        before.drawsAlike(old[bucket->second[next]], after, now[i])) {
      pairedNow.push_back(i);
      pairedOld.push_back(bucket->second[next]);
      ++next;
    } else {
      damage.add(now[i].bounds);
    }
  }
  std::vector<bool> nowKept(now.size(), false);
  // pairedOld follows the new order, so an increasing run is a set of commands whose relative
  // order is unchanged. Old A, B, C against new C, A, B gives 2, 0, 1: A and B are kept and only C
  // is redrawn.
  for (const std::size_t at : longestIncreasing(pairedOld)) {
    nowKept[pairedNow[at]] = true;
    oldKept[pairedOld[at]] = true;
  }
  for (std::size_t i = 0; i < pairedNow.size(); ++i) {
    if (!nowKept[pairedNow[i]]) damage.add(now[pairedNow[i]].bounds);
  }
  // Removed commands uncover what lay beneath them, and a moved quad must be cleared from its old
  // place as well as drawn in the new one. The loop stays between head and oldEnd because commands
  // outside were matched without being marked in oldKept.
  for (std::size_t i = head; i < oldEnd; ++i) {
    if (!oldKept[i]) damage.add(old[i].bounds);
  }
  return damage.take();
}

}  // namespace engine
