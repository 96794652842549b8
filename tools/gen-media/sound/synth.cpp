/*
 * Renders tones, noise, plucked strings, pads and drums into float buffers, and adds panning,
 * reverb and end trimming. The Add functions lengthen the buffer when needed and sum into it, so
 * notes can overlap; the drums are presets over AddTone and AddNoise. Oscillator, filter and
 * reverb state lives inside one call. Random values come from the caller's Rng, so the order of
 * calls that share a generator is part of the result.
 */
#include "tools/gen-media/sound/synth.h"

#include <algorithm>
#include <array>

namespace genmedia::sound {

namespace {

// Only lengthens: a note that ends early must not cut off the tail of one already there.
void Grow(Mono& out, size_t end) {
  if (out.size() < end) out.resize(end, 0.0f);
}

/// Naive saw corrected at the wrap (polyBLEP), so high notes do not alias.
float PolyBlep(double t, double dt) {
  // `t` is the phase from 0 to 1 and `dt` its step per sample; the correction is non-zero only
  // within one step of the wrap. With `dt` 0.1 and `t` 0.05 it is -0.25, which AddPad subtracts,
  // lifting the saw from -0.9 to -0.65.
  if (t < dt) {
    t /= dt;
    return float(t + t - t * t - 1.0);
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return float(t * t + t + t + 1.0);
  }
  return 0.0f;
}

}  // namespace

// Changes the coefficients but keeps the filter's past samples, so a sweep goes on without
// restarting.
void Biquad::Set(Kind kind, double hz, double q, double gainDb) {
  // The upper limit, 19845 Hz, stays below half the sample rate, where the formulas stop working.
  hz = std::clamp(hz, 10.0, kRate * 0.45);
  const double w = 2 * kPi * hz / kRate, cw = std::cos(w), sw = std::sin(w);
  const double alpha = sw / (2 * std::max(q, 0.05));
  double b0, b1, b2, a0, a1, a2;
  switch (kind) {
    case LowPass:
      b0 = (1 - cw) / 2, b1 = 1 - cw, b2 = (1 - cw) / 2;
      a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
      break;
    case HighPass:
      b0 = (1 + cw) / 2, b1 = -(1 + cw), b2 = (1 + cw) / 2;
      a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
      break;
    case BandPass:
      b0 = alpha, b1 = 0, b2 = -alpha;
      a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
      break;
    case Peak:
    default: {
      // The gain at the centre is A squared, hence 40 and not 20: 12 dB gives A of about 2 and a
      // gain of about 4.
      const double A = std::pow(10.0, gainDb / 40);
      b0 = 1 + alpha * A, b1 = -2 * cw, b2 = 1 - alpha * A;
      a0 = 1 + alpha / A, a1 = -2 * cw, a2 = 1 - alpha / A;
      break;
    }
  }
  // Dividing by a0 makes it 1, which the filter's operator() takes for granted.
  b0_ = float(b0 / a0), b1_ = float(b1 / a0), b2_ = float(b2 / a0);
  a1_ = float(a1 / a0), a2_ = float(a2 / a0);
}

float Envelope::At(double t) const {
  if (t < 0 || t >= length) return 0.0f;
  double a;
  // With an attack of 0 this test fails for every `t` that gets here, so the division is not
  // reached.
  if (t < attack)
    a = std::sin(0.5 * kPi * t / attack);  // a curved rise has no corner to click on
  else if (t < attack + hold)
    a = 1.0;
  else
    a = sustain + (1.0 - sustain) * std::exp(-(t - attack - hold) / std::max(decay, 1e-4));
  const double left = length - t;
  // The release multiplies whatever level the note has by then, falling along a half cosine:
  // halfway through, the factor is 0.5.
  if (release > 0 && left < release) a *= 0.5 - 0.5 * std::cos(kPi * left / release);
  return float(a);
}

void AddTone(Mono& out, double at, const Tone& tone) {
  const size_t start = Samples(at), n = Samples(tone.env.length);
  Grow(out, start + n);
  static const std::vector<std::pair<double, double>> kBase{{1.0, 1.0}};
  const auto& partials = tone.partials.empty() ? kBase : tone.partials;
  // Phases are accumulated rather than computed from `t`, so a glide or vibrato changes the pitch
  // without a jump in the wave.
  std::vector<double> phase(partials.size(), 0.0);
  double modPhase = 0, vibPhase = 0;
  const double glide = tone.glide > 0 ? tone.glide : tone.env.length;
  for (size_t i = 0; i < n; ++i) {
    const double t = double(i) / kRate;
    double hz = tone.hz;
    // The glide moves by equal ratios: from 140 to 46 Hz, its midpoint is about 80 Hz, not 93.
    // After the glide the pitch stays at `hzEnd`.
    if (tone.hzEnd > 0) hz = tone.hz * std::pow(tone.hzEnd / tone.hz, std::min(t / glide, 1.0));
    if (tone.vibratoCents > 0) {
      // The vibrato fades in over the first 0.15 s, so the note starts on pitch.
      hz *= std::pow(2.0, tone.vibratoCents / 1200.0 * std::sin(vibPhase) * std::min(1.0, t / 0.15));
      vibPhase += 2 * kPi * tone.vibratoHz / kRate;
    }
    double fm = 0;
    if (tone.fmIndex > 0) {
      fm = tone.fmIndex * std::exp(-t / tone.fmDecay) * std::sin(modPhase);
      modPhase += 2 * kPi * hz * tone.fmRatio / kRate;
    }
    double s = 0;
    for (size_t k = 0; k < partials.size(); ++k) {
      const auto [ratio, gain] = partials[k];
      const double f = hz * ratio;
      // Partials too close to half the sample rate are left out, as they would alias. Their phase
      // still advances, so a partial that glides back down returns in step.
      if (f < kRate * 0.45) {
        double g = gain;
        if (tone.brightDecay > 0) g *= std::exp(-t * tone.brightDecay * (ratio - 1.0));
        s += g * std::sin(phase[k] + fm);
      }
      phase[k] += 2 * kPi * f / kRate;
      if (phase[k] > 2 * kPi) phase[k] -= 2 * kPi;
    }
    if (modPhase > 2 * kPi) modPhase -= 2 * kPi;
    out[start + i] += float(s * tone.amp * tone.env.At(t));
  }
}

void AddNoise(Mono& out, double at, const Noise& noise, Rng& rng) {
  const size_t start = Samples(at), n = Samples(noise.env.length);
  Grow(out, start + n);
  Biquad f;
  for (size_t i = 0; i < n; ++i) {
    const double t = double(i) / kRate;
    // The sweep moves in steps of 16 samples, about 0.36 ms.
    if (i % 16 == 0) {
      double hz = noise.hz;
      if (noise.hzEnd > 0) hz = noise.hz * std::pow(noise.hzEnd / noise.hz, t / noise.env.length);
      f.Set(noise.kind, hz, noise.q);
    }
    out[start + i] += float(f(rng.Signed()) * noise.amp * noise.env.At(t));
  }
}

// A burst of noise one period long circulates in a delay line. Each trip averages neighbouring
// samples and scales them by `loss`, so the high partials die first, as on a real string.
void AddPluck(Mono& out, double at, double hz, double seconds, double amp, double brightness, Rng& rng) {
  const size_t start = Samples(at), n = Samples(seconds);
  Grow(out, start + n);
  const double period = double(kRate) / hz;
  // The spare cells leave room for the read at `d + 1` and its interpolation, which reach back
  // further than one period.
  const size_t size = size_t(period) + 4;
  std::vector<float> line(size, 0.0f);
  // The string rings to -60 dB over about two thirds of the note; the release below ends it.
  const double loss = std::pow(10.0, -3.0 / (std::max(seconds, 0.05) * 0.7 * kRate) * period);
  const double lp = 0.15 + 0.8 * std::clamp(brightness, 0.0, 1.0);
  float burst = 0;
  const double d = period - 0.5;  // the two-tap average adds half a sample
  // At most half the note, so a very short one still has a body before its fade.
  const size_t release = std::min(n / 2, Samples(0.04));
  for (size_t i = 0; i < n; ++i) {
    float x = 0;
    if (double(i) < period) {
      burst += float(lp * (rng.Signed() - burst));
      x = burst;
    }
    // Read the string `d` and `d + 1` samples back, between two stored samples.
    auto read = [&](double back) {
      double pos = double(i) - back;
      // Nothing was played before the note began, so such reads are silent.
      if (pos < 0) return 0.0f;
      const size_t p0 = size_t(pos);
      const float frac = float(pos - double(p0));
      const float a = line[p0 % size], b = line[(p0 + 1) % size];
      return a + (b - a) * frac;
    };
    // At 441 Hz a trip is 100 samples; for a one-second note `loss` is then about 0.978.
    const float y = x + float(loss) * 0.5f * (read(d) + read(d + 1));
    line[i % size] = y;
    float g = 1.0f;
    if (n - i < release) g = float(0.5 - 0.5 * std::cos(kPi * double(n - i) / double(release)));
    // Ramps up over 40 samples, just under 1 ms, so the noise burst does not start with a click.
    const float attack = i < 40 ? float(i) / 40.0f : 1.0f;
    out[start + i] += float(amp) * y * g * attack;
  }
}

void AddPad(Mono& out, double at, double hz, double seconds, double amp, double cutoffHz, Rng& rng) {
  const size_t start = Samples(at), n = Samples(seconds);
  Grow(out, start + n);
  constexpr int kVoices = 3;
  const std::array<double, kVoices> cents{-8.0, 0.0, 7.0};
  std::array<double, kVoices> phase{};
  // Random start phases keep the three saws from wrapping together. These are the only draws from
  // `rng` here.
  for (double& p : phase) p = rng.Uniform();
  Biquad lowPass;
  Envelope env;
  // Attack and release shrink with short notes, together taking at most 70% of the length: a
  // one-second note gets 0.3 s and 0.4 s.
  env.attack = std::min(0.35, seconds * 0.3);
  env.decay = 1.0;
  env.sustain = 0.85;
  env.length = seconds;
  env.release = std::min(0.5, seconds * 0.4);
  for (size_t i = 0; i < n; ++i) {
    const double t = double(i) / kRate;
    // The cutoff drifts slowly between 0.6 and 1.0 times `cutoffHz`, which keeps a held note
    // moving.
    if (i % 32 == 0) lowPass.Set(Biquad::LowPass, cutoffHz * (0.8 + 0.2 * std::sin(2 * kPi * 0.3 * t)), 0.6);
    double s = 0;
    for (int v = 0; v < kVoices; ++v) {
      const double dt = hz * std::pow(2.0, cents[size_t(v)] / 1200.0) / kRate;
      double& p = phase[size_t(v)];
      s += (2.0 * p - 1.0) - PolyBlep(p, dt);
      p += dt;
      if (p >= 1.0) p -= 1.0;
    }
    out[start + i] += float(amp / kVoices) * lowPass(float(s)) * env.At(t);
  }
}

void AddKick(Mono& out, double at, double amp) {
  Tone body;
  body.hz = 140;
  body.hzEnd = 46;
  body.glide = 0.09;
  // The values are attack, hold, decay, length and release, in the order Envelope declares them;
  // sustain stays 0.
  body.env = {0.002, 0.01, 0.16, 0.42, 0.03};
  body.amp = amp;
  AddTone(out, at, body);
}

void AddSnare(Mono& out, double at, double amp, Rng& rng) {
  Noise n;
  n.env = {0.001, 0, 0.09, 0.3, 0.03};
  n.kind = Biquad::BandPass;
  n.hz = 2200;
  n.q = 0.7;
  n.amp = amp * 1.4;
  AddNoise(out, at, n, rng);
  Tone body;
  body.hz = 200;
  body.hzEnd = 170;
  body.env = {0.001, 0, 0.05, 0.2, 0.02};
  body.amp = amp * 0.5;
  AddTone(out, at, body);
}

void AddHat(Mono& out, double at, double amp, double seconds, Rng& rng) {
  Noise n;
  // Decay follows the length, so a longer hat rings longer instead of just ending later.
  n.env = {0.001, 0, seconds * 0.35, seconds, 0.01};
  n.kind = Biquad::HighPass;
  n.hz = 7500;
  n.q = 0.7;
  n.amp = amp;
  AddNoise(out, at, n, rng);
}

void MixPanned(Stereo& out, const Mono& src, float gain, float pan) {
  if (out.size() < src.size()) out.resize(src.size());
  // Pan maps to an angle from 0 to a quarter turn. The factor of root 2 makes both gains 1 at the
  // centre, and 0 and about 1.41 at either end.
  const double a = (std::clamp(pan, -1.0f, 1.0f) + 1.0) * kPi / 4;
  const float gl = gain * float(std::cos(a) * std::sqrt(2.0)), gr = gain * float(std::sin(a) * std::sqrt(2.0));
  for (size_t i = 0; i < src.size(); ++i) {
    out.l[i] += src[i] * gl;
    out.r[i] += src[i] * gr;
  }
}

namespace {

struct Comb {
  std::vector<float> buf;
  size_t pos = 0;
  float store = 0;
  float Process(float x, float feedback, float damp) {
    const float y = buf[pos];
    // A one-pole low-pass inside the feedback loop: a higher `damp` makes the tail lose its highs
    // sooner.
    store = y * (1 - damp) + store * damp;
    buf[pos] = x + store * feedback;
    if (++pos == buf.size()) pos = 0;
    return y;
  }
};

struct AllPass {
  std::vector<float> buf;
  size_t pos = 0;
  float Process(float x) {
    // The old sample is read before its slot is overwritten, which makes the delay exactly the
    // buffer's length.
    const float b = buf[pos];
    const float y = -x + b;
    buf[pos] = x + b * 0.5f;
    if (++pos == buf.size()) pos = 0;
    return y;
  }
};

/// One channel of the reverb; `spread` offsets its delays from the other channel's.
Mono ReverbChannel(const Mono& in, double roomSize, double damping, size_t spread) {
  // Delays in samples, about 25 to 37 ms for the combs at 44100 Hz. Their differing lengths keep
  // the echoes from falling together.
  static constexpr std::array<size_t, 8> kComb{1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
  static constexpr std::array<size_t, 4> kAllPass{556, 441, 341, 225};
  std::vector<Comb> combs;
  for (size_t c : kComb) combs.push_back({std::vector<float>(c + spread, 0.0f)});
  std::vector<AllPass> passes;
  for (size_t a : kAllPass) passes.push_back({std::vector<float>(a + spread, 0.0f)});
  // Room sizes from 0 to 1 give a feedback of 0.28 to 0.98. It must stay below 1, or the tail
  // would grow instead of dying away.
  const float feedback = float(0.28 + 0.7 * roomSize), damp = float(damping * 0.4);
  // The output is as long as the input, so a caller who wants the whole tail must add silence to
  // the input first.
  Mono out(in.size(), 0.0f);
  for (size_t i = 0; i < in.size(); ++i) {
    const float x = in[i] * 0.015f;
    float s = 0;
    for (Comb& c : combs) s += c.Process(x, feedback, damp);
    for (AllPass& a : passes) s = a.Process(s);
    out[i] = s;
  }
  return out;
}

}  // namespace

Stereo Reverb(const Mono& in, double roomSize, double damping, double width) {
  // The 23 extra samples of delay make the two channels differ, and that difference is the stereo
  // image.
  Mono a = ReverbChannel(in, roomSize, damping, 0), b = ReverbChannel(in, roomSize, damping, 23);
  // Width 1 keeps the channels apart; width 0 gives both sides the same half-and-half mix.
  const float w1 = float(0.5 + width / 2), w2 = float(0.5 - width / 2);
  Stereo out;
  out.resize(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    out.l[i] = a[i] * w1 + b[i] * w2;
    out.r[i] = b[i] * w1 + a[i] * w2;
  }
  return out;
}

Mono ReverbMono(const Mono& in, double roomSize, double damping) { return ReverbChannel(in, roomSize, damping, 0); }

void EdgeFades(Mono& x, double inMs, double outMs) {
  const size_t in = std::min(x.size(), Samples(inMs / 1000)), out = std::min(x.size(), Samples(outMs / 1000));
  // The first sample becomes exactly 0. With a fade of no samples the loop does not run, so
  // nothing is divided by 0.
  for (size_t i = 0; i < in; ++i) x[i] *= float(0.5 - 0.5 * std::cos(kPi * double(i) / double(in)));
  for (size_t i = 0; i < out; ++i) x[x.size() - 1 - i] *= float(0.5 - 0.5 * std::cos(kPi * double(i) / double(out)));
}

void TrimTail(Mono& x, double minSeconds) {
  const float floor = Db(-70);
  size_t end = x.size();
  while (end > 0 && std::fabs(x[end - 1]) < floor) --end;
  // Keeps `minSeconds` of sound where there is that much, but does not lengthen a shorter buffer.
  end = std::max(end, std::min(x.size(), Samples(minSeconds)));
  x.resize(end);
}

}  // namespace genmedia::sound
