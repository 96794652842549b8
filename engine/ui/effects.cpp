/*
 * Rewrites a graphic's triangle stream so that tinted, offset copies are drawn before the
 * original. Both effects read the mesh into one shared scratch buffer, extend it with ApplyShadow
 * and write it back whole.
 */
#include "engine/ui/effects.h"

#include <algorithm>

namespace eng {

namespace {
std::vector<UIVertex>& Stream() {
  static std::vector<UIVertex> v;
  return v;
}
}  // namespace

void Shadow::set_effectColor(Color c) {
  if (c == effectColor_) return;
  effectColor_ = c;
  Refresh();
}

void Shadow::set_effectDistance(Vector2 d) {
  // Clamping before the comparison means that setting 700 twice refreshes once, as both become
  // 600.
  d = {std::clamp(d.x, -600.0f, 600.0f), std::clamp(d.y, -600.0f, 600.0f)};
  if (d == effectDistance_) return;
  effectDistance_ = d;
  Refresh();
}

void Shadow::set_useGraphicAlpha(bool v) {
  if (v == useGraphicAlpha_) return;
  useGraphicAlpha_ = v;
  Refresh();
}

void Shadow::ApplyShadow(std::vector<UIVertex>& verts, Color32 color, int start, int end, float x, float y) const {
  verts.reserve(verts.size() + size_t(end - start));
  for (int i = start; i < end; ++i) {
    UIVertex vt = verts[size_t(i)];
    verts.push_back(vt);
    vt.position.x += x;
    vt.position.y += y;
    Color32 c = color;
    // Scales by the source vertex's alpha: 128 on a vertex of alpha 128 gives 64.
    if (useGraphicAlpha_) c.a = uint8_t((int(c.a) * int(verts[size_t(i)].color.a)) / 255);
    vt.color = c;
    verts[size_t(i)] = vt;
  }
}

void Shadow::ModifyMesh(VertexHelper& vh) {
  if (!isActiveAndEnabled()) return;
  auto& s = Stream();
  vh.GetUIVertexStream(s);
  ApplyShadow(s, Color32(effectColor_), 0, int(s.size()), effectDistance().x, effectDistance().y);
  vh.Clear();
  vh.AddUIVertexTriangleStream(s);
}

void Outline::ModifyMesh(VertexHelper& vh) {
  if (!isActiveAndEnabled()) return;
  auto& s = Stream();
  vh.GetUIVertexStream(s);
  const Color32 c(effectColor());
  const Vector2 d = effectDistance();
  int start = 0, end = int(s.size());
  ApplyShadow(s, c, start, end, d.x, d.y);
  // Each pass works on the untouched copy the previous one appended. With 6 vertices the passes
  // take 0..6, 6..12, 12..18 and 18..24, leaving the original last at 24..30.
  start = end;
  end = int(s.size());
  ApplyShadow(s, c, start, end, d.x, -d.y);
  start = end;
  end = int(s.size());
  ApplyShadow(s, c, start, end, -d.x, d.y);
  start = end;
  end = int(s.size());
  ApplyShadow(s, c, start, end, -d.x, -d.y);
  vh.Clear();
  vh.AddUIVertexTriangleStream(s);
}

}  // namespace eng
