/*
 * Synthesises short sound effects from tones and filtered noise and encodes them as mono MP3. Each
 * generator fills a buffer of float samples and scales it to a chosen peak; fades or envelopes
 * bring the edges towards zero to avoid clicks. Noise has fixed seeds, so a generator gives the
 * same samples on each run, but adding or moving a random draw changes everything after it.
 * soundSpecs pairs file names with generators, and writeMp3 turns a finished buffer into a file.
 */
#include "tools/bake/Sound.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>

namespace bake {

namespace {

constexpr int kRate = 44100;

// Small deterministic generator (xorshift64*), independent of the library.
class Noise {
 public:
  // A zero state would stay zero for ever under shifts and xor, so seed 0 is replaced by 1.
  explicit Noise(uint64_t seed) : state_(seed ? seed : 1) {}
  double uniform() {  // 0..1
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53, so the result
    // can be 0 but never reaches 1.
    return double((state_ * 2685821657736338717ULL) >> 11) / double(1ULL << 53);
  }
  double white() { return uniform() * 2 - 1; }

 private:
  uint64_t state_;
};

// RBJ band-pass biquad.
class BandPass {
 public:
  // Gain is 1 at freq, and a higher q narrows the band. The coefficient for the previous input is
  // zero in this filter, so run has no such term and keeps x1_ only to pass it on to x2_.
  BandPass(double freq, double q) {
    const double w = 2 * M_PI * freq / kRate, alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
    b0_ = alpha / a0;
    b2_ = -alpha / a0;
    a1_ = -2 * std::cos(w) / a0;
    a2_ = (1 - alpha) / a0;
  }
  // The output depends on earlier calls, so each independent sound needs its own filter, fed with
  // samples in order.
  double run(double x) {
    const double y = b0_ * x + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
  }

 private:
  double b0_, b2_, a1_, a2_;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

std::vector<float> silence(double seconds) { return std::vector<float>(size_t(seconds * kRate), 0.0f); }

void normalize(std::vector<float>& s, double peak) {
  float m = 0;
  for (float v : s) m = std::max(m, std::fabs(v));
  // An all-zero buffer is left alone, which avoids dividing by zero.
  if (m > 0)
    for (float& v : s) v = float(v / m * peak);
}

void fadeEdges(std::vector<float>& s, double inSeconds, double outSeconds) {
  // Linear ramps that set the very first and last sample to 0. A zero length skips its loop and so
  // its division, and the size checks cover buffers shorter than a fade.
  const size_t in = size_t(inSeconds * kRate), out = size_t(outSeconds * kRate);
  for (size_t i = 0; i < in && i < s.size(); ++i) s[i] *= float(double(i) / in);
  for (size_t i = 0; i < out && i < s.size(); ++i) s[s.size() - 1 - i] *= float(double(i) / out);
}

// A soft, short tick: a damped 1.6 kHz tone over a tiny filtered transient.
std::vector<float> menuClick() {
  std::vector<float> s = silence(0.06);
  Noise n(11);
  BandPass bp(3000, 1.2);
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / kRate;
    // The tone falls to about a third in 11 ms and the tick in 2.5 ms, so the noise is heard only
    // at the onset.
    const double tone = std::sin(2 * M_PI * 1600 * t) * std::exp(-t * 90);
    const double tick = bp.run(n.white()) * std::exp(-t * 400);
    s[i] = float(0.7 * tone + 0.5 * tick);
  }
  normalize(s, 0.55);
  fadeEdges(s, 0.0005, 0.01);
  return s;
}

// A card laid down: a papery snap with a little low body.
std::vector<float> cardPlace() {
  std::vector<float> s = silence(0.12);
  Noise n(23);
  BandPass hi(2600, 0.8), lo(420, 0.9);
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / kRate;
    // One noise value feeds both filters, so the snap and the body belong to the same impact; the
    // low part fades more slowly.
    const double noise = n.white();
    const double snap = hi.run(noise) * std::exp(-t * 110);
    const double body = lo.run(noise) * std::exp(-t * 45) + 0.3 * std::sin(2 * M_PI * 170 * t) * std::exp(-t * 60);
    s[i] = float(snap + 0.8 * body);
  }
  normalize(s, 0.7);
  fadeEdges(s, 0.001, 0.02);
  return s;
}

// A riffle shuffle: many tiny card flicks, fast in the middle, then a settle.
std::vector<float> shuffle() {
  std::vector<float> s = silence(0.95);
  Noise n(37);
  BandPass bp(3400, 1.5);
  std::vector<double> flicks;
  for (double t = 0.03; t < 0.75;) {
    flicks.push_back(t);
    const double mid = std::fabs(t - 0.38) / 0.38;  // 0 in the middle, 1 at the ends
    // Gaps run from 8 to 12 ms in the middle to about 21 to 25 ms at the start. As t grows by at
    // least 8 ms each time, the loop ends and the 6 ms bursts below never overlap.
    t += 0.008 + 0.014 * mid + 0.004 * n.uniform();
  }
  std::vector<double> burst(s.size(), 0.0);
  for (double t0 : flicks) {
    const size_t start = size_t(t0 * kRate);
    const double amp = 0.5 + 0.5 * n.uniform();
    for (size_t k = 0; k < size_t(0.006 * kRate) && start + k < s.size(); ++k)
      burst[start + k] += amp * std::exp(-double(k) / (0.0012 * kRate));
  }
  // The bursts shape the noise before the filter, which lets the filter ring on briefly after each
  // flick.
  for (size_t i = 0; i < s.size(); ++i) s[i] = float(bp.run(n.white() * burst[i]));
  // The final knock of the squared deck.
  BandPass knock(600, 1.0);
  const size_t at = size_t(0.82 * kRate);
  for (size_t k = 0; at + k < s.size(); ++k)
    s[at + k] += float(knock.run(n.white()) * 1.6 * std::exp(-double(k) / (0.012 * kRate)));
  normalize(s, 0.7);
  fadeEdges(s, 0.002, 0.03);
  return s;
}

// Two short low buzzes.
std::vector<float> errorBuzz() {
  std::vector<float> s = silence(0.42);
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / kRate;
    double env = 0;
    for (double start : {0.0, 0.2}) {
      const double u = t - start;
      // Each buzz lasts 160 ms, rising over 8 ms and falling over the last 40. The envelope is
      // zero at both ends of the buffer, so no edge fade is needed.
      if (u >= 0 && u < 0.16) env += std::min(1.0, u / 0.008) * std::min(1.0, (0.16 - u) / 0.04);
    }
    double v = 0;
    // Odd harmonics at 1/h give a harsh, square-like tone. The second set at 123 Hz beats against
    // 118 Hz five times a second in the fundamental.
    for (int h = 1; h <= 7; h += 2)
      v += std::sin(2 * M_PI * 118 * h * t) / h + 0.6 * std::sin(2 * M_PI * 123 * h * t) / h;
    s[i] = float(env * v);
  }
  normalize(s, 0.6);
  return s;
}

