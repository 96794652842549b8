/*
 * Composes three SVG pictures as text and saves them in a directory named on the command line.
 * WantsStartupArt spots the flag; StartupArtMain then reads the options, builds all the texts and
 * writes each under a temporary name before renaming it. The logo and the splash each seed their
 * own random engine, while the bar sheet uses fixed numbers. Within a picture the order of the
 * draws decides the look, so an added or moved draw changes what follows it.
 */
#include "tools/gen-media/startup_art.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace genmedia {
namespace {

// The blocks' own colours (docs/ui-style.md), one per letter of the name.
constexpr const char* kLetterColours[] = {"#EE4B4B", "#FF9A2E", "#FFD23F", "#7BCC3D", "#2FC6DF", "#3E7CF2", "#9A5CE6"};
constexpr const char* kInk = "#4A3B5C";

// kName and kLetterColours are read with the same index, and LogoSvg takes its count from kName,
// so a letter added there needs a colour at the same position.
struct Letter {
  const char* path;  // strokes in a 100x150 box, y down, baseline at 140
};

// Chunky strokes with round ends read as the toy-like type of the game's buttons.
constexpr Letter kName[] = {
    {"M 82 34 C 74 12 22 8 20 42 C 18 74 82 70 82 106 C 82 144 24 148 14 116"},  // S
    {"M 50 12 C 98 12 98 140 50 140 C 2 140 2 12 50 12 Z"},                       // O
    {"M 18 140 L 18 12 L 52 12 C 96 12 96 76 52 76 L 18 76 M 54 78 L 86 140"},    // R
    {"M 12 12 L 50 140 L 88 12"},                                                 // V
    {"M 12 140 L 50 12 L 88 140 M 30 98 L 70 98"},                                // A
    {"M 16 140 L 16 12 L 84 140 L 84 12"},                                        // N
    {"M 84 12 L 18 12 L 18 140 L 84 140 M 18 76 L 70 76"},                        // E
};

// One decimal, with a final ".0" cut off: 12.34 gives "12.3", and 7.96 rounds to "8.0" and ends as
// "8".
std::string Num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  std::string s = buf;
  if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
  return s;
}

/// `hex` darkened to `k` of its brightness.
std::string Shade(const std::string& hex, double k) {
  // The + 1 steps over the '#'. Channels are scaled and cut to whole numbers: "#FFD23F" at 0.68
  // gives 173, 142 and 42, so "#AD8E2A". Keep `k` within 0 to 1, as the buffer has room for two
  // digits a channel.
  unsigned r = 0, g = 0, b = 0;
  std::sscanf(hex.c_str() + 1, "%02x%02x%02x", &r, &g, &b);
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", unsigned(r * k), unsigned(g * k), unsigned(b * k));
  return buf;
}

/// A toy block: a darker lip under a rounded body with a soft shine on top.
void Block(std::ostringstream& s, double x, double y, double size, const std::string& colour, double angle) {
  const double r = size * 0.24;
  // One group makes the shapes tilt together about the body's centre. SVG paints in order, so the
  // body hides the lip except for a strip a tenth of the size high, 13.2 units for a size of 132.
  s << "<g transform=\"rotate(" << Num(angle) << ' ' << Num(x + size / 2) << ' ' << Num(y + size / 2) << ")\">"
    << "<rect x=\"" << Num(x) << "\" y=\"" << Num(y + size * 0.1) << "\" width=\"" << Num(size) << "\" height=\""
    << Num(size) << "\" rx=\"" << Num(r) << "\" fill=\"" << Shade(colour, 0.68) << "\"/>"
    << "<rect x=\"" << Num(x) << "\" y=\"" << Num(y) << "\" width=\"" << Num(size) << "\" height=\"" << Num(size)
    << "\" rx=\"" << Num(r) << "\" fill=\"" << colour << "\"/>"
    << "<rect x=\"" << Num(x + size * 0.14) << "\" y=\"" << Num(y + size * 0.1) << "\" width=\"" << Num(size * 0.72)
    << "\" height=\"" << Num(size * 0.26) << "\" rx=\"" << Num(size * 0.13)
    << "\" fill=\"#FFFFFF\" fill-opacity=\"0.35\"/></g>";
}

