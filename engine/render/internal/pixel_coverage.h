// Whether a small triangle can fill any pixel at all. The rasteriser fills a pixel when its centre
// (x + 0.5, y + 0.5) lies inside the triangle, so a sliver or speck between centres draws nothing
// and can be left out of the frame without changing a pixel.
#pragma once

#include <algorithm>
#include <cmath>

#include "engine/math/math.h"

namespace eng {

/// False only when the triangle (target pixels) certainly covers no pixel centre. A centre nearer
/// an edge than kMargin counts as covered (the driver snaps corners to 1/256 pixel), and so does
/// every triangle whose box holds more than kMaxCentres centres (not worth testing).
inline bool MayCoverPixelCentre(Vector2 a, Vector2 b, Vector2 c) {
  constexpr float kMargin = 1.0f / 64.0f;
  constexpr int kMaxCentres = 64;
  const int x0 = int(std::ceil(std::min({a.x, b.x, c.x}) - kMargin - 0.5f));
  const int x1 = int(std::floor(std::max({a.x, b.x, c.x}) + kMargin - 0.5f));
  const int y0 = int(std::ceil(std::min({a.y, b.y, c.y}) - kMargin - 0.5f));
  const int y1 = int(std::floor(std::max({a.y, b.y, c.y}) + kMargin - 0.5f));
  if (x1 < x0 || y1 < y0) return false;
  if ((x1 - x0 + 1) * (y1 - y0 + 1) > kMaxCentres) return true;
  const float twice = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  if (twice == 0) return false;
  const float side = twice > 0 ? 1.0f : -1.0f;
  // Signed distance of p from the edge p0 -> p1, positive on the triangle's side.
  auto inside = [side](Vector2 p0, Vector2 p1, float x, float y) {
    const float dx = p1.x - p0.x, dy = p1.y - p0.y;
    const float len = std::sqrt(dx * dx + dy * dy);
    if (len == 0) return true;
    return side * (dx * (y - p0.y) - dy * (x - p0.x)) >= -kMargin * len;
  };
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const float px = float(x) + 0.5f, py = float(y) + 0.5f;
      if (inside(a, b, px, py) && inside(b, c, px, py) && inside(c, a, px, py)) return true;
    }
  return false;
}

}  // namespace eng
