// Pieces several motifs share: skies by time of day, sun and moon, stars, clouds, ridges of land,
// trees, birds and mirrored water. Everything that moves does so in whole cycles of the loop time
// t in [0, 1), so a clip's last frame runs into its first.
#pragma once

#include "tools/gen-media/paint.h"

namespace genmedia {

enum class TimeOfDay { Dawn = 0, Day = 1, Dusk = 2, Night = 3 };

struct SkyLook {
  Col top, mid, low;  // zenith, halfway, horizon
  Col sun;            // sun or moon disc
  Col light;          // what the light does to the land: multiplied in
  Col haze;           // far land fades into this
  bool night = false;
};
/// A sky of the time of day, its hues moved a little by the generator.
SkyLook SkyFor(TimeOfDay time, Rng& rng);

/// Vertical gradient from top (y = 0) through mid to low at `horizon`, low below it.
void DrawSky(Canvas& c, const SkyLook& sky, float horizon);
/// Sun disc with its glow.
void DrawSun(Canvas& c, float x, float y, float r, Col col, float glow);
/// Moon with faint seas, lit from one side (phase 0 full, towards 1 a thinner crescent).
void DrawMoon(Canvas& c, float x, float y, float r, Col col, float phase, uint32_t seed);
/// `count` stars above `bottom`, twinkling with t.
void DrawStars(Canvas& c, uint32_t seed, int count, float bottom, float t, float brightness = 1);
/// A band of clouds between y0 and y1 drifting with t.
void DrawClouds(Canvas& c, const Noise& n, float y0, float y1, float t, Col lit, Col shade, float cover,
                float scale, float alpha = 1);

/// Height of a ridge at x: base minus amp times noise; `sharp` between 0 (rolling) and 1 (peaks).
float RidgeHeight(const Noise& n, float x, float base, float amp, float freq, float sharp, float offset,
                  int octaves = 5);
/// Land below a ridge, `col` at its top turning to `foot` lower down; `faces` shades the slopes lit
/// from the right (lightDir 1) or the left (-1), fading out `faceDepth` times the ridge's height
/// down; `snow` caps the top part of the height.
void DrawRidge(Canvas& c, const Noise& n, float base, float amp, float freq, float sharp, float offset,
               Col col, Col foot, float snow = 0, Col snowCol = {}, float faces = 0, float lightDir = 1,
               float faceDepth = 1.4f);

/// A fir of height `hgt` standing at (x, y).
void DrawPine(Canvas& c, float x, float y, float hgt, Col col, float sway = 0);
/// A round-crowned tree of height `hgt` standing at (x, y).
void DrawRoundTree(Canvas& c, float x, float y, float hgt, Col crown, Col trunk, float sway = 0);
/// A bird of span `s` at (x, y), wings at flap phase (radians).
void DrawBird(Canvas& c, float x, float y, float s, float flap, Col col);

/// Mirrors what is above `waterY` into the rows below it, rippled with t and tinted towards `tint`.
void DrawReflection(Canvas& c, float waterY, float bottom, float t, Col tint, float tintAmount, float ripple);

/// Colour of land under a sky: lit, then hazed by distance (0 near, 1 far).
inline Col Lit(Col land, const SkyLook& sky, float far) { return Mix(land * sky.light, sky.haze, far); }

}  // namespace genmedia