/// A five-pointed star centred on (cx, cy).
std::string StarPath(double cx, double cy, double outer, double inner) {
  std::ostringstream s;
  for (int i = 0; i < 10; ++i) {
    // Corners are 36 degrees apart, outer and inner in turn. With y pointing down, -M_PI / 2 is
    // straight up, so the first point is (cx, cy - outer).
    const double a = -M_PI / 2 + i * M_PI / 5;
    const double r = i % 2 ? inner : outer;
    s << (i ? " L " : "M ") << Num(cx + r * std::cos(a)) << ' ' << Num(cy + r * std::sin(a));
  }
  s << " Z";
  return s.str();
}

/// An SVG of w x h user units, drawn at `scale` of that size in pixels.
std::string Header(int w, int h, double scale = 1) {
  // Only the pixel size is scaled; the viewBox keeps user units, so shapes are placed alike at any
  // scale. 540 x 960 at 0.5 gives 270 x 480 pixels. The caller has to close the svg element.
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Num(w * scale) + "\" height=\"" + Num(h * scale) +
         "\" viewBox=\"0 0 " + std::to_string(w) + ' ' + std::to_string(h) + "\">\n";
}

}  // namespace

std::string LogoSvg(uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> tilt(-6, 6), bob(-7, 7);
  constexpr int kW = 1000, kH = 470;
  std::ostringstream s;
  s << Header(kW, kH);
  // Three blocks over the name, the middle one a star block.
  const char* blocks[] = {"#EE4B4B", "#FFD23F", "#3E7CF2"};
  const double size = 132, gap = 34;
  const double x0 = (kW - (3 * size + 2 * gap)) / 2;
  for (int i = 0; i < 3; ++i) {
    const double x = x0 + i * (size + gap), y = 40 + (i == 1 ? -14 : 0) + bob(rng);
    s << "<rect x=\"" << Num(x + 6) << "\" y=\"" << Num(y + 26) << "\" width=\"" << Num(size) << "\" height=\""
      << Num(size) << "\" rx=\"32\" fill=\"#2A1E3A\" fill-opacity=\"0.22\"/>";
    Block(s, x, y, size, blocks[i], tilt(rng));
    if (i == 1)
      s << "<path d=\"" << StarPath(x + size / 2, y + size / 2 + 4, 46, 20)
        << "\" fill=\"#FFE066\" stroke=\"#E59A12\" stroke-width=\"8\" stroke-linejoin=\"round\"/>";
  }
  // The name: each letter its block colour, an ink outline and a soft shadow under the whole word.
  constexpr double kAdvance = 124, kTop = 268;
  const int count = int(sizeof kName / sizeof kName[0]);
  // The last letter adds its 100-unit box, not a full advance: 6 * 124 + 100 = 844, so the word
  // starts at (1000 - 844) / 2 = 78.
  const double left = (kW - (count - 1) * kAdvance - 100) / 2;
  // Each letter's place is drawn once and kept, because all passes below must land on the same
  // spot; fresh draws would pull outline and colour apart.
  std::vector<std::string> placed;
  for (int i = 0; i < count; ++i) {
    const double x = left + i * kAdvance, y = kTop + bob(rng);
    std::ostringstream t;
    // SVG applies the right-hand transform first: the letter turns about a point halfway between
    // its top at 12 and its baseline at 140, and is then moved into place.
    t << "translate(" << Num(x) << ' ' << Num(y) << ") rotate(" << Num(tilt(rng) * 0.7) << " 50 76)";
    placed.push_back(t.str());
  }
  auto strokes = [&](const char* extra, const char* colour, int width, int i) {
    s << "<path transform=\"" << placed[i] << "\" d=\"" << kName[i].path << "\" fill=\"none\" stroke=\"" << colour
      << "\" stroke-width=\"" << width << "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"" << extra << "/>";
  };
  s << "<g transform=\"translate(0 14)\">";
  for (int i = 0; i < count; ++i) strokes(" stroke-opacity=\"0.25\"", "#2A1E3A", 58, i);
  s << "</g>";
  // Each pass covers the whole word before the next starts. The wide outlines reach into
  // neighbouring letters, so painting letter by letter would put ink over finished colour. The
  // colour leaves (58 - 34) / 2 = 12 units of ink on either side.
  for (int i = 0; i < count; ++i) strokes("", kInk, 58, i);
  for (int i = 0; i < count; ++i) strokes("", kLetterColours[i], 34, i);
  s << "<g transform=\"translate(-3 -6)\">";
  for (int i = 0; i < count; ++i) strokes(" stroke-opacity=\"0.4\"", "#FFFFFF", 8, i);
  s << "</g>";
  s << "</svg>\n";
  return s.str();
}

