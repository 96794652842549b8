// One step of cutting a convex polygon to one side of a line or plane (Sutherland-Hodgman), shared
// by everything in the engine that cuts triangles on the CPU: UI masks, the flow-light band, and
// mesh renderers that carry a clip.
#pragma once

namespace eng {

/// Keeps the part of the convex polygon in[0..n) where dist(corner) >= 0 and writes it to `out`,
/// which needs room for n + 1 corners. A corner made on the cut is lerp(a, b, t), t in 0..1 from a
/// toward b. Returns how many corners are left (below 3: nothing to draw).
template <class V, class Dist, class Lerp>
int ClipConvex(const V* in, int n, V* out, Dist dist, Lerp lerp) {
  if (n <= 0) return 0;
  const float first = dist(in[0]);
  float da = first;
  int m = 0;
  for (int i = 0; i < n; ++i) {
    const V& a = in[i];
    const V& b = in[i + 1 < n ? i + 1 : 0];
    const float db = i + 1 < n ? dist(b) : first;
    if (da >= 0) out[m++] = a;
    if ((da >= 0) != (db >= 0)) out[m++] = lerp(a, b, da / (da - db));
    da = db;
  }
  return m;
}

}  // namespace eng
