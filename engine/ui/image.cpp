/*
 * Builds the meshes of sprite and raw-texture graphics and answers alpha-tested hits on sprites.
 * Setters store a value and mark the graphic dirty; a later rebuild calls OnPopulateMesh, which
 * picks a generator by image type. The generators share the helpers for uv boxes, borders and
 * units per sprite pixel, and emit quads in local space with matching uvs. The hit test runs the
 * same mapping backwards, from a local point to a sprite pixel, so a change to how a type is laid
 * out needs a matching change in MapCoordinate.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform_utility.h"

namespace eng {

namespace {

// Corners go in as bottom-left, top-left, top-right, bottom-right. The index base is read before
// the vertices are added, so quads can be appended one after another to the same stream.
void AddQuad(VertexHelper& vh, Vector2 pMin, Vector2 pMax, Color32 c, Vector2 uvMin, Vector2 uvMax) {
  int s = vh.currentVertCount();
  vh.AddVert({pMin.x, pMin.y, 0}, c, Vector2{uvMin.x, uvMin.y});
  vh.AddVert({pMin.x, pMax.y, 0}, c, Vector2{uvMin.x, uvMax.y});
  vh.AddVert({pMax.x, pMax.y, 0}, c, Vector2{uvMax.x, uvMax.y});
  vh.AddVert({pMax.x, pMin.y, 0}, c, Vector2{uvMax.x, uvMin.y});
  vh.AddTriangle(s, s + 1, s + 2);
  vh.AddTriangle(s + 2, s + 3, s);
}

// Takes free corners in the same order as the overload above, for quads that a radial cut has
// turned into triangles or uneven shapes.
void AddQuad(VertexHelper& vh, const Vector2 xy[4], Color32 c, const Vector2 uv[4]) {
  int s = vh.currentVertCount();
  for (int i = 0; i < 4; ++i) vh.AddVert({xy[i].x, xy[i].y, 0}, c, uv[i]);
  vh.AddTriangle(s, s + 1, s + 2);
  vh.AddTriangle(s + 2, s + 3, s);
}

// Cuts one quad (corners bottom-left, top-left, top-right, bottom-right) along a ray from `corner`.
void RadialCutPoints(Vector2 xy[4], float cos, float sin, bool invert, int corner) {
  // The ray starts at i0 and i2 is the opposite corner. Dividing the smaller of cos and sin by the
  // larger moves the end of the ray onto the edge of the unit square, so both become lerp factors
  // between i0 and i2. Unit quad, corner 0, 30 degrees, no invert: sin becomes 0.577 and cos 1, i1
  // and i2 both land on (1, 0.577), and the triangle under the ray remains.
  int i0 = corner, i1 = (corner + 1) % 4, i2 = (corner + 2) % 4, i3 = (corner + 3) % 4;
  if ((corner & 1) == 1) {
    if (sin > cos) {
      cos /= sin;
      sin = 1;
      if (invert) {
        xy[i1].x = Mathf::Lerp(xy[i0].x, xy[i2].x, cos);
        xy[i2].x = xy[i1].x;
      }
    } else if (cos > sin) {
      sin /= cos;
      cos = 1;
      if (!invert) {
        xy[i2].y = Mathf::Lerp(xy[i0].y, xy[i2].y, sin);
        xy[i3].y = xy[i2].y;
      }
    } else {
      cos = 1;
      sin = 1;
    }
    if (!invert) xy[i3].x = Mathf::Lerp(xy[i0].x, xy[i2].x, cos);
    else xy[i1].y = Mathf::Lerp(xy[i0].y, xy[i2].y, sin);
  } else {
    if (cos > sin) {
      sin /= cos;
      cos = 1;
      if (!invert) {
        xy[i1].y = Mathf::Lerp(xy[i0].y, xy[i2].y, sin);
        xy[i2].y = xy[i1].y;
      }
    } else if (sin > cos) {
      cos /= sin;
      sin = 1;
      if (invert) {
        xy[i2].x = Mathf::Lerp(xy[i0].x, xy[i2].x, cos);
        xy[i3].x = xy[i2].x;
      }
    } else {
      cos = 1;
      sin = 1;
    }
    if (invert) xy[i3].y = Mathf::Lerp(xy[i0].y, xy[i2].y, sin);
    else xy[i1].x = Mathf::Lerp(xy[i0].x, xy[i2].x, cos);
  }
}

// Cuts a quad to the part swept by `fill` of a quarter turn around `corner`, editing both arrays
// in place. False means nothing is left to draw, and the arrays are then untouched.
bool RadialCut(Vector2 xy[4], Vector2 uv[4], float fill, bool invert, int corner) {
  if (fill < 0.001f) return false;
  // At odd corners x and y swap roles relative to the sweep, so the flag is flipped to keep one
  // turning direction for all four corners.
  if ((corner & 1) == 1) invert = !invert;
  if (!invert && fill > 0.999f) return true;
  float angle = Mathf::Clamp01(fill);
  // An inverted cut keeps the other side of the ray, so the angle is measured from the far edge. A
  // fill of 1/3 at corner 0 gives 60 degrees and keeps the 30 degree wedge next to the left edge.
  if (invert) angle = 1.0f - angle;
  angle *= 90.0f * Mathf::Deg2Rad;
  float c = std::cos(angle), s = std::sin(angle);
  // Positions and uvs get the same cut factors, so the texture stays in place while the visible
  // part grows instead of being squeezed into it.
  RadialCutPoints(xy, c, s, invert, corner);
  RadialCutPoints(uv, c, s, invert, corner);
  return true;
}

}  // namespace

// ---- properties ---------------------------------------------------------------------------------

void Image::set_sprite(std::shared_ptr<Sprite> s) {
  if (s == sprite_) return;
  sprite_ = std::move(s);
  // A new sprite can change the texture, the mesh and the preferred size, so everything is marked,
  // not just the vertices.
  SetAllDirty();
}

void Image::set_overrideSprite(std::shared_ptr<Sprite> s) {
  if (s == overrideSprite_) return;
  overrideSprite_ = std::move(s);
  SetAllDirty();
}

void Image::set_type(Type t) {
  if (t == type_) return;
  type_ = t;
  SetVerticesDirty();
  // The layout is marked too because the preferred size depends on the type: sliced and tiled
  // images ask only for their borders.
  SetLayoutDirty();
}

void Image::set_preserveAspect(bool v) {
  if (v == preserveAspect_) return;
  preserveAspect_ = v;
  SetVerticesDirty();
}

void Image::set_fillCenter(bool v) {
  if (v == fillCenter_) return;
  fillCenter_ = v;
  SetVerticesDirty();
}

void Image::set_fillMethod(FillMethod m) {
  if (m == fillMethod_) return;
  fillMethod_ = m;
  // Origin numbers mean different edges or corners for each method, so the old one is dropped. Set
  // the method first and the origin after it, or the origin is lost.
  fillOrigin_ = 0;
  SetVerticesDirty();
}

void Image::set_fillAmount(float v) {
  // Clamping comes before the comparison, so a bar that is already full and keeps receiving 1.3
  // does not rebuild its mesh each time.
  v = Mathf::Clamp01(v);
  if (v == fillAmount_) return;
  fillAmount_ = v;
  SetVerticesDirty();
}

void Image::set_fillClockwise(bool v) {
  if (v == fillClockwise_) return;
  fillClockwise_ = v;
  SetVerticesDirty();
}

void Image::set_fillOrigin(int o) {
  if (o == fillOrigin_) return;
  fillOrigin_ = o;
  SetVerticesDirty();
}

void Image::set_pixelsPerUnitMultiplier(float v) {
  // The floor keeps the multiplier above zero, since sizes are divided by pixelsPerUnit(). With
  // the arguments in this order a NaN also ends up as 0.01.
  v = std::max(0.01f, v);
  if (v == ppuMultiplier_) return;
  ppuMultiplier_ = v;
  SetVerticesDirty();
}

// Stores the cut depths cleaned and ascending: {8, -1, NaN, 3} becomes {0, 0, 3, 8}. Two readers
// rely on the order: GenerateSliced looks only at w to learn whether there is any cut, and CutAxis
// skips duplicates by comparing neighbours.
void Image::set_sliceCuts(Vector4 v) {
  float d[4] = {v.x, v.y, v.z, v.w};
  for (float& x : d) x = std::isfinite(x) ? std::max(0.0f, x) : 0.0f;
  std::sort(d, d + 4);
  const Vector4 cuts{d[0], d[1], d[2], d[3]};
  if (cuts == sliceCuts_) return;
  sliceCuts_ = cuts;
  SetVerticesDirty();
}

bool Image::hasBorder() const {
  const auto& s = overrideSprite();
  if (!s) return false;
  const Vector4& b = s->border;
  return b.x != 0 || b.y != 0 || b.z != 0 || b.w != 0;
}

// Sprite pixels per local unit. A sprite of 200 pixels per unit on a canvas with reference 100 and
// multiplier 1 gives 2, so 64 sprite pixels cover 32 units. Without a sprite or canvas, 100 stands
// in for the respective value.
float Image::pixelsPerUnit() const {
  const auto& s = overrideSprite();
  float spritePpu = s && s->pixelsPerUnit > 0 ? s->pixelsPerUnit : 100.0f;
  Canvas* c = canvas();
  float ref = c ? c->referencePixelsPerUnit() : 100.0f;
  return (ref > 0 ? spritePpu / ref : 1.0f) * ppuMultiplier_;
}

Texture* Image::mainTexture() const {
  const auto& s = overrideSprite();
  if (s && s->texture) return s->texture.get();
  const auto& m = material();
  return m ? m->mainTexture() : nullptr;
}

void Image::SetNativeSize() {
  const auto& s = overrideSprite();
  RectTransform* rt = rectTransform();
  if (!s || !rt) return;
  float ppu = pixelsPerUnit();
  // Written as a negation so that a NaN is turned away along with zero and negative values.
  if (!(ppu > 0)) return;
  rt->SetPlacement(rt->anchorMin(), rt->anchorMin(), rt->anchoredPosition(), {s->rect.width / ppu, s->rect.height / ppu});
  SetAllDirty();
}

float Image::preferredWidth() const {
  const auto& s = overrideSprite();
  if (!s) return 0;
  float ppu = pixelsPerUnit();
  // The centre can stretch or repeat to any size, so only the two borders count: 10 and 10 pixels
  // at 2 pixels per unit ask for 10 units.
  if (type_ == Type::Sliced || type_ == Type::Tiled) return (s->border.x + s->border.z) / ppu;
  return s->rect.width / ppu;
}

float Image::preferredHeight() const {
  const auto& s = overrideSprite();
  if (!s) return 0;
  float ppu = pixelsPerUnit();
  if (type_ == Type::Sliced || type_ == Type::Tiled) return (s->border.y + s->border.w) / ppu;
  return s->rect.height / ppu;
}

// ---- geometry ------------------------------------------------------------------------------------

Vector4 Image::OuterUV() const {
  // Returned as (min u, min v, max u, max v) of the sprite's rect in its texture, which may hold
  // other sprites as well. Without a usable texture the full 0 to 1 box avoids a division by zero.
  const auto& s = overrideSprite();
  if (!s || !s->texture || s->texture->width() <= 0 || s->texture->height() <= 0) return {0, 0, 1, 1};
  float W = float(s->texture->width()), H = float(s->texture->height());
  return {s->rect.x / W, s->rect.y / H, s->rect.xMax() / W, s->rect.yMax() / H};
}

Vector4 Image::InnerUV() const {
  const auto& s = overrideSprite();
  if (!s || !s->texture || s->texture->width() <= 0 || s->texture->height() <= 0) return {0, 0, 1, 1};
  float W = float(s->texture->width()), H = float(s->texture->height());
  // Border order is left, bottom, right, top. The border here is the sprite's own, not the
  // squeezed one, so a squeezed border still shows its whole strip of texture, only smaller.
  const Vector4& b = s->border;
  return {(s->rect.x + b.x) / W, (s->rect.y + b.y) / H, (s->rect.xMax() - b.z) / W, (s->rect.yMax() - b.w) / H};
}

// Shrinks one side of the rect to the sprite's ratio and shares the freed space by the pivot, so
// the pivot point stays put. A square sprite in a 200 by 100 rect with pivot 0.5 becomes 100 wide
// and moves right by 50. Empty sizes come back unchanged, as no ratio exists for them.
Rect Image::PreserveAspect(Rect r, Vector2 size) const {
  if (size.x <= 0 || size.y <= 0 || r.width <= 0 || r.height <= 0) return r;
  RectTransform* rt = rectTransform();
  Vector2 pivot = rt ? rt->pivot() : Vector2{0.5f, 0.5f};
  float spriteRatio = size.x / size.y, rectRatio = r.width / r.height;
  if (spriteRatio > rectRatio) {
    float old = r.height;
    r.height = r.width / spriteRatio;
    r.y += (old - r.height) * pivot.y;
  } else {
    float old = r.width;
    r.width = r.height * spriteRatio;
    r.x += (old - r.width) * pivot.x;
  }
  return r;
}

Vector4 Image::DrawingDimensions(bool keepAspect) const {
  Rect r = GetPixelAdjustedRect();
  const auto& s = overrideSprite();
  if (keepAspect && s) r = PreserveAspect(r, s->rect.size());
  return {r.xMin(), r.yMin(), r.xMax(), r.yMax()};
}

Vector4 Image::AdjustedBorders(Vector4 border, const Rect& rect) const {
  float b[4] = {border.x, border.y, border.z, border.w};
  for (int axis = 0; axis < 2; ++axis) {
    float size = axis == 0 ? rect.width : rect.height;
    float combined = b[axis] + b[axis + 2];
    // A rect smaller than both borders squeezes them so the corners never overlap.
    if (size < combined && combined != 0) {
      // Both borders of the axis shrink by one factor: 20 and 40 in a width of 30 become 10 and
      // 20. The axes are handled separately, so a low but wide rect squeezes only the top and
      // bottom.
      float k = size / combined;
      b[axis] *= k;
      b[axis + 2] *= k;
    }
  }
  return {b[0], b[1], b[2], b[3]};
}

void Image::OnPopulateMesh(VertexHelper& vh) {
  if (!overrideSprite()) {
    Graphic::OnPopulateMesh(vh);
    return;
  }
  // The mesh is left empty while the sprite waits, so neither a flat coloured quad nor a wrong
  // piece of texture appears in the meantime.
  if (overrideSprite()->waitingForAtlas()) {
    vh.Clear();
    return;
  }
  switch (type_) {
    case Type::Simple: GenerateSimple(vh, preserveAspect_); break;
    case Type::Sliced: GenerateSliced(vh); break;
    case Type::Tiled: GenerateTiled(vh); break;
    case Type::Filled: GenerateFilled(vh, preserveAspect_); break;
  }
}

void Image::GenerateSimple(VertexHelper& vh, bool keepAspect) {
  Vector4 v = DrawingDimensions(keepAspect);
  Vector4 uv = OuterUV();
  vh.Clear();
  AddQuad(vh, {v.x, v.y}, {v.z, v.w}, Color32(color()), {uv.x, uv.y}, {uv.z, uv.w});
}

void Image::GenerateSliced(VertexHelper& vh) {
  // With no border there is nothing to slice and one stretched quad does. Aspect is passed as
  // false because sliced images ignore preserveAspect.
  if (!hasBorder()) {
    GenerateSimple(vh, false);
    return;
  }
  const auto& s = overrideSprite();
  Vector4 outer = OuterUV(), inner = InnerUV();
  Rect rect = GetPixelAdjustedRect();
  float ppu = pixelsPerUnit();
  Vector4 b = AdjustedBorders(s->border * (1.0f / ppu), rect);
  // Four grid lines per axis, first relative to the rect's corner and then moved to local space. A
  // rect from -50 with width 100 and borders of 10 gives -50, -40, 40, 50.
  float xs[4] = {0, b.x, rect.width - b.z, rect.width};
  float ys[4] = {0, b.y, rect.height - b.w, rect.height};
  for (int i = 0; i < 4; ++i) {
    xs[i] += rect.x;
    ys[i] += rect.y;
  }
  float us[4] = {outer.x, inner.x, inner.z, outer.z};
  float vs[4] = {outer.y, inner.y, inner.w, outer.w};
  Color32 c(color());
  vh.Clear();
  if (sliceCuts_.w > 0) {
    GenerateSlicedCells(vh, xs, ys, us, vs, s->border, c);
    return;
  }
  for (int x = 0; x < 3; ++x)
    for (int y = 0; y < 3; ++y) {
      if (!fillCenter_ && x == 1 && y == 1) continue;
      AddQuad(vh, {xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}, c, {us[x], vs[y]}, {us[x + 1], vs[y + 1]});
    }
}

namespace {
// One axis of a sliced image with its borders cut at the given depths (sprite pixels from the
// outer edge, ascending): a cut falls on the same texel column however wide the image is drawn,
// and keeps the border's linear map, so it samples what the whole border quad sampled there.
struct SliceLine {
  float pos, uv;
};
// Writes the grid lines of one axis in ascending position and returns their number, at most 12:
// four base lines and up to four cuts on each side. With a border of 20 drawn 20 wide and cuts {0,
// 0, 5, 10}, the start side gives 0, 5, 10, 20 and centreFirst is 3.
int CutAxis(const float xs[4], const float us[4], float borderStart, float borderEnd, const float depth[4],
            SliceLine* out, int& centreFirst) {
  int n = 0;
  out[n++] = {xs[0], us[0]};
  for (int i = 0; i < 4; ++i)
    if (depth[i] > 0 && depth[i] < borderStart && (i == 0 || depth[i] != depth[i - 1])) {
      const float k = depth[i] / borderStart;
      out[n++] = {xs[0] + (xs[1] - xs[0]) * k, us[0] + (us[1] - us[0]) * k};
    }
  centreFirst = n;
  out[n++] = {xs[1], us[1]};
  out[n++] = {xs[2], us[2]};
  // Depths count inward from the far edge, so the deepest cut comes first; going backwards keeps
  // the lines ascending.
  for (int i = 3; i >= 0; --i)
    if (depth[i] > 0 && depth[i] < borderEnd && (i == 0 || depth[i] != depth[i - 1])) {
      const float k = depth[i] / borderEnd;
      out[n++] = {xs[3] - (xs[3] - xs[2]) * k, us[3] - (us[3] - us[2]) * k};
    }
  out[n++] = {xs[3], us[3]};
  return n;
}
}  // namespace

void Image::GenerateSlicedCells(VertexHelper& vh, const float xs[4], const float ys[4], const float us[4],
                                const float vs[4], const Vector4& border, Color32 c) {
  const float depth[4] = {sliceCuts_.x, sliceCuts_.y, sliceCuts_.z, sliceCuts_.w};
  // Twelve is the most CutAxis can write; more cut depths would need larger arrays here.
  SliceLine lx[12], ly[12];
  int cx = 0, cy = 0;
  const int nx = CutAxis(xs, us, border.x, border.z, depth, lx, cx);
  const int ny = CutAxis(ys, vs, border.y, border.w, depth, ly, cy);
  for (int x = 0; x + 1 < nx; ++x)
    for (int y = 0; y + 1 < ny; ++y) {
      // The centre cell is found by index, since the number of lines before it varies with the
      // cuts.
      if (!fillCenter_ && x == cx && y == cy) continue;
      if (lx[x + 1].pos <= lx[x].pos || ly[y + 1].pos <= ly[y].pos) continue;  // a border squeezed away
      AddQuad(vh, {lx[x].pos, ly[y].pos}, {lx[x + 1].pos, ly[y + 1].pos}, c, {lx[x].uv, ly[y].uv},
              {lx[x + 1].uv, ly[y + 1].uv});
    }
}

void Image::GenerateTiled(VertexHelper& vh) {
  const auto& s = overrideSprite();
  Vector4 outer = OuterUV(), inner = InnerUV();
  Rect rect = GetPixelAdjustedRect();
  float ppu = pixelsPerUnit();
  Vector4 border = s->border;
  // The tile size comes from the full sprite border, before the border is squeezed to the rect, so
  // tiles keep their scale in small rects.
  float tileW = (s->rect.width - border.x - border.z) / ppu;
  float tileH = (s->rect.height - border.y - border.w) / ppu;
  border = AdjustedBorders(border * (1.0f / ppu), rect);
  Vector2 uvMin{inner.x, inner.y}, uvMax{inner.z, inner.w};
  float xMin = border.x, xMax = rect.width - border.z, yMin = border.y, yMax = rect.height - border.w;
  vh.Clear();
  // A sprite whose borders leave no centre gets one tile stretched over the whole middle.
  if (tileW <= 0) tileW = xMax - xMin;
  if (tileH <= 0) tileH = yMax - yMin;
  if (tileW <= 0 || tileH <= 0) return;
  const bool bordered = hasBorder();
  // Rounding up counts the partial last tile: a centre 250 wide with tiles of 100 gives 3. Doubles
  // keep the vertex estimate below from overflowing an integer.
  double nW = std::ceil((xMax - xMin) / tileW), nH = std::ceil((yMax - yMin) / tileH);
  if (nW < 0) nW = 0;
  if (nH < 0) nH = 0;
  // Keep the quad count sane for tiny tiles in huge rects.
  double verts = (bordered ? (nW + 2) * (nH + 2) : nW * nH) * 4.0;
  if (verts > 65000.0) {
    double maxTiles = 65000.0 / 4.0;
    double ratio = bordered ? (nW + 2) / (nH + 2) : nW / std::max(1.0, nH);
    double tw = std::sqrt(maxTiles / ratio), th = tw * ratio;
    if (bordered) {
      tw -= 2;
      th -= 2;
    }
    nW = std::max(1.0, std::floor(tw));
    nH = std::max(1.0, std::floor(th));
    tileW = (xMax - xMin) / float(nW);
    tileH = (yMax - yMin) / float(nH);
  }
  const long tilesW = long(nW), tilesH = long(nH);
  const Color32 c(color());
  const Vector2 o{rect.x, rect.y};
  if (fillCenter_) {
    Vector2 clipped = uvMax;
    // Each tile is a quad of its own because the inner uv box is only part of the texture, and a
    // repeating sampler would wrap the whole texture instead.
    for (long j = 0; j < tilesH; ++j) {
      float y1 = yMin + float(j) * tileH, y2 = yMin + float(j + 1) * tileH;
      if (y2 > yMax) {
        // The last tile is cut at the edge and its uv by the same share: a tile from 200 to 300
        // with the edge at 250 shows the first half of the texture box.
        clipped.y = uvMin.y + (uvMax.y - uvMin.y) * (yMax - y1) / (y2 - y1);
        y2 = yMax;
      }
      // The last tile of the previous row may have shortened this, so each row starts again from
      // the full width.
      clipped.x = uvMax.x;
      for (long i = 0; i < tilesW; ++i) {
        float x1 = xMin + float(i) * tileW, x2 = xMin + float(i + 1) * tileW;
        if (x2 > xMax) {
          clipped.x = uvMin.x + (uvMax.x - uvMin.x) * (xMax - x1) / (x2 - x1);
          x2 = xMax;
        }
        AddQuad(vh, Vector2{x1, y1} + o, Vector2{x2, y2} + o, c, uvMin, clipped);
      }
    }
  }
  if (!bordered) return;
  Vector2 clipped = uvMax;
  for (long j = 0; j < tilesH; ++j) {
    float y1 = yMin + float(j) * tileH, y2 = yMin + float(j + 1) * tileH;
    if (y2 > yMax) {
      clipped.y = uvMin.y + (uvMax.y - uvMin.y) * (yMax - y1) / (y2 - y1);
      y2 = yMax;
    }
    // Side borders keep their width and repeat along the height in step with the centre tiles,
    // including the cut on the last one.
    AddQuad(vh, Vector2{0, y1} + o, Vector2{xMin, y2} + o, c, {outer.x, uvMin.y}, {uvMin.x, clipped.y});
    AddQuad(vh, Vector2{xMax, y1} + o, Vector2{rect.width, y2} + o, c, {uvMax.x, uvMin.y}, {outer.z, clipped.y});
  }
  clipped = uvMax;
  for (long i = 0; i < tilesW; ++i) {
    float x1 = xMin + float(i) * tileW, x2 = xMin + float(i + 1) * tileW;
    if (x2 > xMax) {
      clipped.x = uvMin.x + (uvMax.x - uvMin.x) * (xMax - x1) / (x2 - x1);
      x2 = xMax;
    }
    AddQuad(vh, Vector2{x1, 0} + o, Vector2{x2, yMin} + o, c, {uvMin.x, outer.y}, {clipped.x, uvMin.y});
    AddQuad(vh, Vector2{x1, yMax} + o, Vector2{x2, rect.height} + o, c, {uvMin.x, uvMax.y}, {clipped.x, outer.w});
  }
  // Corners are drawn once each and do not repeat.
  AddQuad(vh, Vector2{0, 0} + o, Vector2{xMin, yMin} + o, c, {outer.x, outer.y}, {uvMin.x, uvMin.y});
  AddQuad(vh, Vector2{xMax, 0} + o, Vector2{rect.width, yMin} + o, c, {uvMax.x, outer.y}, {outer.z, uvMin.y});
  AddQuad(vh, Vector2{0, yMax} + o, Vector2{xMin, rect.height} + o, c, {outer.x, uvMax.y}, {uvMin.x, outer.w});
  AddQuad(vh, Vector2{xMax, yMax} + o, Vector2{rect.width, rect.height} + o, c, {uvMax.x, uvMax.y}, {outer.z, outer.w});
}

void Image::GenerateFilled(VertexHelper& vh, bool keepAspect) {
  vh.Clear();
  // The stream is already cleared, so a nearly empty fill leaves no mesh at all.
  if (fillAmount_ < 0.001f) return;
  Vector4 v = DrawingDimensions(keepAspect);
  Vector4 outer = OuterUV();
  const Color32 c(color());
  float tx0 = outer.x, ty0 = outer.y, tx1 = outer.z, ty1 = outer.w;
  if (fillMethod_ == FillMethod::Horizontal) {
    float fill = (tx1 - tx0) * fillAmount_;
    // Origin 1 fills from the far side, any other value from the near one. At 0.25 over 0 to 200
    // that is 150 to 200 against 0 to 50, with the uv range trimmed by the same share.
    if (fillOrigin_ == 1) {
      v.x = v.z - (v.z - v.x) * fillAmount_;
      tx0 = tx1 - fill;
    } else {
      v.z = v.x + (v.z - v.x) * fillAmount_;
      tx1 = tx0 + fill;
    }
  } else if (fillMethod_ == FillMethod::Vertical) {
    float fill = (ty1 - ty0) * fillAmount_;
    if (fillOrigin_ == 1) {
      v.y = v.w - (v.w - v.y) * fillAmount_;
      ty0 = ty1 - fill;
    } else {
      v.w = v.y + (v.w - v.y) * fillAmount_;
      ty1 = ty0 + fill;
    }
  }
  Vector2 xy[4] = {{v.x, v.y}, {v.x, v.w}, {v.z, v.w}, {v.z, v.y}};
  Vector2 uv[4] = {{tx0, ty0}, {tx0, ty1}, {tx1, ty1}, {tx1, ty0}};
  const bool radial = fillMethod_ != FillMethod::Horizontal && fillMethod_ != FillMethod::Vertical;
  if (fillAmount_ >= 1.0f || !radial) {
    AddQuad(vh, xy, c, uv);
    return;
  }
  // Sets the quad to a part of the image given in fractions. It rewrites all eight positions and
  // uvs, which the loops below need because RadialCut changed them for the previous cell.
  auto setCell = [&](float fx0, float fx1, float fy0, float fy1) {
    xy[0].x = xy[1].x = Mathf::Lerp(v.x, v.z, fx0);
    xy[2].x = xy[3].x = Mathf::Lerp(v.x, v.z, fx1);
    xy[0].y = xy[3].y = Mathf::Lerp(v.y, v.w, fy0);
    xy[1].y = xy[2].y = Mathf::Lerp(v.y, v.w, fy1);
    uv[0].x = uv[1].x = Mathf::Lerp(tx0, tx1, fx0);
    uv[2].x = uv[3].x = Mathf::Lerp(tx0, tx1, fx1);
    uv[0].y = uv[3].y = Mathf::Lerp(ty0, ty1, fy0);
    uv[1].y = uv[2].y = Mathf::Lerp(ty0, ty1, fy1);
  };
  if (fillMethod_ == FillMethod::Radial90) {
    if (RadialCut(xy, uv, fillAmount_, fillClockwise_, fillOrigin_)) AddQuad(vh, xy, c, uv);
  } else if (fillMethod_ == FillMethod::Radial180) {
    for (int side = 0; side < 2; ++side) {
      float fx0, fx1, fy0, fy1;
      int even = fillOrigin_ > 1 ? 1 : 0;
      if (fillOrigin_ == 0 || fillOrigin_ == 2) {
        fy0 = 0;
        fy1 = 1;
        if (side == even) {
          fx0 = 0;
          fx1 = 0.5f;
        } else {
          fx0 = 0.5f;
          fx1 = 1;
        }
      } else {
        fx0 = 0;
        fx1 = 1;
        if (side == even) {
          fy0 = 0.5f;
          fy1 = 1;
        } else {
          fy0 = 0;
          fy1 = 0.5f;
        }
      }
      setCell(fx0, fx1, fy0, fy1);
      // Each half takes its share of the doubled fill in sweep order. Clockwise at 0.75, side 0
      // gets 1.5, clamped to full, and side 1 gets 0.5. The corner passed below is the one at the
      // middle of the origin edge, shared by both halves.
      float val = fillClockwise_ ? fillAmount_ * 2 - float(side) : fillAmount_ * 2 - float(1 - side);
      if (RadialCut(xy, uv, Mathf::Clamp01(val), fillClockwise_, (side + fillOrigin_ + 3) % 4)) AddQuad(vh, xy, c, uv);
    }
  } else {
    for (int corner = 0; corner < 4; ++corner) {
      float fx0 = corner < 2 ? 0.0f : 0.5f, fx1 = corner < 2 ? 0.5f : 1.0f;
      float fy0 = (corner == 0 || corner == 3) ? 0.0f : 0.5f, fy1 = (corner == 0 || corner == 3) ? 0.5f : 1.0f;
      setCell(fx0, fx1, fy0, fy1);
      // Quarters fill one after another. Clockwise from origin 0 at 0.625, the cells get 2.5, 1.5,
      // 0.5 and -0.5, so two are full, one is half cut and the last is skipped. The opposite
      // corner of each cell, `(corner + 2) % 4`, is the image's centre, around which the sweep
      // turns.
      float val = fillClockwise_ ? fillAmount_ * 4 - float((corner + fillOrigin_) % 4)
                                 : fillAmount_ * 4 - float(3 - ((corner + fillOrigin_) % 4));
      if (RadialCut(xy, uv, Mathf::Clamp01(val), fillClockwise_, (corner + 2) % 4)) AddQuad(vh, xy, c, uv);
    }
  }
}

// ---- hits --------------------------------------------------------------------------------------

Vector2 Image::MapCoordinate(Vector2 local, const Rect& rect) const {
  const auto& s = overrideSprite();
  const Rect& sr = s->rect;
  if (type_ == Type::Simple || type_ == Type::Filled)
    return {rect.width > 0 ? local.x * sr.width / rect.width : 0, rect.height > 0 ? local.y * sr.height / rect.height : 0};
  const float ppu = pixelsPerUnit();
  Vector4 border = s->border;
  Vector4 adj = AdjustedBorders(border * (1.0f / ppu), rect);
  float l[2] = {local.x, local.y};
  const float rs[2] = {rect.width, rect.height}, ss[2] = {sr.width, sr.height};
  const float b0[2] = {border.x, border.y}, b1[2] = {border.z, border.w};
  const float a0[2] = {adj.x, adj.y}, a1[2] = {adj.z, adj.w};
  for (int i = 0; i < 2; ++i) {
    if (l[i] <= a0[i]) {
      l[i] = l[i] * ppu;  // inside the start border: sprite pixels at the border's scale
      continue;
    }
    if (rs[i] - l[i] <= a1[i]) {
      l[i] = ss[i] - (rs[i] - l[i]) * ppu;
      continue;
    }
    if (type_ == Type::Sliced) {
      // The centre is stretched, so the point keeps its relative place. With borders of 10, a
      // sprite 100 wide drawn 200 wide and one pixel per unit, 100 is halfway and maps to 50.
      float t = Mathf::InverseLerp(a0[i], rs[i] - a1[i], l[i]);
      l[i] = Mathf::Lerp(b0[i], ss[i] - b1[i], t);
    } else {
      float inner = ss[i] - b0[i] - b1[i];
      l[i] = (l[i] - a0[i]) * ppu;
      // Repeating folds every tile onto the first: with a border of 10 and a centre of 80 at one
      // pixel per unit, 210 becomes 200, then 40, and 50 once the border is added back.
      if (inner > 0) l[i] = Mathf::Repeat(l[i], inner);
      l[i] += b0[i];
    }
  }
  return {l[0], l[1]};
}

bool Image::IsRaycastLocationValid(Vector2 sp, Camera* cam) {
  // Zero or less turns the alpha test off and above 1 rejects every point, both before any
  // projection or texture read.
  if (alphaHitTestMinimumThreshold <= 0) return true;
  if (alphaHitTestMinimumThreshold > 1) return false;
  const auto& s = overrideSprite();
  if (!s || !s->texture) return true;
  RectTransform* rt = rectTransform();
  Vector2 local;
  if (!rt || !RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, sp, cam, local)) return false;
  Rect rect = GetPixelAdjustedRect();
  // The rect is fitted just as the generators do it, so the empty bands beside an aspect-fitted
  // sprite do not take hits.
  if (preserveAspect_ && (type_ == Type::Simple || type_ == Type::Filled)) rect = PreserveAspect(rect, s->rect.size());
  // Local space has its origin at the pivot, while MapCoordinate counts from the lower-left
  // corner.
  local = local - rect.min();
  if (local.x < 0 || local.y < 0 || local.x > rect.width || local.y > rect.height) return false;
  local = MapCoordinate(local, rect);
  Texture* tex = s->texture.get();
  if (!tex->isReadable()) {
    // The flag limits the warning to one per image, since hit tests can run many times.
    if (!warnedUnreadable_) {
      warnedUnreadable_ = true;
      Log::Warning("Image '" + name() + "': alpha hit test on a texture without CPU pixels; every hit counts", this);
    }
    return true;
  }
  float u = (s->rect.x + local.x) / float(std::max(1, tex->width()));
  float v = (s->rect.y + local.y) / float(std::max(1, tex->height()));
  return tex->GetPixelBilinear(u, v).a >= alphaHitTestMinimumThreshold;
}

// ---- raw image ---------------------------------------------------------------------------------

void RawImage::set_texture(std::shared_ptr<Texture> t) {
  if (t == texture_) return;
  texture_ = std::move(t);
  // Marks vertices and material but not the layout, unlike a sprite change.
  SetVerticesDirty();
  SetMaterialDirty();
}

void RawImage::set_uvRect(Rect r) {
  if (r == uvRect_) return;
  uvRect_ = r;
  SetVerticesDirty();
}

Texture* RawImage::mainTexture() const {
  if (texture_) return texture_.get();
  const auto& m = material();
  return m ? m->mainTexture() : nullptr;
}

void RawImage::SetNativeSize() {
  Texture* t = mainTexture();
  RectTransform* rt = rectTransform();
  if (!t || !rt) return;
  // One texture pixel becomes one unit, with no pixels-per-unit scaling, and only the shown part
  // counts: a 256 wide texture with a uvRect width of 0.5 gives 128.
  Vector2 size{std::round(float(t->width()) * uvRect_.width), std::round(float(t->height()) * uvRect_.height)};
  rt->SetPlacement(rt->anchorMin(), rt->anchorMin(), rt->anchoredPosition(), size);
  SetAllDirty();
}

void RawImage::OnPopulateMesh(VertexHelper& vh) {
  Rect r = GetPixelAdjustedRect();
  Color32 c(color());
  vh.Clear();
  // The uv rect is passed on unclamped, so values beyond 0 to 1 are left to the texture's wrap
  // mode.
  AddQuad(vh, {r.xMin(), r.yMin()}, {r.xMax(), r.yMax()}, c, {uvRect_.xMin(), uvRect_.yMin()},
          {uvRect_.xMax(), uvRect_.yMax()});
}

}  // namespace eng
