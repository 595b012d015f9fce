// Which OpenGL drivers the window backend passes over for SDL's software
// renderer: those that rasterise on the CPU, never a GPU's.
#include "platform/sdl/SdlRenderBackend.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

struct Case {
  std::string_view glRenderer;
  bool cpu;
};

TEST(CpuGlRenderer, MesaCpuDriversAreRecognisedAndGpusAreNot) {
  const Case cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Software Rasterizer", true},
      {"SWR (LLVM 12.0.0, 256 bits)", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"AMD Radeon RX 6600 (navy_flounder, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
      {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
      {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sdl::SdlRenderBackend::isCpuGlRenderer(c.glRenderer), c.cpu) << c.glRenderer;
  }
}

}  // namespace
