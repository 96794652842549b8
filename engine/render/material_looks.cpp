#include "engine/render/material_looks.h"

#include <algorithm>
#include <cmath>

#include "engine/render/internal/convex_clip.h"
#include "engine/render/material.h"

namespace eng {

namespace {

// A smooth bump over -1..1, 1 at the centre.
float Bell(float u) {
  if (!(std::fabs(u) < 1.0f)) return 0.0f;
  const float k = 1.0f - u * u;
  return k * k;
}

struct BandVertex {
  Vector3 p;
  Vector2 uv;
  float d;      // band coordinate
  float alpha;  // source alpha 0..1
};

BandVertex Lerp(const BandVertex& a, const BandVertex& b, float t) {
  return {Vector3::LerpUnclamped(a.p, b.p, t), Vector2::LerpUnclamped(a.uv, b.uv, t), a.d + (b.d - a.d) * t,
          a.alpha + (b.alpha - a.alpha) * t};
}

// Keeps the part of a convex polygon with sign * (d - bound) >= 0.
int ClipBand(const BandVertex* in, int n, BandVertex* out, float bound, float sign) {
  return ClipConvex(in, n, out, [bound, sign](const BandVertex& v) { return sign * (v.d - bound); }, Lerp);
}

}  // namespace

// The sweep: a broad bump of half-width 2·sqrt("_LargeWidth") and a narrow one of 2·sqrt("_LittleWidth")
// trailing it by "_Lengthlitandlar" widths, slanted by "_SkewRadio" (x shift per unit of height),
// strength "_Power" each (their sum capped at 1). It enters from the left at move time 0, travels
// "_MoveSpeed" / 5 widths a second and starts again once it has left the area.
// The shine: one bump "_Width" wide at "_Angle" degrees from the x axis in "_FlowColor", crossing in
// "_Duration" seconds once every "_Interval" seconds (at least the duration).
FlowLightBand::FlowLightBand(const Material& m, float time) {
  float run = 0, travel = 1;
  const bool shine = !m.HasProperty("_FlowlightColor") && m.HasProperty("_Duration");
  auto span = [this](float& start, float& length) {
    const float dMin = std::min(-broad_, -trail_ - narrow_), dMax = std::max(broad_, -trail_ + narrow_);
    const float slant = std::fabs(skew_) * 0.5f;
    start = -(dMax + slant);  // wholly left of the area
    length = 1.0f - dMin + slant - start;
  };
  float start = 0;
  if (shine) {
    color_ = m.GetColor("_FlowColor", Color::white());
    power_ = 0.8f;
    broad_ = std::max(0.0f, m.GetFloat("_Width", 0.25f)) * 0.5f;
    narrow_ = trail_ = 0;
    const float angle = m.GetFloat("_Angle", 75) * 0.017453292f;
    const float s = std::sin(angle);
    skew_ = std::fabs(s) > 0.1f ? std::clamp(std::cos(angle) / s, -2.0f, 2.0f) : 0.0f;
    span(start, travel);
    const float duration = m.GetFloat("_Duration", 1.5f);
    const float period = std::max(duration, float(m.GetInt("_Interval", 3)));
    float t = period > 0 && std::isfinite(time) ? std::fmod(time, period) : 0;
    if (t < 0) t += period;
    run = duration > 0 && t < duration ? t / duration * travel : 0;  // waiting: left of the area
  } else {
    color_ = m.GetColor("_FlowlightColor", Color{1, 0.92156863f, 0.015686275f, 1});
    power_ = std::max(0.0f, m.GetFloat("_Power", 0.55f));
    broad_ = 2.0f * std::sqrt(std::max(0.0f, m.GetFloat("_LargeWidth", 0.003f)));
    narrow_ = 2.0f * std::sqrt(std::max(0.0f, m.GetFloat("_LittleWidth", 0.0003f)));
    trail_ = std::clamp(m.GetFloat("_Lengthlitandlar", 0.1f), 0.0f, 0.5f);
    skew_ = std::clamp(m.GetFloat("_SkewRadio", 0.2f), 0.0f, 1.0f);
    span(start, travel);
    run = m.GetFloat("_MoveTime", 0.0f) * m.GetFloat("_MoveSpeed", 5.0f) / 5.0f;
    if (!std::isfinite(run)) run = 0;
    run = std::fmod(run, travel);
    if (run < 0) run += travel;
  }
  centre_ = start + run;

  // Cut points: seven along each bump (the strength is drawn linear between two of them), spaced
  // so the steep flanks get more than the flat top and the feet.
  auto addBump = [this](float at, float half) {
    if (half <= 0) return;
    for (float u : {-1.0f, -0.62f, -0.3f, 0.0f, 0.3f, 0.62f, 1.0f}) cuts_.push_back(at + half * u);
  };
  addBump(0, broad_);
  addBump(-trail_, narrow_);
  std::sort(cuts_.begin(), cuts_.end());
  cuts_.erase(std::unique(cuts_.begin(), cuts_.end(), [](float a, float b) { return std::fabs(a - b) < 1e-6f; }),
              cuts_.end());
}

float FlowLightBand::Coordinate(Vector2 n) const { return n.x - skew_ * (n.y - 0.5f) - centre_; }

float FlowLightBand::Strength(float d) const {
  float s = 0;
  if (broad_ > 0) s += Bell(d / broad_);
  if (narrow_ > 0) s += Bell((d + trail_) / narrow_);
  return std::min(1.0f, power_ * s);
}

void FlowLightBand::Append(const std::vector<LookVertex>& v, const std::vector<int>& idx, std::vector<LookVertex>& out,
                           std::vector<int>& outIdx) const {
  if (v.empty() || cuts_.size() < 2 || power_ <= 0 || color_.a <= 0) return;
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (const LookVertex& p : v) {
    x0 = std::min(x0, p.position.x);
    y0 = std::min(y0, p.position.y);
    x1 = std::max(x1, p.position.x);
    y1 = std::max(y1, p.position.y);
  }
  const float w = x1 - x0, h = y1 - y0;
  if (!(w > 0) || !(h > 0)) return;
  // The whole area against the band: corners (0,0) and (1,1) give the extremes of the coordinate.
  const float slant = std::fabs(skew_) * 0.5f;
  const float areaLo = -slant - centre_, areaHi = 1.0f + slant - centre_;
  if (areaHi <= cuts_.front() || areaLo >= cuts_.back()) return;

  const Color32 rgb(Color{color_.r, color_.g, color_.b, 1});
  BandVertex bufA[10], bufB[10];
  for (size_t t = 0; t + 2 < idx.size(); t += 3) {
    const LookVertex* tri[3] = {&v[size_t(idx[t])], &v[size_t(idx[t + 1])], &v[size_t(idx[t + 2])]};
    BandVertex src[3];
    float lo = 1e30f, hi = -1e30f;
    for (int k = 0; k < 3; ++k) {
      const Vector3& p = tri[k]->position;
      src[k] = {p, tri[k]->uv, Coordinate({(p.x - x0) / w, (p.y - y0) / h}), tri[k]->color.a / 255.0f};
      lo = std::min(lo, src[k].d);
      hi = std::max(hi, src[k].d);
    }
    if (hi <= cuts_.front() || lo >= cuts_.back()) continue;
    if (src[0].alpha <= 0 && src[1].alpha <= 0 && src[2].alpha <= 0) continue;
    for (size_t c = 0; c + 1 < cuts_.size(); ++c) {
      const float a = cuts_[c], b = cuts_[c + 1];
      if (hi <= a || lo >= b) continue;
      if (Strength(a) <= 0 && Strength(b) <= 0 && Strength((a + b) * 0.5f) <= 0) continue;  // between the bumps
      std::copy(src, src + 3, bufA);
      int n = ClipBand(bufA, 3, bufB, a, 1.0f);
      n = ClipBand(bufB, n, bufA, b, -1.0f);
      if (n < 3) continue;
      const int base = int(out.size());
      for (int i = 0; i < n; ++i) {
        const BandVertex& q = bufA[i];
        Color32 col = rgb;
        col.a = uint8_t(Mathf::Clamp01(color_.a * Strength(q.d) * q.alpha) * 255.0f + 0.5f);
        out.push_back({q.p, col, q.uv, tri[0]->page});
      }
      for (int i = 1; i + 1 < n; ++i) {
        outIdx.push_back(base);
        outIdx.push_back(base + i);
        outIdx.push_back(base + i + 1);
      }
    }
  }
}

bool BuildOutlineLook(const Material& m, const std::vector<LookVertex>& v, const std::vector<Vector4>& boxes,
                      const std::vector<int>& idx, std::vector<LookVertex>& out, std::vector<int>& outIdx) {
  const float w = m.GetFloat("_OutlineWidth", 0);
  if (!(w > 0) || boxes.size() != v.size()) return false;
  const Color ring = m.GetColor("_OutlineColor", Color::white());
  const Color32 ring32(Color{ring.r, ring.g, ring.b, 1});
  out.clear();
  outIdx.clear();
  const size_t tris = idx.size() / 3;
  // The glyphs back at their own size: each vertex of a grown triangle moved outward by the width
  // in x and y (away from the triangle's centre), and its uv pulled back into the glyph's box.
  std::vector<LookVertex>& glyphs = out;
  glyphs.reserve(tris * 3 * 9);
  bool any = false;
  for (size_t t = 0; t < tris; ++t) {
    const LookVertex* tri[3] = {&v[size_t(idx[t * 3])], &v[size_t(idx[t * 3 + 1])], &v[size_t(idx[t * 3 + 2])]};
    const Vector4& box = boxes[size_t(idx[t * 3])];
    const bool grown = !(box.x == 0 && box.y == 0 && box.z == 0 && box.w == 0);
    any = any || grown;
    float cx0 = 1e30f, cy0 = 1e30f, cx1 = -1e30f, cy1 = -1e30f;
    for (const LookVertex* p : tri) {
      cx0 = std::min(cx0, p->position.x);
      cy0 = std::min(cy0, p->position.y);
      cx1 = std::max(cx1, p->position.x);
      cy1 = std::max(cy1, p->position.y);
    }
    const float cx = (cx0 + cx1) * 0.5f, cy = (cy0 + cy1) * 0.5f;
    for (const LookVertex* p : tri) {
      LookVertex q = *p;
      if (grown) {
        q.position.x -= p->position.x > cx ? w : -w;
        q.position.y -= p->position.y > cy ? w : -w;
        q.uv = {std::clamp(q.uv.x, box.x, std::max(box.x, box.z)), std::clamp(q.uv.y, box.y, std::max(box.y, box.w))};
      }
      glyphs.push_back(q);
    }
  }
  if (!any) {
    out.clear();
    return false;
  }
  // Rings first (eight copies of every grown glyph around it), the glyphs over them.
  const Vector2 dirs[8] = {{1, 0},         {-1, 0},        {0, 1},          {0, -1},
                           {0.7071f, 0.7071f}, {-0.7071f, 0.7071f}, {0.7071f, -0.7071f}, {-0.7071f, -0.7071f}};
  const size_t glyphVerts = glyphs.size();
  for (const Vector2& d : dirs) {
    for (size_t t = 0; t < tris; ++t) {
      const Vector4& box = boxes[size_t(idx[t * 3])];
      if (box.x == 0 && box.y == 0 && box.z == 0 && box.w == 0) continue;
      // Nothing to ring around an empty glyph (a space, a tag) or a hidden one.
      const LookVertex g0 = glyphs[t * 3], g1 = glyphs[t * 3 + 1], g2 = glyphs[t * 3 + 2];
      if ((g0.color.a | g1.color.a | g2.color.a) == 0) continue;
      const float area = (g1.position.x - g0.position.x) * (g2.position.y - g0.position.y) -
                         (g2.position.x - g0.position.x) * (g1.position.y - g0.position.y);
      if (std::fabs(area) < 1e-6f) continue;
      for (int k = 0; k < 3; ++k) {
        LookVertex q = glyphs[t * 3 + size_t(k)];
        q.position.x += d.x * w;
        q.position.y += d.y * w;
        const uint8_t a = q.color.a;
        q.color = ring32;
        q.color.a = uint8_t(Mathf::Clamp01(ring.a * (a / 255.0f)) * 255.0f + 0.5f);
        glyphs.push_back(q);
      }
    }
  }
  const int ringVerts = int(glyphs.size() - glyphVerts);
  outIdx.reserve(glyphs.size());
  for (int i = 0; i < ringVerts; ++i) outIdx.push_back(int(glyphVerts) + i);
  for (int i = 0; i < int(glyphVerts); ++i) outIdx.push_back(i);
  return true;
}

}  // namespace eng
