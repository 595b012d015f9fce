// How the desktop host wants its window: title, size in points, full screen.
#pragma once

#include <string>

namespace sdl {

struct WindowOptions {
  std::string title;
  int width = 0;   // points (HiDPI: the drawable may be larger)
  int height = 0;
  bool fullscreen = false;  // full screen on the desktop's resolution
  bool resizable = true;
  // The audio device opens with WindowBackend::openAudio() or the first
  // sound played, not with the window (it would delay the first frame).
  bool openAudioLater = false;
  // A software renderer draws on a frame of our own in memory shared with
  // the X server (XShmFrame) where it can; off, on SDL's window surface.
  bool sharedMemoryFrame = true;
};

}  // namespace sdl
