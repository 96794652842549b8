// The sound generator's synthesiser: seeded noise, oscillators, envelopes, filters and a small
// reverb, all at one rate. Everything is plain arithmetic on float buffers, so one seed gives the
// same samples on every run.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace genmedia::sound {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

using Mono = std::vector<float>;

struct Stereo {
  Mono l, r;
  size_t size() const { return l.size(); }
  void resize(size_t n) {
    l.resize(n, 0.0f);
    r.resize(n, 0.0f);
  }
};

inline size_t Samples(double seconds) { return size_t(std::lround(seconds * kRate)); }
/// Frequency of a MIDI note number (69 = A 440 Hz).
inline double NoteHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }
inline float Db(double db) { return float(std::pow(10.0, db / 20.0)); }

/// xorshift64*: small, fast and the same everywhere.
class Rng {
 public:
  explicit Rng(uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {
    if (!s_) s_ = 1;
  }
  uint64_t Next() {
    s_ ^= s_ >> 12;
    s_ ^= s_ << 25;
    s_ ^= s_ >> 27;
    return s_ * 0x2545F4914F6CDD1Dull;
  }
  /// [0, 1)
  double Uniform() { return double(Next() >> 11) * (1.0 / 9007199254740992.0); }
  /// [-1, 1)
  float Signed() { return float(Uniform() * 2.0 - 1.0); }
  double Range(double a, double b) { return a + (b - a) * Uniform(); }
  int Int(int n) { return n > 0 ? int(Next() % uint64_t(n)) : 0; }

 private:
  uint64_t s_;
};

/// RBJ biquad; its coefficients may be moved every sample for sweeps.
class Biquad {
 public:
  enum Kind { LowPass, HighPass, BandPass, Peak };
  void Set(Kind kind, double hz, double q, double gainDb = 0);
  float operator()(float x) {
    const float y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
  }

 private:
  float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

/// Attack, hold at the peak, exponential decay to silence (time constant `decay`), and a short
/// release at `length` so nothing is cut off mid-wave.
struct Envelope {
  double attack = 0.005, hold = 0, decay = 0.2, length = 1.0, release = 0.01;
  /// Sustain level the decay falls to (0: it falls away), held until the release.
  double sustain = 0;
  float At(double t) const;
};

/// One tone: a sum of partials (ratio to the base, gain), optionally frequency-modulated (a bell
/// or an electric piano), with a glide from `hz` to `hzEnd` and vibrato.
struct Tone {
  double hz = 440, hzEnd = 0;  ///< hzEnd 0: no glide
  double glide = 0;            ///< seconds of the glide (0: over the whole length)
  Envelope env;
  /// Empty: the base alone.
  std::vector<std::pair<double, double>> partials;
  /// Partials above the base decay this much faster per ratio step (bright attack, soft tail).
  double brightDecay = 0;
  double fmRatio = 0, fmIndex = 0, fmDecay = 0.3;  ///< fmIndex 0: no FM
  double vibratoHz = 0, vibratoCents = 0;
  double amp = 0.5;
};

/// Adds the tone into `out` starting at `at` seconds (the buffer grows as needed).
void AddTone(Mono& out, double at, const Tone& tone);

/// Filtered noise with a filter sweep from `hz` to `hzEnd` (exponential).
struct Noise {
  Envelope env;
  Biquad::Kind kind = Biquad::BandPass;
  double hz = 2000, hzEnd = 0, q = 1.0;
  double amp = 0.5;
};
void AddNoise(Mono& out, double at, const Noise& noise, Rng& rng);

/// A plucked string (Karplus-Strong), its brightness 0..1.
void AddPluck(Mono& out, double at, double hz, double seconds, double amp, double brightness, Rng& rng);

/// A soft pad note: detuned band-limited saws through a low-pass, slow attack and release.
void AddPad(Mono& out, double at, double hz, double seconds, double amp, double cutoffHz, Rng& rng);

/// Drums for the music.
void AddKick(Mono& out, double at, double amp);
void AddSnare(Mono& out, double at, double amp, Rng& rng);
void AddHat(Mono& out, double at, double amp, double seconds, Rng& rng);

/// Mixes a mono source into a stereo buffer at a pan (-1 left .. 1 right, equal power).
void MixPanned(Stereo& out, const Mono& src, float gain, float pan);

/// A Schroeder-Freeverb reverb: returns the wet signal of `in` (same length), stereo.
Stereo Reverb(const Mono& in, double roomSize, double damping, double width);
Mono ReverbMono(const Mono& in, double roomSize, double damping);

/// Short fades at both ends (milliseconds) so a file starts and ends at rest.
void EdgeFades(Mono& x, double inMs, double outMs);
/// Trims silence at the end (below -70 dBFS), keeping at least `minSeconds`.
void TrimTail(Mono& x, double minSeconds);

}  // namespace genmedia::sound
