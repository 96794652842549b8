#include "tools/gen-media/sound/music.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>

namespace genmedia::sound {

namespace {

constexpr std::array<int, 7> kMajor{0, 2, 4, 5, 7, 9, 11};
constexpr int kBars = 16;
constexpr int kBeats = 4;

int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

/// MIDI note of a scale degree counted from the tonic (7 is the tonic an octave up).
int Degree(int tonic, int degree) {
  const int octave = FloorDiv(degree, 7);
  return tonic + 12 * octave + kMajor[size_t(degree - 7 * octave)];
}

bool InChord(int degree, int chord) {
  const int d = ((degree - chord) % 7 + 7) % 7;
  return d == 0 || d == 2 || d == 4;
}

enum class Voice { Melody, Arp, Bass, Pad, Stab, Kick, Snare, Hat };

struct Note {
  Voice voice;
  double beat, beats;  // from the loop's start
  int midi;
  double velocity;
  uint64_t seed;  // each note's own noise, the same on both rounds
};

struct Style {
  std::string name;
  double bpm;
  int tonic;                  ///< MIDI tonic of the melody's octave
  std::array<int, kBars> chords;  ///< scale degree of each bar's chord
  bool drums;
  double swing;  ///< off-beat eighths late by this part of an eighth
};

/// One bar of melody as scale degrees over its chord.
struct MelodyNote {
  double beat, beats;
  int degree;
};

class Composer {
 public:
  Composer(const Style& style, uint64_t seed) : style_(style), rng_(seed) {}

  std::vector<Note> Compose() {
    Melody();
    Accompaniment();
    for (Note& n : notes_) {
      // A touch of human timing and touch, fixed by the seed.
      if (n.voice == Voice::Melody || n.voice == Voice::Arp || n.voice == Voice::Stab) {
        // Never before the loop's start: that note would belong to the round before.
        n.beat = std::max(0.0, n.beat + rng_.Range(-0.012, 0.012));
        n.velocity *= rng_.Range(0.88, 1.0);
      }
      n.seed = rng_.Next();
    }
    return notes_;
  }

 private:
  std::vector<MelodyNote> Bar(int bar, int& prev, int lo, int hi, const std::vector<double>& rhythm, int endOn) {
    std::vector<MelodyNote> out;
    const int chord = style_.chords[size_t(bar)];
    double beat = 0;
    for (size_t i = 0; i < rhythm.size(); ++i) {
      const double len = rhythm[i];
      const bool strong = std::fmod(beat, 2.0) == 0.0 || len >= 2;
      const bool last = i + 1 == rhythm.size();
      int pick = prev;
      if (last && endOn != INT32_MIN) {
        // The cadence note: the wanted degree in the octave nearest the line.
        pick = endOn;
        while (pick + 7 <= hi && std::abs(pick + 7 - prev) < std::abs(pick - prev)) pick += 7;
        while (pick - 7 >= lo && std::abs(pick - 7 - prev) < std::abs(pick - prev)) pick -= 7;
      } else {
        double best = 1e9;
        for (int d = lo; d <= hi; ++d) {
          if (strong && !InChord(d, chord)) continue;
          const int step = std::abs(d - prev);
          if (!strong && (step == 0 || step > 2)) continue;
          const double cost = step + rng_.Range(0, 2.2) + (d == prev ? 0.8 : 0);
          if (cost < best) best = cost, pick = d;
        }
      }
      out.push_back({beat, len, pick});
      prev = pick;
      beat += len;
    }
    return out;
  }

  /// The bar's notes moved onto the new chord where a strong beat would clash.
  std::vector<MelodyNote> Fit(std::vector<MelodyNote> bar, int chord) {
    for (MelodyNote& n : bar)
      if ((std::fmod(n.beat, 2.0) == 0.0 || n.beats >= 2) && !InChord(n.degree, chord))
        n.degree += InChord(n.degree + 1, chord) ? 1 : -1;
    return bar;
  }

