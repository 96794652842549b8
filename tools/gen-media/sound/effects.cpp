#include "tools/gen-media/sound/effects.h"

#include <algorithm>
#include <functional>
#include <map>

namespace genmedia::sound {

namespace {

using Recipe = std::function<void(Mono&, Rng&)>;

Envelope Env(double attack, double decay, double length, double hold = 0, double release = 0.01) {
  Envelope e;
  e.attack = attack;
  e.hold = hold;
  e.decay = decay;
  e.length = length;
  e.release = release;
  return e;
}

Tone Sine(double hz, Envelope env, double amp) {
  Tone t;
  t.hz = hz;
  t.env = env;
  t.amp = amp;
  return t;
}

/// A struck bell: its partials slightly stretched, the upper ones fading first.
Tone Bell(double hz, double decay, double amp) {
  Tone t = Sine(hz, Env(0.002, decay, decay * 5), amp);
  t.partials = {{1.0, 1.0}, {2.01, 0.45}, {3.02, 0.22}, {4.23, 0.12}};
  t.brightDecay = 4.0 / decay * 0.25;
  return t;
}

/// Metal or glass: inharmonic partials.
Tone Metal(double hz, double decay, double amp) {
  Tone t = Sine(hz, Env(0.001, decay, decay * 5), amp);
  t.partials = {{1.0, 1.0}, {2.76, 0.55}, {5.40, 0.35}, {8.93, 0.2}};
  t.brightDecay = 1.5 / decay * 0.2;
  return t;
}

Noise Hiss(Biquad::Kind kind, double hz, double hzEnd, double q, Envelope env, double amp) {
  Noise n;
  n.kind = kind;
  n.hz = hz;
  n.hzEnd = hzEnd;
  n.q = q;
  n.env = env;
  n.amp = amp;
  return n;
}

/// Adds a room to the dry sound.
void Room(Mono& x, double size, double damping, double wet) {
  x.resize(x.size() + Samples(0.25 + size), 0.0f);
  const Mono r = ReverbMono(x, size, damping);
  for (size_t i = 0; i < x.size(); ++i) x[i] += float(wet) * r[i];
}

void Drop(Mono& x, Rng& rng, double at, double pitch, double amp) {
  Tone body = Sine(230 * pitch, Env(0.002, 0.055, 0.3), 0.9 * amp);
  body.hzEnd = 150 * pitch;
  body.glide = 0.05;
  body.partials = {{1.0, 1.0}, {2.1, 0.35}, {3.3, 0.12}};
  body.brightDecay = 30;
  AddTone(x, at, body);
  AddNoise(x, at, Hiss(Biquad::BandPass, 1600 * pitch, 0, 1.2, Env(0.001, 0.01, 0.05), 0.5 * amp), rng);
}

const std::map<std::string, Recipe>& Recipes() {
  static const std::map<std::string, Recipe> recipes = {
      // A soft wooden tap: a block let go, and the press of a plain button.
      {"sfx_drop",
       [](Mono& x, Rng& rng) {
         Drop(x, rng, 0, 1.0, 1.0);
         Room(x, 0.2, 0.6, 0.25);
       }},
      // Two taps a hair apart, lower: a linked group settles.
      {"sfx_link_drop",
       [](Mono& x, Rng& rng) {
         Drop(x, rng, 0, 0.8, 1.0);
         Drop(x, rng, 0.045, 0.72, 0.8);
         Room(x, 0.25, 0.6, 0.25);
       }},
      // A block is lifted: a short rising lilt.
      {"sfx_pickup",
       [](Mono& x, Rng& rng) {
         Tone t = Sine(520, Env(0.006, 0.07, 0.22), 0.8);
         t.hzEnd = 790;
         t.glide = 0.07;
         t.partials = {{1.0, 1.0}, {2.0, 0.25}, {3.0, 0.08}};
         AddTone(x, 0, t);
         AddNoise(x, 0, Hiss(Biquad::BandPass, 2500, 5000, 1.5, Env(0.02, 0.04, 0.12), 0.12), rng);
         Room(x, 0.2, 0.5, 0.2);
       }},
      // A block settles into its cell: a crisp double tick over a small body.
      {"sfx_snap",
       [](Mono& x, Rng& rng) {
         for (double at : {0.0, 0.032}) {
           AddNoise(x, at, Hiss(Biquad::BandPass, 3600, 0, 3, Env(0.0005, 0.007, 0.04), 0.9), rng);
           AddTone(x, at, Sine(1850, Env(0.001, 0.014, 0.07), 0.28));
         }
         Tone body = Sine(340, Env(0.002, 0.03, 0.12), 0.5);
         AddTone(x, 0, body);
         Room(x, 0.15, 0.5, 0.2);
       }},
      // A block runs into a wall or another block: a dull thud.
      {"sfx_bump",
       [](Mono& x, Rng& rng) {
         Tone t = Sine(115, Env(0.002, 0.08, 0.35), 1.0);
         t.hzEnd = 68;
         t.glide = 0.07;
         t.partials = {{1.0, 1.0}, {2.0, 0.2}};
         AddTone(x, 0, t);
         AddNoise(x, 0, Hiss(Biquad::LowPass, 900, 300, 0.7, Env(0.001, 0.03, 0.12), 0.8), rng);
       }},
      // A block leaves through its door: a whoosh up and a two-note chime.
      {"sfx_door_exit",
       [](Mono& x, Rng& rng) {
         AddNoise(x, 0, Hiss(Biquad::BandPass, 700, 4200, 1.3, Env(0.06, 0.12, 0.38), 0.55), rng);
         AddTone(x, 0.07, Bell(NoteHz(84), 0.18, 0.32));  // C6
         AddTone(x, 0.14, Bell(NoteHz(91), 0.25, 0.36));  // G6
         Room(x, 0.45, 0.4, 0.35);
       }},
      // Ice cracks: a few sharp crackles and a glassy ring.
      {"sfx_ice_crack",
       [](Mono& x, Rng& rng) {
         double at = 0;
         for (int i = 0; i < 5; ++i) {
           AddNoise(x, at, Hiss(Biquad::HighPass, 2500 + rng.Range(0, 2500), 0, 0.8, Env(0.0005, 0.005, 0.03),
                                 rng.Range(0.5, 1.0)), rng);
           at += rng.Range(0.012, 0.04);
         }
         Tone ring = Metal(2650, 0.09, 0.22);
         ring.partials = {{1.0, 1.0}, {2.32, 0.5}, {4.25, 0.3}};
         AddTone(x, 0.01, ring);
         Room(x, 0.3, 0.3, 0.25);
       }},
      // Ice breaks apart: a burst and falling shards.
      {"sfx_ice_break",
       [](Mono& x, Rng& rng) {
         AddNoise(x, 0, Hiss(Biquad::HighPass, 1600, 0, 0.7, Env(0.001, 0.07, 0.3), 0.8), rng);
         AddTone(x, 0, Sine(180, Env(0.002, 0.06, 0.25), 0.5));
         for (int i = 0; i < 16; ++i) {
           const double at = 0.01 + 0.55 * std::pow(rng.Uniform(), 1.6);
           Tone shard = Metal(rng.Range(2400, 6200), rng.Range(0.03, 0.08), 0.22 * (1.0 - at));
           shard.partials = {{1.0, 1.0}, {2.32, 0.4}, {4.25, 0.2}};
           AddTone(x, at, shard);
         }
         Room(x, 0.4, 0.3, 0.3);
       }},
      // A key reaches its chain lock: a bright metal clink, twice.
      {"sfx_key",
       [](Mono& x, Rng& rng) {
         AddTone(x, 0, Metal(1780, 0.12, 0.6));
         AddTone(x, 0.075, Metal(2110, 0.1, 0.4));
         AddNoise(x, 0, Hiss(Biquad::HighPass, 5000, 0, 0.7, Env(0.0005, 0.004, 0.02), 0.4), rng);
         Room(x, 0.3, 0.3, 0.25);
       }},
      // A chain lock opens: a rattle, the click of the lock and a rising confirmation.
      {"sfx_chain_unlock",
       [](Mono& x, Rng& rng) {
         double at = 0;
         for (int i = 0; i < 6; ++i) {
           AddTone(x, at, Metal(rng.Range(1100, 2300), rng.Range(0.03, 0.06), 0.35));
           at += rng.Range(0.022, 0.04);
         }
         AddNoise(x, at + 0.02, Hiss(Biquad::BandPass, 2600, 0, 2, Env(0.0005, 0.006, 0.04), 1.0), rng);
         AddTone(x, at + 0.02, Sine(420, Env(0.001, 0.03, 0.1), 0.5));
         AddTone(x, at + 0.07, Bell(NoteHz(88), 0.16, 0.3));  // E6
         AddTone(x, at + 0.15, Bell(NoteHz(95), 0.3, 0.34));  // B6
         Room(x, 0.4, 0.4, 0.3);
       }},
      // One tick of a bomb's countdown: a small wooden clock tick.
      {"sfx_bomb_tick",
       [](Mono& x, Rng& rng) {
         AddNoise(x, 0, Hiss(Biquad::BandPass, 3100, 0, 5, Env(0.0005, 0.004, 0.03), 1.2), rng);
         Tone wood = Sine(820, Env(0.001, 0.02, 0.1), 0.6);
         wood.partials = {{1.0, 1.0}, {2.7, 0.3}};
         AddTone(x, 0, wood);
         Room(x, 0.15, 0.5, 0.15);
       }},
      // A bomb goes off: a deep boom, a roar closing down and crackle.
      {"sfx_bomb_explode",
       [](Mono& x, Rng& rng) {
         Tone boom = Sine(72, Env(0.003, 0.35, 1.3), 1.0);
         boom.hzEnd = 32;
         boom.glide = 0.45;
         AddTone(x, 0, boom);
         AddNoise(x, 0, Hiss(Biquad::LowPass, 5000, 250, 0.8, Env(0.002, 0.25, 1.3), 1.3), rng);
         for (int i = 0; i < 18; ++i) {
           const double at = 0.05 + 0.8 * rng.Uniform();
           AddNoise(x, at, Hiss(Biquad::BandPass, rng.Range(1200, 4000), 0, 2, Env(0.0005, 0.006, 0.03),
                                 0.5 * (1.0 - at)), rng);
         }
         Room(x, 0.6, 0.5, 0.35);
       }},
      // The freeze prop: a frosty shimmer that settles.
      {"sfx_freeze",
       [](Mono& x, Rng& rng) {
         const double notes[] = {96, 98, 103, 105, 108};  // C7 D7 G7 A7 C8
         for (int i = 0; i < 5; ++i) {
           Tone t = Sine(NoteHz(notes[i]), Env(0.02, 0.35, 0.95 - i * 0.07), 0.18);
           t.vibratoHz = 7 + i;
           t.vibratoCents = 18;
           AddTone(x, i * 0.045, t);
         }
         AddNoise(x, 0, Hiss(Biquad::HighPass, 6000, 0, 0.7, Env(0.08, 0.3, 0.9), 0.35), rng);
         AddNoise(x, 0, Hiss(Biquad::BandPass, 4200, 1800, 3, Env(0.05, 0.25, 0.7), 0.3), rng);
         Room(x, 0.6, 0.2, 0.4);
       }},
      // The hammer strikes: a thump and a clank.
      {"sfx_hammer",
       [](Mono& x, Rng& rng) {
         Tone thump = Sine(95, Env(0.002, 0.1, 0.4), 1.0);
         thump.hzEnd = 52;
         thump.glide = 0.08;
         AddTone(x, 0, thump);
         AddTone(x, 0, Metal(430, 0.12, 0.5));
         AddNoise(x, 0, Hiss(Biquad::BandPass, 2500, 0, 1, Env(0.0005, 0.018, 0.08), 0.8), rng);
         Room(x, 0.35, 0.5, 0.25);
       }},
      // The block the hammer hit falls apart: scattered bits.
      {"sfx_hammer_debris",
       [](Mono& x, Rng& rng) {
         AddNoise(x, 0, Hiss(Biquad::LowPass, 1200, 400, 0.7, Env(0.002, 0.08, 0.3), 0.7), rng);
         for (int i = 0; i < 20; ++i) {
           const double at = 0.02 + 0.5 * std::pow(rng.Uniform(), 1.4);
           const double amp = 0.75 * (1.0 - at * 1.3);
           AddNoise(x, at, Hiss(Biquad::BandPass, rng.Range(1800, 6000), 0, 4, Env(0.0005, 0.01, 0.04), amp), rng);
           if (i % 3 == 0) AddTone(x, at, Sine(rng.Range(600, 1400), Env(0.001, 0.02, 0.08), amp * 0.3));
         }
         Room(x, 0.3, 0.5, 0.2);
       }},
      // The colour cleaner: a sweep up and a sparkling run.
      {"sfx_cleaner",
       [](Mono& x, Rng& rng) {
         AddNoise(x, 0, Hiss(Biquad::BandPass, 600, 6500, 2, Env(0.12, 0.25, 0.7), 0.6), rng);
         const double run[] = {79, 81, 84, 86, 88, 91, 93, 96};  // G pentatonic, up
         for (int i = 0; i < 8; ++i) AddTone(x, 0.05 + i * 0.045, Bell(NoteHz(run[i]), 0.12, 0.16));
         Room(x, 0.55, 0.3, 0.4);
       }},
      // A coin: a quick bright step up.
      {"sfx_coin",
       [](Mono& x, Rng&) {
         Tone a = Sine(NoteHz(83), Env(0.001, 0.2, 0.075, 0.05, 0.006), 0.42);  // B5
         a.partials = {{1.0, 1.0}, {3.0, 0.22}, {5.0, 0.08}};
         AddTone(x, 0, a);
         Tone b = Sine(NoteHz(88), Env(0.001, 0.16, 0.5, 0.03), 0.45);  // E6
         b.partials = {{1.0, 1.0}, {3.0, 0.22}, {5.0, 0.08}};
         b.brightDecay = 3;
         AddTone(x, 0.07, b);
         Room(x, 0.3, 0.4, 0.2);
       }},
      // A star lights: a rising arpeggio of chimes with a sparkle.
      {"sfx_star",
       [](Mono& x, Rng& rng) {
         const double notes[] = {84, 88, 91, 96};  // C6 E6 G6 C7
         for (int i = 0; i < 4; ++i) AddTone(x, i * 0.06, Bell(NoteHz(notes[i]), 0.22, 0.3));
         AddNoise(x, 0.1, Hiss(Biquad::HighPass, 8000, 0, 0.7, Env(0.04, 0.2, 0.6), 0.2), rng);
         Room(x, 0.6, 0.3, 0.4);
       }},
      // The level is won: a short fanfare up to a held chord.
      {"sfx_win",
       [](Mono& x, Rng& rng) {
         const double run[] = {72, 76, 79};  // C5 E5 G5
         for (int i = 0; i < 3; ++i) {
           AddPluck(x, i * 0.11, NoteHz(run[i]), 0.4, 0.5, 0.7, rng);
           AddTone(x, i * 0.11, Bell(NoteHz(run[i] + 12), 0.15, 0.15));
         }
         const double chord[] = {72, 76, 79, 84};
         for (double n : chord) {
           AddPluck(x, 0.33, NoteHz(n), 1.3, 0.4, 0.6, rng);
           AddPad(x, 0.33, NoteHz(n), 1.2, 0.12, 2500, rng);
         }
         AddTone(x, 0.33, Bell(NoteHz(96), 0.35, 0.2));
         AddTone(x, 0.33, Sine(NoteHz(48), Env(0.005, 0.5, 1.2), 0.35));
         Room(x, 0.7, 0.3, 0.4);
       }},
      // The level is lost: a gentle falling line that sighs out.
      {"sfx_lose",
       [](Mono& x, Rng& rng) {
         const double notes[] = {67, 66, 65, 64};  // G4 F#4 F4 E4
         for (int i = 0; i < 4; ++i) {
           const bool last = i == 3;
           Tone t = Sine(NoteHz(notes[i]), Env(0.01, last ? 0.5 : 0.18, last ? 0.9 : 0.3, 0.02, 0.05), 0.45);
           t.partials = {{1.0, 1.0}, {3.0, 0.11}, {5.0, 0.04}};
           if (last) {
             t.hzEnd = NoteHz(notes[i] - 0.6);
             t.vibratoHz = 5;
             t.vibratoCents = 20;
           }
           AddTone(x, i * 0.24, t);
         }
         for (double n : {52.0, 55.0, 60.0}) AddPad(x, 0.72, NoteHz(n), 0.9, 0.1, 1200, rng);
         Room(x, 0.5, 0.5, 0.3);
       }},
      // Little time is left: two quick alert beeps.
      {"sfx_time_warning",
       [](Mono& x, Rng&) {
         for (int i = 0; i < 2; ++i) {
           Tone t = Sine(NoteHz(88 + i), Env(0.003, 0.3, 0.1, 0.05, 0.02), 0.5);
           t.partials = {{1.0, 1.0}, {2.0, 0.3}, {3.0, 0.1}};
           AddTone(x, i * 0.17, t);
         }
         Room(x, 0.25, 0.4, 0.2);
       }},
      // The clock ran out: a falling, wavering tone.
      {"sfx_time_up",
       [](Mono& x, Rng&) {
         for (auto [from, amp] : {std::pair{660.0, 0.5}, std::pair{495.0, 0.3}}) {
           Tone t = Sine(from, Env(0.01, 0.4, 0.85, 0.25, 0.08), amp);
           t.hzEnd = from / 2;
           t.glide = 0.7;
           t.partials = {{1.0, 1.0}, {2.0, 0.45}, {3.0, 0.25}, {4.0, 0.12}};
           t.vibratoHz = 6;
           t.vibratoCents = 30;
           AddTone(x, 0, t);
         }
         Room(x, 0.35, 0.5, 0.2);
       }},
      // A plain button.
      {"ui_button",
       [](Mono& x, Rng& rng) {
         Tone t = Sine(950, Env(0.002, 0.035, 0.14), 0.8);
         t.hzEnd = 1250;
         t.glide = 0.02;
         t.partials = {{1.0, 1.0}, {2.0, 0.2}};
         AddTone(x, 0, t);
         AddNoise(x, 0, Hiss(Biquad::HighPass, 4000, 0, 0.7, Env(0.0005, 0.003, 0.015), 0.4), rng);
         Room(x, 0.2, 0.5, 0.15);
       }},
      // A popup opens: a soft rising whoosh and a bubble.
      {"ui_popup_open",
       [](Mono& x, Rng& rng) {
         AddNoise(x, 0, Hiss(Biquad::BandPass, 900, 3600, 1.4, Env(0.08, 0.08, 0.26), 0.45), rng);
         Tone pop = Sine(420, Env(0.003, 0.05, 0.16), 0.6);
         pop.hzEnd = 920;
         pop.glide = 0.06;
         AddTone(x, 0.13, pop);
         Room(x, 0.3, 0.4, 0.25);
       }},
      // A popup closes: the whoosh falling away.
      {"ui_popup_close",
       [](Mono& x, Rng& rng) {
         AddNoise(x, 0, Hiss(Biquad::BandPass, 3400, 850, 1.4, Env(0.02, 0.1, 0.26), 0.45), rng);
         Tone drop = Sine(760, Env(0.003, 0.06, 0.2), 0.45);
         drop.hzEnd = 400;
         drop.glide = 0.12;
         AddTone(x, 0.02, drop);
         Room(x, 0.3, 0.4, 0.25);
       }},
  };
  return recipes;
}

/// Removes any offset (a deep boom leaves some), so the file rests at zero.
void DcBlock(Mono& x) {
  float prevX = 0, prevY = 0;
  for (float& s : x) {
    const float y = s - prevX + 0.9995f * prevY;
    prevX = s;
    prevY = y;
    s = y;
  }
}

}  // namespace

bool MakeEffect(const std::string& assetName, uint64_t seed, Mono& out) {
  auto it = Recipes().find(assetName);
  if (it == Recipes().end()) return false;
  Rng rng(seed);
  out.clear();
  it->second(out, rng);
  DcBlock(out);
  // Nothing above 15 kHz: the encoder would drop it and move the loudness and peaks as it did.
  Biquad top;
  top.Set(Biquad::LowPass, 15000, 0.7);
  for (float& s : out) s = top(s);
  // Every effect lasts at least the loudness meter's 0.4 s window, so each one is measured whole.
  TrimTail(out, 0.45);
  if (out.size() < Samples(0.45)) out.resize(Samples(0.45), 0.0f);
  EdgeFades(out, 0.5, 12);
  // A few milliseconds of quiet first: the encoder smears a sharp attack a little way back, and
  // that way it stays clear of the first sample.
  out.insert(out.begin(), Samples(0.006), 0.0f);
  return true;
}

std::vector<std::string> EffectNames() {
  std::vector<std::string> names;
  for (auto& [name, recipe] : Recipes()) names.push_back(name);
  return names;
}

}  // namespace genmedia::sound
