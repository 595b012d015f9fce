// Named sprite frames from our .plist sheets (platform/engine/SHEETS.md), each
// sheet's texture loaded through TextureCache. A sheet is added whole or not
// at all. When two loaded sheets name the same frame the one loaded last is
// seen; dropping it uncovers the other's again. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/SpriteFrame.h"

namespace engine {

class SpriteFrameCache {
 public:
  static SpriteFrameCache& instance();

  // The sheet named by a path or a search-path name. False and one log line
  // when it is missing, damaged or foreign. A sheet already loaded is not
  // read again; its frames become the ones seen.
  bool addSpriteFramesWithFile(const std::string& plist);
  // Null when unknown (no log; callers log).
  [[nodiscard]] std::shared_ptr<SpriteFrame> spriteFrameByName(const std::string& name) const;
  // The full path of the sheet the frame came from, or nullopt.
  [[nodiscard]] std::optional<std::string> sheetOfFrame(const std::string& name) const;

  // plist: as it was added, or its full path. Frames held elsewhere stay valid.
  void removeSpriteFramesFromFile(const std::string& plist);
  void removeSpriteFrames();
  [[nodiscard]] bool isSpriteFramesWithFileLoaded(const std::string& plist) const;
  [[nodiscard]] size_t frameCount() const { return frames_.size(); }
  // The references to the texture that only this cache holds: those of the
  // frames of loaded sheets that nothing outside the cache holds.
  [[nodiscard]] long unusedFrameReferences(const Texture& texture) const;
  // Whether those are all of these references to the texture; quick for a
  // texture held by more than its frames (drawn by a sprite).
  [[nodiscard]] bool holdsOnly(const Texture& texture, long references) const;

  SpriteFrameCache(const SpriteFrameCache&) = delete;
  SpriteFrameCache& operator=(const SpriteFrameCache&) = delete;

 private:
  struct Sheet {
    std::string name;      // as the game named it
    std::string fullPath;
    const Texture* texture = nullptr;  // every frame's
    std::map<std::string, std::shared_ptr<SpriteFrame>> frames;
  };
  struct Entry {
    std::shared_ptr<SpriteFrame> frame;
    std::string sheetPath;
  };

  SpriteFrameCache() = default;
  [[nodiscard]] std::vector<Sheet>::const_iterator findSheet(const std::string& plist) const;
  [[nodiscard]] std::optional<Sheet> readSheet(const std::string& plist, const std::string& fullPath) const;
  void showFramesOf(const Sheet& sheet);
  void uncoverFrame(const std::string& name);

  std::vector<Sheet> sheets_;  // in load order, the last one on top
  std::map<std::string, Entry> frames_;
};

}  // namespace engine