  void Melody() {
    static const std::vector<std::vector<double>> kRhythms = {
        {1, 1, 2},       {0.5, 0.5, 1, 2}, {1.5, 0.5, 1, 1}, {1, 0.5, 0.5, 1, 1},
        {2, 1, 1},       {1, 1, 1, 1},     {0.5, 0.5, 0.5, 0.5, 2}, {1.5, 0.5, 2}};
    static const std::vector<std::vector<double>> kEndings = {{2, 2}, {1, 1, 2}, {1.5, 0.5, 2}, {4}};
    auto rhythm = [&] { return kRhythms[size_t(rng_.Int(int(kRhythms.size())))]; };
    auto ending = [&] { return kEndings[size_t(rng_.Int(int(kEndings.size())))]; };
    std::array<std::vector<MelodyNote>, kBars> bars;
    int prev = 4;
    const auto r0 = rhythm(), r1 = rhythm(), r2 = rhythm();
    // A: a four-bar phrase (its first rhythm comes back in its third bar) ending open.
    bars[0] = Bar(0, prev, 0, 9, r0, INT32_MIN);
    bars[1] = Bar(1, prev, 0, 9, r1, INT32_MIN);
    bars[2] = Bar(2, prev, 0, 9, r0, INT32_MIN);
    bars[3] = Bar(3, prev, 0, 9, ending(), style_.chords[3] + 2);
    // A': the phrase again, closing on the tonic's chord tones.
    for (int b = 4; b < 7; ++b) bars[size_t(b)] = Fit(bars[size_t(b - 4)], style_.chords[size_t(b)]);
    prev = bars[6].back().degree;
    bars[7] = Bar(7, prev, 0, 9, ending(), style_.chords[7]);
    // B: new material, higher.
    bars[8] = Bar(8, prev, 3, 11, r2, INT32_MIN);
    bars[9] = Bar(9, prev, 3, 11, rhythm(), INT32_MIN);
    bars[10] = Bar(10, prev, 3, 11, r2, INT32_MIN);
    bars[11] = Bar(11, prev, 2, 10, ending(), style_.chords[11] + 4);
    // A'': the opening once more, its last bar leading back to the start.
    for (int b = 12; b < 15; ++b) bars[size_t(b)] = Fit(bars[size_t(b - 12)], style_.chords[size_t(b)]);
    prev = bars[14].back().degree;
    bars[15] = Bar(15, prev, 0, 9, ending(), style_.chords[15] + 2);
    for (int b = 0; b < kBars; ++b)
      for (const MelodyNote& m : bars[size_t(b)])
        notes_.push_back({Voice::Melody, b * kBeats + m.beat, m.beats, Degree(style_.tonic, m.degree),
                          std::fmod(m.beat, 2.0) == 0.0 ? 1.0 : 0.85, 0});
  }