std::string SplashBackgroundSvg(uint32_t seed) {
  // The XOR gives this picture a random sequence apart from the logo's under the same seed.
  std::mt19937 rng(seed ^ 0x5eedu);
  constexpr int kW = 540, kH = 960;
  std::ostringstream s;
  // Soft art: drawn at half size and stretched, it costs the first frame a quarter of the pixels.
  s << Header(kW, kH, 0.5)
    << "<defs><linearGradient id=\"sky\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"960\" gradientUnits=\"userSpaceOnUse\">"
       "<stop offset=\"0\" stop-color=\"#FFF7EC\"/><stop offset=\"0.55\" stop-color=\"#FFEAD5\"/>"
       "<stop offset=\"1\" stop-color=\"#F9D3C6\"/></linearGradient>"
       "<radialGradient id=\"glow\" cx=\"270\" cy=\"330\" r=\"300\" gradientUnits=\"userSpaceOnUse\">"
       "<stop offset=\"0\" stop-color=\"#FFFFFF\" stop-opacity=\"0.85\"/>"
       "<stop offset=\"1\" stop-color=\"#FFFFFF\" stop-opacity=\"0\"/></radialGradient></defs>"
    << "<rect width=\"" << kW << "\" height=\"" << kH << "\" fill=\"url(#sky)\"/>"
    << "<rect width=\"" << kW << "\" height=\"" << kH << "\" fill=\"url(#glow)\"/>";
  // Faint blocks scattered around the edges, clear of the logo in the middle.
  std::uniform_real_distribution<double> ux(-20, kW - 20), uy(-20, kH - 20), us(26, 62), ua(-30, 30), uo(0.12, 0.22);
  std::uniform_int_distribution<int> uc(0, 6);
  int drawn = 0;
  for (int tries = 0; drawn < 34 && tries < 600; ++tries) {
    const double x = ux(rng), y = uy(rng), size = us(rng), angle = ua(rng), opacity = uo(rng);
    const int colour = uc(rng);
    // Skips a square that overlaps the box from 40 to 500 across and 170 to 470 down, its rotation
    // left out. x = 30, y = 200, size = 50 is dropped; x = -20 with the same size ends at 30 and
    // stays.
    if (x + size > 40 && x < kW - 40 && y + size > 170 && y < 470) continue;
    const double r = size * 0.26;
    s << "<rect x=\"" << Num(x) << "\" y=\"" << Num(y) << "\" width=\"" << Num(size) << "\" height=\"" << Num(size)
      << "\" rx=\"" << Num(r) << "\" fill=\"" << kLetterColours[colour] << "\" fill-opacity=\"" << Num(opacity)
      << "\" transform=\"rotate(" << Num(angle) << ' ' << Num(x + size / 2) << ' ' << Num(y + size / 2) << ")\"/>";
    ++drawn;
  }
  s << "</svg>\n";
  return s.str();
}

