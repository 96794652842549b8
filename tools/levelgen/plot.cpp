/*
 * Draws the level curve into an RGB pixel buffer and packs it as a PNG with zlib. The upper panel
 * has a bar of drags for each map, the lower one a bar of searched boards on a log scale, and both
 * share the same horizontal slots. Nothing is blended, so the order of drawing decides what shows:
 * grid first, then introduction lines, bars, trend and axes. Text comes from a small built-in dot
 * font, and the encoder runs last, on the finished canvas.
 */
#include "tools/levelgen/plot.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "tools/levelgen/generator.h"

namespace lvl::gen {

namespace {

struct Rgb {
  uint8_t r, g, b;
};

constexpr Rgb kWhite{255, 255, 255}, kInk{40, 40, 48}, kGrid{226, 228, 232}, kAxis{120, 124, 132},
    kMean{30, 70, 160}, kIntro{150, 110, 200};
// Indexed by difficulty, 1 to 3; entry 0 is the grey for a map with a difficulty of 0 or less.
constexpr Rgb kBand[4] = {{160, 160, 160}, {86, 176, 92}, {245, 166, 35}, {222, 64, 58}};

// Six tenths of each channel. The product is worked out as an int, so it does not wrap at 255: 245
// becomes 1470, then 147.
Rgb Darker(Rgb c) { return {uint8_t(c.r * 6 / 10), uint8_t(c.g * 6 / 10), uint8_t(c.b * 6 / 10)}; }

/// 5 x 7 letters, a row a byte (bit 4 the leftmost column), top row first.
const std::map<char, std::array<uint8_t, 7>>& Font() {
  static const std::map<char, std::array<uint8_t, 7>> font = {
      {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
      {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
      {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
      {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
      {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
      {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
      {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C}},
      {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
      {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
      {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
      {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
      {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
      {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
      {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
      {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
      {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
      {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
      {'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
      {' ', {0, 0, 0, 0, 0, 0, 0}},                      {'-', {0, 0, 0, 0x1F, 0, 0, 0}},
      {':', {0, 0x0C, 0x0C, 0, 0x0C, 0x0C, 0}},          {'.', {0, 0, 0, 0, 0, 0x0C, 0x0C}},
      {',', {0, 0, 0, 0, 0x0C, 0x04, 0x08}},             {'(', {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02}},
      {')', {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08}}, {'/', {0, 0x01, 0x02, 0x04, 0x08, 0x10, 0}},
  };
  return font;
}

// A white picture that shapes are painted onto. Lines and letters all go through Fill, which is
// where clipping happens.
class Canvas {
 public:
  Canvas(int w, int h) : w_(w), h_(h), px_(size_t(w) * size_t(h), kWhite) {}

  // The right and bottom edges are not included, so a box from 10 to 14 is 4 pixels wide and one
  // with equal edges paints nothing. Clipping to the picture lets callers pass coordinates outside
  // it.
  void Fill(int x0, int y0, int x1, int y1, Rgb c) {
    for (int y = std::max(0, y0); y < std::min(h_, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(w_, x1); ++x) px_[size_t(y) * size_t(w_) + size_t(x)] = c;
  }
  /// A line `thick` pixels wide.
  void Line(float x0, float y0, float x1, float y1, Rgb c, int thick = 1) {
    // One step more than the longer side, so neighbouring stamps leave no gap and a line of no
    // length still has a divisor of 1. From (0,0) to (10,4) n is 11, which makes 12 stamps.
    const int n = int(std::max(std::abs(x1 - x0), std::abs(y1 - y0))) + 1;
    for (int k = 0; k <= n; ++k) {
      const float f = float(k) / float(n);
      const int x = int(std::lround(x0 + (x1 - x0) * f)), y = int(std::lround(y0 + (y1 - y0) * f));
      // The stamp is a square around the point: with `thick` 3 it covers x - 1 to x + 1.
      Fill(x - thick / 2, y - thick / 2, x - thick / 2 + thick, y - thick / 2 + thick, c);
    }
  }
  /// Text in capitals at `scale` pixels a font dot; the width it took.
  int Text(int x, int y, const std::string& text, Rgb c, int scale = 2) {
    const int x0 = x;
    for (char ch : text) {
      // The font has capitals only. The cast is needed because toupper is undefined for negative
      // char values.
      const char u = char(std::toupper(static_cast<unsigned char>(ch)));
      auto it = Font().find(u);
      if (it != Font().end())
        for (int row = 0; row < 7; ++row)
          for (int col = 0; col < 5; ++col)
            if (it->second[size_t(row)] & (0x10 >> col))
              Fill(x + col * scale, y + row * scale, x + (col + 1) * scale, y + (row + 1) * scale, c);
      // Five dots and a gap of one. A character the font lacks still takes its place as a blank,
      // which keeps TextWidth in step with what is drawn.
      x += 6 * scale;
    }
    return x - x0;
  }
  static int TextWidth(const std::string& text, int scale = 2) { return int(text.size()) * 6 * scale; }

  // Builds the whole file in memory, then writes it to a temporary name and renames it, so a
  // failed write does not leave half a picture under `path`.
  bool WritePng(const std::string& path, std::string* error) const {
    std::vector<uint8_t> raw;
    // Each row is a filter byte and three bytes a pixel: 4801 bytes for a width of 1600.
    raw.reserve(size_t(h_) * (size_t(w_) * 3 + 1));
    for (int y = 0; y < h_; ++y) {
      raw.push_back(0);  // no filter
      for (int x = 0; x < w_; ++x) {
        const Rgb& p = px_[size_t(y) * size_t(w_) + size_t(x)];
        raw.insert(raw.end(), {p.r, p.g, p.b});
      }
    }
    // Goes in as the room in the buffer and comes back as the bytes used; the resize below cuts
    // off the rest.
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 9) != Z_OK) {
      if (error) *error = path + ": the picture cannot be packed";
      return false;
    }
    packed.resize(packedSize);
    std::string png = "\x89PNG\r\n\x1a\n";
    // PNG numbers are stored with the high byte first, whatever the machine's own order.
    auto be32 = [](std::string& s, uint32_t v) {
      for (int k = 3; k >= 0; --k) s.push_back(char((v >> (8 * k)) & 0xFF));
    };
    // The length counts the data alone, while the checksum covers the type and the data.
    auto chunk = [&](const char* type, const std::string& data) {
      be32(png, uint32_t(data.size()));
      std::string body = std::string(type, 4) + data;
      png += body;
      be32(png, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
    };
    std::string header;
    be32(header, uint32_t(w_));
    be32(header, uint32_t(h_));
    // The length is given because the text holds zero bytes, at which a plain conversion would
    // stop. With width and height this makes the 13 bytes of an IHDR.
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter, no interlace
    chunk("IHDR", header);
    chunk("IDAT", std::string(packed.begin(), packed.end()));
    chunk("IEND", "");
    std::error_code ec;
    // A bare file name has no parent, so there is no folder to make.
    if (std::filesystem::path(path).has_parent_path())
      std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    const std::string tmp = path + ".tmp";
    {
      std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
      out << png;
      if (!out.flush()) {
        if (error) *error = path + ": cannot be written";
        return false;
      }
    }
    std::filesystem::rename(tmp, path, ec);
    if (ec && error) *error = path + ": cannot be written";
    return !ec;
  }

 private:
  int w_, h_;
  std::vector<Rgb> px_;
};

/// The mean of `values` over the `window` maps that end at each map.
std::vector<double> RunningMean(const std::vector<double>& values, size_t window) {
  std::vector<double> out(values.size());
  double sum = 0;
  for (size_t i = 0; i < values.size(); ++i) {
    sum += values[i];
    // Takes out the value that has just left the window. Until the window is full the mean is over
    // the maps so far: 2, 4, 6 with a window of 2 give 2, 3, 5.
    if (i >= window) sum -= values[i - window];
    out[i] = sum / double(std::min(i + 1, window));
  }
  return out;
}

}  // namespace

// Both panels are scaled to the largest value in `points`. With no points the frame, grid and key
// are still drawn.
bool WriteCurvePng(const std::vector<CurvePoint>& points, const std::string& path, std::string* error) {
  constexpr int W = 1600, H = 1000, left = 100, right = 30;
  constexpr int movesTop = 90, movesBottom = 470, boardsTop = 540, boardsBottom = 860;
  Canvas cv(W, H);
  // At least 1, so that an empty list does not divide by zero below.
  const int n = std::max<int>(1, int(points.size()));
  const float plotW = float(W - left - right);
  const float slot = plotW / float(n);
  auto xOf = [&](size_t i) { return float(left) + slot * float(i); };
  // Leaves a pixel between bars where there is room. 330 maps give slots of about 4.45 pixels and
  // bars of 3; below 3 pixels a slot the gap goes, and a bar is never thinner than 1.
  const int barW = std::max(1, int(slot) - (slot >= 3 ? 1 : 0));

  cv.Text(left, 20, "LEVEL CURVE: DRAGS AND BOARDS SEARCHED BY THE SOLVER, PER MAP", kInk, 3);

  // The drags, with the ones that only make room in the darker part of the bar.
  int maxMoves = 5;
  for (const CurvePoint& p : points) maxMoves = std::max(maxMoves, p.moves);
  // Rounds up to a multiple of 5 so the top grid line is the top of the panel: 12 becomes 15.
  maxMoves = (maxMoves + 4) / 5 * 5;
  // Picture rows count downwards, so 0 drags lie at movesBottom and maxMoves at movesTop.
  auto yMoves = [&](double v) { return float(movesBottom) - float(v / maxMoves) * float(movesBottom - movesTop); };
  for (int v = 0; v <= maxMoves; v += 5) {
    cv.Line(float(left), yMoves(v), float(W - right), yMoves(v), kGrid);
    const std::string label = std::to_string(v);
    // Ends the label 12 pixels left of the axis; 7 is half the height of text at scale 2.
    cv.Text(left - 12 - Canvas::TextWidth(label), int(yMoves(v)) - 7, label, kAxis);
  }
  cv.Text(left, movesTop - 26, "DRAGS", kInk);
  // The boards searched, on powers of ten.
  long long maxBoards = 10;
  for (const CurvePoint& p : points) maxBoards = std::max(maxBoards, p.boards);
  // Whole powers of ten that cover the largest count: 350 boards need 3, so the axis runs from 1
  // to 1000. Values under 1 are raised to 1 in yBoards, as zero has no logarithm.
  const int decades = std::max(1, int(std::ceil(std::log10(double(maxBoards)))));
  auto yBoards = [&](double v) {
    return float(boardsBottom) -
           float(std::log10(std::max(1.0, v)) / decades) * float(boardsBottom - boardsTop);
  };
  for (int d = 0; d <= decades; ++d) {
    const double v = std::pow(10.0, d);
    cv.Line(float(left), yBoards(v), float(W - right), yBoards(v), kGrid);
    const std::string label = std::to_string((long long)(v));
    cv.Text(left - 12 - Canvas::TextWidth(label), int(yBoards(v)) - 7, label, kAxis);
  }
  cv.Text(left, boardsTop - 26, "BOARDS SEARCHED", kInk);

  // The maps that bring in an element, through both panels.
  std::string intros;
  for (size_t i = 0; i < points.size(); ++i) {
    const CurvePoint& p = points[i];
    // 0 means the map brings in nothing new. The lines are drawn before the bars, so a bar covers
    // its part of the line.
    if (!p.newElement) continue;
    const float x = xOf(i) + float(barW) / 2;
    cv.Line(x, float(movesTop), x, float(boardsBottom), kIntro);
    cv.Fill(int(x) - 3, movesTop - 8, int(x) + 4, movesTop - 1, kIntro);
    intros += std::string(intros.empty() ? "" : ", ") + std::to_string(p.id) + " " +
              ElementName(Element(p.newElement));
  }
  for (size_t i = 0; i < points.size(); ++i) {
    const CurvePoint& p = points[i];
    const Rgb c = kBand[std::clamp(p.difficulty, 0, 3)];
    const int x0 = int(xOf(i));
    cv.Fill(x0, int(yMoves(p.moves)), x0 + barW, movesBottom, c);
    // Painted over the foot of the full bar: of 12 drags with 4 that make room, the lowest 4 are
    // dark.
    cv.Fill(x0, int(yMoves(p.restMoves)), x0 + barW, movesBottom, Darker(c));
    cv.Fill(x0, int(yBoards(double(p.boards))), x0 + barW, boardsBottom, c);
  }
  // The trend: a running mean over ten maps.
  std::vector<double> moves, boards;
  for (const CurvePoint& p : points) {
    moves.push_back(p.moves);
    // The mean is taken over logarithms, so that one huge search does not swamp its neighbours: 10
    // and 1000 boards average to 100, not 505. It is raised back to a count when drawn, because
    // yBoards takes the logarithm itself.
    boards.push_back(std::log10(std::max(1.0, double(p.boards))));
  }
  const std::vector<double> mMoves = RunningMean(moves, 10), mBoards = RunningMean(boards, 10);
  // Each piece joins a map to the one before it, so a single map has no trend line.
  for (size_t i = 1; i < points.size(); ++i) {
    const float xa = xOf(i - 1) + float(barW) / 2, xb = xOf(i) + float(barW) / 2;
    cv.Line(xa, yMoves(mMoves[i - 1]), xb, yMoves(mMoves[i]), kMean, 3);
    cv.Line(xa, yBoards(std::pow(10.0, mBoards[i - 1])), xb, yBoards(std::pow(10.0, mBoards[i])), kMean, 3);
  }
  cv.Line(float(left), float(movesBottom), float(W - right), float(movesBottom), kAxis);
  cv.Line(float(left), float(boardsBottom), float(W - right), float(boardsBottom), kAxis);
  cv.Line(float(left), float(movesTop), float(left), float(movesBottom), kAxis);
  cv.Line(float(left), float(boardsTop), float(left), float(boardsBottom), kAxis);

  // Map numbers under the lower panel.
  for (size_t i = 0; i < points.size(); ++i) {
    const int id = points[i].id;
    // Labels the first map and every id that divides by 30; a list from 1 shows 1, 30, 60 and so
    // on.
    if (id != points.front().id && id % 30 != 0) continue;
    const float x = xOf(i) + float(barW) / 2;
    cv.Line(x, float(boardsBottom), x, float(boardsBottom + 6), kAxis);
    const std::string label = std::to_string(id);
    cv.Text(int(x) - Canvas::TextWidth(label) / 2, boardsBottom + 12, label, kAxis);
  }
  cv.Text(W - right - Canvas::TextWidth("MAP"), boardsBottom + 34, "MAP", kInk);

  // The key.
  int x = left, y = boardsBottom + 62;
  const std::pair<Rgb, const char*> key[] = {{kBand[1], "EASY"},
                                             {kBand[2], "MEDIUM"},
                                             {kBand[3], "HARD"},
                                             {Darker(kBand[2]), "DRAGS THAT ONLY MAKE ROOM"},
                                             {kMean, "MEAN OF 10 MAPS"},
                                             {kIntro, "A NEW ELEMENT"}};
  for (auto& [c, label] : key) {
    cv.Fill(x, y, x + 14, y + 14, c);
    // Moves past the 14 pixel square with its gap, the text, and 24 pixels more. "EASY" is 48
    // wide, so the next entry starts 94 further right.
    x += 22 + cv.Text(x + 22, y, label, kInk) + 24;
  }
  // Which map brings in which element, as many to a line as fit.
  std::string line = "NEW ELEMENTS:";
  int lineY = y + 28;
  std::string rest = intros;
  while (!rest.empty()) {
    const size_t cut = rest.find(", ");
    // Takes one "id name" item off the front and keeps its comma, so a line that is broken still
    // ends in one.
    const std::string item = rest.substr(0, cut) + (cut == std::string::npos ? "" : ",");
    rest = cut == std::string::npos ? "" : rest.substr(cut + 2);
    // Measured before the item is added, so the line is drawn without it and the item opens the
    // next one. At 12 pixels a character, 122 fit.
    if (Canvas::TextWidth(line + " " + item) > W - left - right) {
      cv.Text(left, lineY, line, kInk);
      line.clear();
      lineY += 22;
    }
    line += (line.empty() ? "" : " ") + item;
  }
  // The last line is still pending after the loop; without introductions it is the heading alone.
  cv.Text(left, lineY, line, kInk);
  return cv.WritePng(path, error);
}

}  // namespace lvl::gen