  void Accompaniment() {
    for (int b = 0; b < kBars; ++b) {
      const int c = style_.chords[size_t(b)];
      const double at = b * kBeats;
      const int root = Degree(style_.tonic - 12, c), third = Degree(style_.tonic - 12, c + 2),
                fifth = Degree(style_.tonic - 12, c + 4);
      const int bass = Degree(style_.tonic - 24, c);
      // The harmony held under everything.
      for (int n : {root, third, fifth}) notes_.push_back({Voice::Pad, at, double(kBeats), n, 1.0, 0});
      if (!style_.drums) {
        // Broken chords in eighths, and the bass on the root and the fifth.
        const std::array<int, 8> pattern{root, fifth, third + 12, fifth, root + 12, fifth, third + 12, fifth};
        for (int i = 0; i < 8; ++i) notes_.push_back({Voice::Arp, at + i * 0.5, 1.0, pattern[size_t(i)], i % 2 ? 0.75 : 1.0, 0});
        notes_.push_back({Voice::Bass, at, 2.0, bass, 1.0, 0});
        notes_.push_back({Voice::Bass, at + 2, 1.5, bass + 7, 0.9, 0});
        notes_.push_back({Voice::Bass, at + 3.5, 0.5, bass + (b % 2 ? 12 : 0), 0.8, 0});
        // A soft shaker from the second half on.
        if (b >= 8)
          for (int i = 0; i < 8; ++i) notes_.push_back({Voice::Hat, at + i * 0.5, 0.5, 0, i % 2 ? 0.5 : 0.3, 0});
      } else {
        const std::array<int, 8> walk{bass, bass, bass + 12, bass, bass, bass + 7, bass + 12, bass + 7};
        for (int i = 0; i < 8; ++i) notes_.push_back({Voice::Bass, at + i * 0.5, 0.45, walk[size_t(i)], i % 2 ? 0.8 : 1.0, 0});
        for (int i = 0; i < 4; ++i)
          for (int n : {root + 12, third + 12, fifth + 12})
            notes_.push_back({Voice::Stab, at + i + 0.5, 0.3, n, 0.9, 0});
        notes_.push_back({Voice::Kick, at, 1, 0, 1.0, 0});
        notes_.push_back({Voice::Kick, at + 2, 1, 0, 0.95, 0});
        if (b % 4 == 3) notes_.push_back({Voice::Kick, at + 2.5, 1, 0, 0.7, 0});
        notes_.push_back({Voice::Snare, at + 1, 1, 0, 0.9, 0});
        notes_.push_back({Voice::Snare, at + 3, 1, 0, 1.0, 0});
        if (b == kBars - 1) {
          notes_.push_back({Voice::Snare, at + 3.5, 1, 0, 0.6, 0});
          notes_.push_back({Voice::Snare, at + 3.75, 1, 0, 0.75, 0});
        }
        for (int i = 0; i < 8; ++i) notes_.push_back({Voice::Hat, at + i * 0.5, 0.5, 0, i % 2 ? 0.8 : 0.5, 0});
      }
    }
  }