std::string BarSheetSvg() {
  std::ostringstream s;
  // The gradients are in sheet units, so moving a shape means moving its gradient too: "fill" runs
  // from 88 to 134, just like the 46-high rect it paints. Each rx is half the height, which makes
  // the ends half circles.
  s << Header(256, 160)
    << "<defs><linearGradient id=\"well\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"72\" gradientUnits=\"userSpaceOnUse\">"
       "<stop offset=\"0\" stop-color=\"#DCC3A3\"/><stop offset=\"0.45\" stop-color=\"#EAD6BC\"/>"
       "<stop offset=\"1\" stop-color=\"#F1DDC2\"/></linearGradient>"
       "<linearGradient id=\"fill\" x1=\"0\" y1=\"88\" x2=\"0\" y2=\"134\" gradientUnits=\"userSpaceOnUse\">"
       "<stop offset=\"0\" stop-color=\"#6BD35B\"/><stop offset=\"1\" stop-color=\"#45B24A\"/></linearGradient></defs>"
    // bar_track: an inset well, 72 high (0, 0, 256, 72)
    << "<rect x=\"0\" y=\"0\" width=\"256\" height=\"72\" rx=\"36\" fill=\"url(#well)\"/>"
    // bar_fill: a green pill with a lip and a shine, 52 high (0, 88, 256, 52)
    << "<rect x=\"0\" y=\"88\" width=\"256\" height=\"52\" rx=\"26\" fill=\"#2E8A3C\"/>"
    << "<rect x=\"0\" y=\"88\" width=\"256\" height=\"46\" rx=\"23\" fill=\"url(#fill)\"/>"
    << "<rect x=\"16\" y=\"94\" width=\"224\" height=\"12\" rx=\"6\" fill=\"#FFFFFF\" fill-opacity=\"0.45\"/>"
    << "</svg>\n";
  return s.str();
}

bool WantsStartupArt(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]) == "--startup-art") return true;
  return false;
}

// Returns 0 when done, 1 after an error message about a file and 2 without a directory. Unknown
// arguments are passed over, and of a repeated option the last one counts.
int StartupArtMain(int argc, char** argv) {
  std::string out;
  uint32_t seed = kStartupArtSeed;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--startup-art" && i + 1 < argc)
      out = argv[++i];
    else if (a == "--seed" && i + 1 < argc)
      seed = uint32_t(std::strtoul(argv[++i], nullptr, 10));
  }
  if (out.empty()) {
    std::fprintf(stderr, "usage: gen-media --startup-art DIR [--seed N]\n");
    return 2;
  }
  std::error_code ec;
  fs::create_directories(out, ec);
  const std::pair<const char*, std::string> files[] = {
      {"Logo.svg", LogoSvg(seed)}, {"SplashBg.svg", SplashBackgroundSvg(seed)}, {"Startup.svg", BarSheetSvg()}};
  for (const auto& [name, text] : files) {
    const fs::path path = fs::path(out) / name;
    // The temporary file sits beside its target, so the rename stays within one directory and an
    // older picture keeps its name until it is replaced.
    const fs::path tmp = path.string() + ".tmp";
    {
      // Binary mode keeps the line ends alike on all platforms, and the enclosing scope closes the
      // file before the rename.
      std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
      f << text;
      if (!f) {
        std::fprintf(stderr, "gen-media: cannot write %s\n", tmp.c_str());
        return 1;
      }
    }
    fs::rename(tmp, path, ec);
    if (ec) {
      std::fprintf(stderr, "gen-media: cannot write %s (%s)\n", path.c_str(), ec.message().c_str());
      return 1;
    }
  }
  std::printf("gen-media: start-up art in %s\n", out.c_str());
  return 0;
}

}  // namespace genmedia
