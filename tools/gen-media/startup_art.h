// The start-up screens' art as SVG: the game's logo (a row of toy blocks over the name, one block
// colour a letter), the splash background (a warm gradient with faint scattered blocks) and the
// sheet of the progress bar's pill sprites. Drawn from a seed, so every run writes the same bytes.
//
//   gen-media --startup-art DIR [--seed N]
#pragma once

#include <cstdint>
#include <string>

namespace genmedia {

constexpr uint32_t kStartupArtSeed = 20260101;

std::string LogoSvg(uint32_t seed);
std::string SplashBackgroundSvg(uint32_t seed);
/// The bar sheet (see Startup.spriteatlas beside it): "bar_track" and "bar_fill".
std::string BarSheetSvg();

bool WantsStartupArt(int argc, char** argv);
int StartupArtMain(int argc, char** argv);

}  // namespace genmedia