  const Style& style_;
  Rng rng_;
  std::vector<Note> notes_;
};

/// How loud each voice sits, where it stands and how much of it goes to the room.
struct Desk {
  float gain, pan, send;
};

Desk DeskOf(Voice v, bool drums) {
  switch (v) {
    case Voice::Melody: return {drums ? 0.55f : 0.5f, -0.15f, 0.35f};
    case Voice::Arp: return {1.5f, 0.3f, 0.3f};
    case Voice::Bass: return {drums ? 0.3f : 0.25f, 0.0f, 0.04f};
    case Voice::Pad: return {drums ? 0.14f : 0.2f, 0.0f, 0.5f};
    case Voice::Stab: return {1.1f, 0.35f, 0.25f};
    case Voice::Kick: return {0.55f, 0.0f, 0.03f};
    case Voice::Snare: return {0.7f, 0.05f, 0.2f};
    case Voice::Hat: return {drums ? 0.4f : 0.6f, -0.3f, 0.1f};
  }
  return {0, 0, 0};
}

/// One note into its voice's track, `at` seconds in.
void Render(const Note& n, double at, double seconds, bool drums, Mono& track) {
  Rng rng(n.seed);
  const double hz = NoteHz(n.midi), v = n.velocity;
  switch (n.voice) {
    case Voice::Melody: {
      Tone t;
      t.hz = hz;
      if (drums) {
        // A mallet: a bright strike over a round body.
        t.partials = {{1.0, 1.0}, {3.93, 0.3}, {9.2, 0.08}};
        t.brightDecay = 4;
        t.env.attack = 0.002;
        t.env.decay = 0.32;
        t.env.length = std::min(seconds + 0.35, 1.4);
        t.env.release = 0.08;
      } else {
        // A soft electric piano.
        t.partials = {{1.0, 1.0}, {2.0, 0.12}};
        t.fmRatio = 1.0;
        t.fmIndex = 1.3;
        t.fmDecay = 0.28;
        t.env.attack = 0.004;
        t.env.decay = 0.7;
        t.env.sustain = 0.35;
        t.env.length = seconds + 0.4;
        t.env.release = 0.35;
        t.vibratoHz = 5;
        t.vibratoCents = 5;
      }
      t.amp = v;
      AddTone(track, at, t);
      break;
    }
    case Voice::Arp: AddPluck(track, at, hz, seconds + 0.5, v, 0.45, rng); break;
    case Voice::Stab: AddPluck(track, at, hz, seconds + 0.15, v, 0.6, rng); break;
    case Voice::Pad: AddPad(track, at, hz, seconds + 0.3, v, drums ? 1400 : 1800, rng); break;
    case Voice::Bass: {
      Tone t;
      t.hz = hz;
      t.partials = {{1.0, 1.0}, {2.0, 0.3}, {3.0, 0.1}};
      t.brightDecay = 2;
      t.env.attack = 0.008;
      t.env.decay = drums ? 0.25 : 0.9;
      t.env.sustain = drums ? 0.3 : 0.55;
      t.env.length = seconds;
      t.env.release = 0.06;
      t.amp = v;
      AddTone(track, at, t);
      break;
    }
    case Voice::Kick: AddKick(track, at, v); break;
    case Voice::Snare: AddSnare(track, at, v, rng); break;
    case Voice::Hat: AddHat(track, at, v, 0.06, rng); break;
  }
}

Stereo Perform(const Style& style, const std::vector<Note>& notes) {
  const double beat = 60.0 / style.bpm;
  const double loop = kBars * kBeats * beat;
  const size_t loopSamples = Samples(loop);
  const size_t total = loopSamples * 2 + Samples(3.0);
  std::map<Voice, Mono> tracks;
  // Two rounds of the same notes: the second, with the first one's tails in it, is the loop.
  for (int round = 0; round < 2; ++round)
    for (const Note& n : notes) {
      double at = n.beat;
      if (style.swing > 0 && std::fmod(at, 1.0) >= 0.49 && std::fmod(at, 1.0) < 0.51) at += style.swing * 0.5;
      Mono& track = tracks[n.voice];
      if (track.size() < total) track.resize(total, 0.0f);
      Render(n, double(round) * loop + at * beat, n.beats * beat, style.drums, track);
    }
  Stereo mix;
  mix.resize(total);
  Mono send(total, 0.0f);
  for (auto& [voice, track] : tracks) {
    track.resize(total);
    const Desk d = DeskOf(voice, style.drums);
    MixPanned(mix, track, d.gain, d.pan);
    for (size_t i = 0; i < total; ++i) send[i] += track[i] * d.gain * d.send;
  }
  const Stereo wet = Reverb(send, 0.78, 0.45, 1.0);
  Stereo out;
  out.resize(loopSamples);
  for (size_t i = 0; i < loopSamples; ++i) {
    out.l[i] = mix.l[loopSamples + i] + 2.5f * wet.l[loopSamples + i];
    out.r[i] = mix.r[loopSamples + i] + 2.5f * wet.r[loopSamples + i];
  }
  return out;
}

const std::vector<Style>& Styles() {
  static const std::vector<Style> styles = {
      // Home: calm and warm, F major, broken chords under an electric piano.
      {"bgm_home", 84, 65, {0, 4, 5, 3, 0, 4, 3, 4, 5, 3, 0, 4, 0, 4, 3, 4}, false, 0.0},
      // A level: brighter and on the move, G major, mallet tune over a light beat.
      {"bgm_level", 112, 67, {5, 3, 0, 4, 5, 3, 0, 4, 3, 4, 2, 5, 3, 4, 0, 4}, true, 0.12},
  };
  return styles;
}

}  // namespace

bool MakeMusic(const std::string& assetName, uint64_t seed, Stereo& out) {
  for (const Style& s : Styles())
    if (s.name == assetName) {
      Composer composer(s, seed);
      out = Perform(s, composer.Compose());
      return true;
    }
  return false;
}

std::vector<std::string> MusicNames() {
  std::vector<std::string> names;
  for (const Style& s : Styles()) names.push_back(s.name);
  return names;
}

}  // namespace genmedia::sound
