#include "app/QuitSignals.h"

#include <SDL.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>

namespace app {
namespace {

constexpr std::array kQuitSignals{SIGTERM, SIGINT, SIGHUP, SIGQUIT};
constexpr unsigned char kStopWatching = 0;

volatile sig_atomic_t gSignalPipe = -1;

// Async-signal-safe: one write to a non-blocking pipe.
void onQuitSignal(int signal) {
  const int saved = errno;
  const auto byte = static_cast<unsigned char>(signal);
  if (gSignalPipe >= 0) (void)!::write(gSignalPipe, &byte, 1);
  errno = saved;
}

std::function<void()>& lastWords() {
  static std::function<void()> words;
  return words;
}

// Xlib's handler for a lost connection must not return.
int onDisplayIoError(void*) {
  std::fputs("pyramid: the display went away; saving and ending\n", stderr);
  if (lastWords()) lastWords()();
  ::_exit(1);
}

}  // namespace

QuitSignals::QuitSignals() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) return;
  // The reading end waits.
  ::fcntl(pipe_[0], F_SETFL, ::fcntl(pipe_[0], F_GETFL) & ~O_NONBLOCK);
  gSignalPipe = pipe_[1];
  struct sigaction action {};
  action.sa_handler = onQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : kQuitSignals) ::sigaction(signal, &action, nullptr);
  watcher_ = std::thread([this] { watch(); });
}

QuitSignals::~QuitSignals() {
  if (pipe_[1] < 0) return;
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  for (const int signal : kQuitSignals) ::sigaction(signal, &action, nullptr);
  gSignalPipe = -1;
  (void)!::write(pipe_[1], &kStopWatching, 1);
  if (watcher_.joinable()) watcher_.join();
  ::close(pipe_[0]);
  ::close(pipe_[1]);
}

// SDL takes events only once it has started: a signal that comes sooner is
// held and its quit pushed again until SDL takes it.
static bool pushQuit() {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  return SDL_PushEvent(&quit) == 1;
}

void QuitSignals::watch() {
  constexpr int kRetryMs = 10;
  bool quitPending = false;
  for (;;) {
    pollfd ready{pipe_[0], POLLIN, 0};
    if (::poll(&ready, 1, quitPending ? kRetryMs : -1) > 0) {
      unsigned char byte = 0;
      const ssize_t got = ::read(pipe_[0], &byte, 1);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0 || byte == kStopWatching) return;
      quitPending = true;
    }
    if (quitPending && pushQuit()) quitPending = false;
  }
}

void QuitSignals::onDisplayLost(std::function<void()> words) {
  lastWords() = std::move(words);
  // SDL loads Xlib itself; without it there is no X display to lose.
  void* xlib = ::dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (!xlib) return;
  using IoErrorHandler = int (*)(void*);
  using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler);
  if (auto set = reinterpret_cast<SetIoErrorHandler>(::dlsym(xlib, "XSetIOErrorHandler"))) set(onDisplayIoError);
  ::dlclose(xlib);
}

}  // namespace app
