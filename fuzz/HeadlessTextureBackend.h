// The headless renderer the image fuzz targets decode through, set up once:
// the texture cache draws on it and reads files from the fuzz work folder.
#pragma once

#include "fuzz/FuzzSupport.h"
#include "platform/engine/Backend.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/TextureCache.h"
#include "platform/sdl/HeadlessBackend.h"

namespace fuzzsupport {

inline engine::Backend& headlessTextureBackend() {
  static engine::Backend made = [] {
    engine::Backend headless = sdl::createHeadlessBackend(64, 64);
    if (!headless.render) fail("no headless renderer");
    engine::FileUtils::instance().setResourceRoot(workDir());
    engine::FileUtils::instance().setSearchPaths({""});
    engine::TextureCache::instance().setRenderBackend(headless.render);
    return headless;
  }();
  return made;
}

}  // namespace fuzzsupport