// A small crowd applauding: many band-passed noise claps at random times.
std::vector<float> applause() {
  const double length = 2.8;
  std::vector<float> s = silence(length);
  Noise n(53);
  std::vector<double> mixBuf(s.size(), 0.0);
  const int clappers = 14;
  for (int c = 0; c < clappers; ++c) {
    // Every clapper gets a separate filter, centred between 900 and 3100 Hz, so the hands sound
    // different.
    BandPass tone(900 + 2200 * n.uniform(), 1.4 + n.uniform());
    double t = 0.02 + 0.15 * n.uniform();
    const double rate = 3.2 + 2.0 * n.uniform();  // claps per second
    std::vector<double> voice(s.size(), 0.0);
    // The limit is drawn anew at each check, between 2.2 and 2.6 s, so the clappers stop at
    // different times.
    while (t < length - 0.6 + 0.4 * n.uniform()) {
      const size_t start = size_t(t * kRate);
      const double amp = 0.6 + 0.4 * n.uniform();
      for (size_t k = 0; k < size_t(0.025 * kRate) && start + k < s.size(); ++k)
        voice[start + k] += amp * std::exp(-double(k) / (0.004 * kRate));
      t += 1.0 / rate * (0.85 + 0.3 * n.uniform());
    }
    for (size_t i = 0; i < s.size(); ++i) mixBuf[i] += tone.run(n.white() * voice[i]);
  }
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / kRate;
    // Swells over 0.25 s and fades through the last second, from 1.8 to 2.8 s.
    const double env = std::min(1.0, t / 0.25) * std::min(1.0, (length - t) / 1.0);
    s[i] = float(mixBuf[i] * env);
  }
  normalize(s, 0.75);
  return s;
}

}  // namespace

const std::vector<SoundSpec>& soundSpecs() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::vector<SoundSpec> specs = {
      {"menuclick.mp3", menuClick}, {"cardPlace1.mp3", cardPlace}, {"cardOpenPackage1.mp3", shuffle},
      {"error.mp3", errorBuzz},     {"applause.mp3", applause},
  };
  return specs;
}

bool writeMp3(const std::string& path, const std::vector<float>& samples, std::string& error) {
  // lame_close runs on every return path through the deleter.
  std::unique_ptr<lame_global_flags, int (*)(lame_global_flags*)> lame(lame_init(), lame_close);
  if (!lame) {
    error = "cannot start the MP3 encoder";
    return false;
  }
  lame_set_num_channels(lame.get(), 1);
  lame_set_in_samplerate(lame.get(), kRate);
  lame_set_out_samplerate(lame.get(), kRate);
  lame_set_mode(lame.get(), MONO);
  lame_set_brate(lame.get(), 96);
  lame_set_VBR(lame.get(), vbr_off);
  lame_set_quality(lame.get(), 2);
  // The tag frame would have to be filled in at the start of the file after encoding; without it
  // the bytes can be written just as they come.
  lame_set_bWriteVbrTag(lame.get(), 0);
  if (lame_init_params(lame.get()) < 0) {
    error = "cannot set up the MP3 encoder";
    return false;
  }
  std::vector<short> pcm(samples.size());
  // Clamping comes before the conversion so that loud samples cannot wrap around in a short; full
  // scale maps to 32000, just under the limit of 32767.
  for (size_t i = 0; i < samples.size(); ++i)
    pcm[i] = short(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32000.0f));
  // Room for LAME's worst case of 1.25 bytes per sample plus 7200, and another 7200 for the flush.
  // 4410 samples give 19912 bytes.
  std::vector<unsigned char> mp3(size_t(1.25 * pcm.size() + 7200 + 7200));
  const int written =
      lame_encode_buffer(lame.get(), pcm.data(), pcm.data(), int(pcm.size()), mp3.data(), int(mp3.size()));
  if (written < 0) {
    error = "MP3 encoding failed for " + path;
    return false;
  }
  // The encoder holds back samples until a frame is full, so the flush is needed to get the end of
  // the sound. Its output goes right after the bytes already written.
  const int tail = lame_encode_flush(lame.get(), mp3.data() + written, int(mp3.size()) - written);
  if (tail < 0) {
    error = "MP3 encoding failed for " + path;
    return false;
  }
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(mp3.data()), written + tail);
  out.flush();
  if (!out) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace bake
