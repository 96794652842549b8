/*
 * Gathers triangles into vertex, index and command buffers and hands them to SDL, with an optional
 * step in between that removes what later opaque rectangles overwrite. The adding methods end in
 * AddIndices, which extends the last command or opens a new one, so draw order is the order of
 * adding. LeaveOutCovered rewrites indices and commands but leaves the vertices alone, and Flush
 * then plays the commands in order. A list is normally cleared, given its clip, filled, trimmed
 * and flushed, in that order.
 */
#include "engine/render/draw_list.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "engine/render/fill_stats.h"
#include "engine/render/graphics.h"
#include "engine/render/texture.h"

namespace eng {

// Flush reinterprets the vertex buffer as SDL_Vertex. The header checks only the total size; these
// checks make sure that no member is at another offset.
static_assert(offsetof(DrawVertex, position) == offsetof(SDL_Vertex, position));
static_assert(offsetof(DrawVertex, color) == offsetof(SDL_Vertex, color));
static_assert(offsetof(DrawVertex, uv) == offsetof(SDL_Vertex, tex_coord));

SDL_BlendMode ToSdlBlend(BlendMode b) {
  switch (b) {
    case BlendMode::Additive: return SDL_BLENDMODE_ADD;
    case BlendMode::Multiply: return SDL_BLENDMODE_MOD;
    case BlendMode::Opaque: return SDL_BLENDMODE_NONE;
    case BlendMode::Alpha: break;
  }
  return SDL_BLENDMODE_BLEND;
}

// covers_ is not touched, so AppendCovers still answers for the last LeaveOutCovered after the
// list was cleared.
void DrawList::Clear() {
  vertices_.clear();
  indices_.clear();
  commands_.clear();
  clipped_ = false;
}

// The rectangle is copied, so the caller's may go out of scope. Triangles already added keep the
// clip stored in their command.
void DrawList::SetClip(const SDL_Rect* clip) {
  clipped_ = clip != nullptr;
  clip_ = clip ? *clip : SDL_Rect{0, 0, 0, 0};
}

DrawVertex* DrawList::AllocVertices(int n, int& base) {
  base = int(vertices_.size());
  vertices_.resize(vertices_.size() + size_t(n));
  return vertices_.data() + base;
}

int DrawList::AppendVertices(const DrawVertex* v, int n) {
  const int base = int(vertices_.size());
  vertices_.insert(vertices_.end(), v, v + n);
  return base;
}

// Only the last command may be extended, because joining an earlier one would change the draw
// order and with it the blended result. Textures A, B, A therefore make three commands. The
// returned reference holds until the next command is added.
DrawList::Command& DrawList::CommandFor(Texture* texture, BlendMode blend) {
  if (!commands_.empty()) {
    Command& last = commands_.back();
    bool sameClip = last.clipped == clipped_ &&
                    (!clipped_ || (last.clip.x == clip_.x && last.clip.y == clip_.y && last.clip.w == clip_.w &&
                                   last.clip.h == clip_.h));
    if (last.texture == texture && last.blend == blend && sameClip) return last;
  }
  Command c;
  c.texture = texture;
  c.blend = blend;
  c.clipped = clipped_;
  c.clip = clip_;
  // Taken before the caller appends its indices, so the range starts exactly at the first of them.
  c.firstIndex = int(indices_.size());
  commands_.push_back(c);
  return commands_.back();
}

// An empty request returns before CommandFor, so it cannot open a command without triangles or
// break up a run that could be joined.
void DrawList::AddIndices(Texture* texture, BlendMode blend, const int* idx, int count) {
  if (count <= 0) return;
  Command& c = CommandFor(texture, blend);
  indices_.insert(indices_.end(), idx, idx + count);
  c.indexCount += count;
}

void DrawList::AddQuad(Texture* texture, BlendMode blend, const DrawVertex& tl, const DrawVertex& tr,
                       const DrawVertex& br, const DrawVertex& bl) {
  int base;
  DrawVertex* v = AllocVertices(4, base);
  v[0] = tl;
  v[1] = tr;
  v[2] = br;
  v[3] = bl;
  // Both triangles share the diagonal from top-left to bottom-right, one of the two splits that
  // RectOf recognises.
  const int idx[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
  AddIndices(texture, blend, idx, 6);
}

void DrawList::AddRect(Texture* texture, BlendMode blend, const Rect& p, Color32 color, const Rect& uv) {
  AddQuad(texture, blend, {{p.x, p.y}, color, {uv.x, uv.y}}, {{p.xMax(), p.y}, color, {uv.xMax(), uv.y}},
          {{p.xMax(), p.yMax()}, color, {uv.xMax(), uv.yMax()}}, {{p.x, p.yMax()}, color, {uv.x, uv.yMax()}});
}

namespace {

// Rasterisers snap vertices to a sub-pixel grid; the pixel bounds below keep this much margin.
constexpr float kSnap = 1.0f / 64.0f;
// A rectangle hides triangles only when it is at least this big (fewer boxes to test per triangle).
constexpr long kMinCover = 64 * 64;
// Bounds the boxes tested for each triangle; since they are sorted by area first, the small ones
// are given up.
constexpr size_t kMaxCovers = 24;
// A call is cut into scissor bands when that leaves out at least this many pixels, and only when
// it has few triangles (each band submits all of them again).
constexpr long kMinCut = 256 * 256;
constexpr int kMaxCutTriangles = 64;

struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // [x0, x1) x [y0, y1)
  bool empty() const { return x0 >= x1 || y0 >= y1; }
  long area() const { return empty() ? 0 : long(x1 - x0) * long(y1 - y0); }
  bool contains(const PixelBox& o) const { return o.x0 >= x0 && o.y0 >= y0 && o.x1 <= x1 && o.y1 <= y1; }
};

// Boxes that do not meet give an inverted result, which empty() reports and area() counts as 0, so
// callers need no separate test.
PixelBox Intersect(const PixelBox& a, const PixelBox& b) {
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// An unclipped command gets bounds far beyond a target's size, so intersecting with them leaves
// the other box unchanged.
PixelBox ClipBox(const DrawList::Command& c) {
  if (!c.clipped) return {-(1 << 30), -(1 << 30), 1 << 30, 1 << 30};
  return {c.clip.x, c.clip.y, c.clip.x + c.clip.w, c.clip.y + c.clip.h};
}

// Pixels whose centres may fall inside [lo, hi] on one axis (a triangle's bounds).
void TouchedSpan(float lo, float hi, int& first, int& end) {
  // Rounds outwards, so a triangle is never taken for smaller than it is: 10.5 to 20.5 gives [10,
  // 21).
  first = int(std::ceil(lo - 0.5f - kSnap));
  end = int(std::floor(hi - 0.5f + kSnap)) + 1;
}

// Pixels whose centres are surely inside [lo, hi] on one axis (an opaque rectangle's bounds).
void HeldSpan(float lo, float hi, int& first, int& end) {
  // Rounds inwards, so a cover never claims a doubtful pixel: the same 10.5 to 20.5 gives [11,
  // 20). Swapping the two functions would drop triangles that still show at the edge.
  first = int(std::floor(lo - 0.5f + kSnap)) + 1;
  end = int(std::ceil(hi - 0.5f - kSnap));
}

// Whether the two triangles at idx[0..5] are one axis-aligned rectangle split along a diagonal
// (compared by position: a recoloured triangle has vertices of its own).
bool RectOf(const DrawVertex* v, const int* idx, float& x0, float& y0, float& x1, float& y1) {
  Vector2 p[6];
  for (int k = 0; k < 6; ++k) p[k] = v[idx[k]].position;
  x0 = x1 = p[0].x;
  y0 = y1 = p[0].y;
  for (int k = 1; k < 6; ++k) {
    x0 = std::min(x0, p[k].x), x1 = std::max(x1, p[k].x);
    y0 = std::min(y0, p[k].y), y1 = std::max(y1, p[k].y);
  }
  // Written as negated comparisons so that NaN bounds are rejected along with flat boxes.
  if (!(x1 > x0) || !(y1 > y0)) return false;
  // Each triangle has three distinct corners of the box; together they hold all four, sharing two
  // opposite ones (the diagonal).
  int cornersOf[2] = {0, 0};
  for (int k = 0; k < 6; ++k) {
    if ((p[k].x != x0 && p[k].x != x1) || (p[k].y != y0 && p[k].y != y1)) return false;
    // Numbers the corners: 0 is (x0, y0), 1 is (x1, y0), 2 is (x0, y1) and 3 is (x1, y1). A
    // repeated corner means a degenerate triangle.
    const int bit = 1 << ((p[k].x == x1 ? 1 : 0) + (p[k].y == y1 ? 2 : 0));
    if (cornersOf[k / 3] & bit) return false;
    cornersOf[k / 3] |= bit;
  }
  // A quad from AddQuad gives the sets 0xB and 0xD, which share 0x9 and together make 0xF. Sharing
  // two neighbouring corners instead would mean that the triangles overlap and leave a part of the
  // box unfilled.
  const int shared = cornersOf[0] & cornersOf[1];
  return (cornersOf[0] | cornersOf[1]) == 0xF && (shared == 0x9 || shared == 0x6);
}

}  // namespace

// Works in three steps: collect the opaque rectangles of this list and those handed in, drop
// triangles that one of them hides, then split calls that are partly hidden. A rectangle acts only
// on calls before its own, because whatever is drawn after it stays visible.
void DrawList::LeaveOutCovered(const std::vector<SDL_Rect>* later, int maxTestedTriangles, const SDL_Rect* target) {
  covers_.clear();
  for (size_t ci = 0; ci < commands_.size(); ++ci) {
    const Command& c = commands_[ci];
    if (c.blend != BlendMode::Opaque || c.indexCount < 6) continue;
    if (c.texture && !c.texture->GetSDLTexture()) continue;  // Flush skips it: it hides nothing
    const PixelBox clip = ClipBox(c);
    const int end = c.firstIndex + c.indexCount;
    // Advances by one triangle, so a rectangle is found wherever it starts within the call.
    for (int k = c.firstIndex; k + 6 <= end; k += 3) {
      float x0, y0, x1, y1;
      if (!RectOf(vertices_.data(), indices_.data() + k, x0, y0, x1, y1)) continue;
      PixelBox b;
      HeldSpan(x0, x1, b.x0, b.x1);
      HeldSpan(y0, y1, b.y0, b.y1);
      b = Intersect(b, clip);
      if (b.area() >= kMinCover) covers_.push_back({int(ci), b.x0, b.y0, b.x1, b.y1});
      // Together with the loop's own step this skips both triangles of the rectangle just found.
      k += 3;
    }
  }
  // Drawn after every call of this list.
  if (later)
    for (const SDL_Rect& r : *later)
      if (long(r.w) * long(r.h) >= kMinCover)
        covers_.push_back({int(commands_.size()), r.x, r.y, r.x + r.w, r.y + r.h, true});
  // With no cover the list stays exactly as it was, including triangles outside the target.
  if (covers_.empty()) return;
  auto areaOf = [](const Cover& c) { return long(c.x1 - c.x0) * long(c.y1 - c.y0); };
  // Largest first, so the boxes most likely to hide a triangle are tried early and the cut below
  // loses the smallest.
  std::stable_sort(covers_.begin(), covers_.end(),
                   [&](const Cover& a, const Cover& b) { return areaOf(a) > areaOf(b); });
  if (covers_.size() > kMaxCovers) covers_.resize(kMaxCovers);

  keptIndices_.clear();
  keptCommands_.clear();
  for (size_t ci = 0; ci < commands_.size(); ++ci) {
    const Command& c = commands_[ci];
    Command out = c;
    keptBoxes_.clear();
    // Ranges are rebuilt against the new index buffer, since dropped triangles shift everything
    // behind them.
    out.firstIndex = int(keptIndices_.size());
    out.indexCount = 0;
    // The limit concerns only what is tested here; opaque rectangles inside such a large call were
    // still collected above and hide earlier calls.
    if (c.indexCount / 3 > maxTestedTriangles) {
      keptIndices_.insert(keptIndices_.end(), indices_.begin() + c.firstIndex,
                          indices_.begin() + c.firstIndex + c.indexCount);
      out.indexCount = c.indexCount;
      keptCommands_.push_back(out);
      continue;
    }
    PixelBox clip = ClipBox(c);
    if (target) clip = Intersect(clip, {target->x, target->y, target->x + target->w, target->y + target->h});
    // Starts inverted, so the first kept triangle sets all four sides.
    PixelBox drawn{1 << 30, 1 << 30, -(1 << 30), -(1 << 30)};
    for (int k = c.firstIndex; k + 3 <= c.firstIndex + c.indexCount; k += 3) {
      const Vector2 a = vertices_[size_t(indices_[size_t(k)])].position;
      const Vector2 b = vertices_[size_t(indices_[size_t(k + 1)])].position;
      const Vector2 d = vertices_[size_t(indices_[size_t(k + 2)])].position;
      PixelBox t;
      TouchedSpan(std::min({a.x, b.x, d.x}), std::max({a.x, b.x, d.x}), t.x0, t.x1);
      TouchedSpan(std::min({a.y, b.y, d.y}), std::max({a.y, b.y, d.y}), t.y0, t.y1);
      bool hidden = false;
      // NaN corners give no box; such a triangle is kept as it was.
      if (std::isfinite(a.x + a.y + b.x + b.y + d.x + d.y)) {
        // Clipping comes first: only the part that can be drawn needs to be covered, and a
        // triangle with no such part is dropped at once.
        t = Intersect(t, clip);
        hidden = t.empty();
        for (const Cover& cv : covers_) {
          if (hidden) break;
          // Handed-in boxes carry the number of commands as their index, so they pass this test
          // for each call. One box has to hold the whole triangle; two that hide it only together
          // do not count.
          hidden = cv.command > int(ci) && PixelBox{cv.x0, cv.y0, cv.x1, cv.y1}.contains(t);
        }
      } else {
        t = clip;
      }
      if (hidden) continue;
      keptIndices_.insert(keptIndices_.end(), indices_.begin() + k, indices_.begin() + k + 3);
      keptBoxes_.push_back({t.x0, t.y0, t.x1, t.y1});
      out.indexCount += 3;
      drawn = {std::min(drawn.x0, t.x0), std::min(drawn.y0, t.y0), std::max(drawn.x1, t.x1), std::max(drawn.y1, t.y1)};
    }
    if (out.indexCount == 0) continue;
    // The later rectangle that hides most of what is left.
    PixelBox under;
    for (const Cover& cv : covers_) {
      if (cv.command <= int(ci)) continue;
      PixelBox o = Intersect(drawn, {cv.x0, cv.y0, cv.x1, cv.y1});
      if (o.area() > under.area()) under = o;
    }
    if (under.area() < kMinCut || out.indexCount / 3 > kMaxCutTriangles || drawn.area() >= (1L << 40)) {
      keptCommands_.push_back(out);
      continue;
    }
    // The four bands surround the hidden box without overlapping, so no blended pixel is drawn
    // twice. With 1000x600 drawn and x 200 to 800, y 100 to 500 hidden, they are the full-width
    // strips y 0 to 100 and 500 to 600, plus x 0 to 200 and 800 to 1000 in between.
    const PixelBox bands[4] = {{drawn.x0, drawn.y0, drawn.x1, under.y0},
                               {drawn.x0, under.y0, under.x0, under.y1},
                               {under.x1, under.y0, drawn.x1, under.y1},
                               {drawn.x0, under.y1, drawn.x1, drawn.y1}};
    for (const PixelBox& band : bands) {
      bool touched = false;
      for (const std::array<int, 4>& t : keptBoxes_)
        touched = touched || !Intersect(band, {t[0], t[1], t[2], t[3]}).empty();
      // Also discards bands of no size, which arise when the hidden box reaches an edge of the
      // drawn one.
      if (!touched) continue;
      // All pieces point at the same index range and differ only in their clip.
      Command piece = out;
      piece.clipped = true;
      // Replacing the command's own clip is correct because each triangle box was already limited
      // to it, so a band cannot reach outside.
      piece.clip = {band.x0, band.y0, band.x1 - band.x0, band.y1 - band.y0};
      keptCommands_.push_back(piece);
    }
  }
  // Swapping leaves the old buffers as scratch for the next run, so their capacity is reused.
  indices_.swap(keptIndices_);
  commands_.swap(keptCommands_);
}

// Boxes that came in through `later` are left out, since this list does not draw them.
void DrawList::AppendCovers(std::vector<SDL_Rect>& out) const {
  for (const Cover& c : covers_)
    if (!c.handedIn) out.push_back({c.x0, c.y0, c.x1 - c.x0, c.y1 - c.y0});
}

int DrawList::Flush(SDL_Renderer* r) const {
  if (!r || indices_.empty()) return 0;
  if (fill_stats::Recording()) fill_stats::CountList(r, *this);
  int calls = 0;
  bool clipSet = false;
  const SDL_Vertex* verts = reinterpret_cast<const SDL_Vertex*>(vertices_.data());
  const bool timed = fill_stats::Timing();
  for (const Command& c : commands_) {
    if (c.indexCount == 0) continue;
    if (timed) fill_stats::BeginCall(r);
    SDL_Texture* tex = c.texture ? c.texture->GetSDLTexture() : nullptr;
    if (c.texture && !tex) continue;  // no device texture (failed upload): skip rather than draw white
    SDL_BlendMode bm = ToSdlBlend(c.blend);
    // SDL takes the blend mode from the texture for textured geometry and from the renderer
    // otherwise, so it is set where it will be read.
    if (tex) SDL_SetTextureBlendMode(tex, bm);
    else SDL_SetRenderDrawBlendMode(r, bm);
    if (c.clipped) {
      SDL_RenderSetClipRect(r, &c.clip);
      // Remembers that the renderer holds a clip, which must be lifted before an unclipped command
      // and after the loop, or it would cut off later drawing.
      clipSet = true;
    } else if (clipSet) {
      SDL_RenderSetClipRect(r, nullptr);
      clipSet = false;
    }
    SDL_RenderGeometry(r, tex, verts, int(vertices_.size()), indices_.data() + c.firstIndex, c.indexCount);
    // The position in commands_, not the number of calls made, because CountList made an entry for
    // each command, skipped ones too.
    if (timed) fill_stats::EndCall(r, int(&c - commands_.data()));
    ++calls;
  }
  if (clipSet) SDL_RenderSetClipRect(r, nullptr);
  if (Graphics* g = Graphics::Current()) g->CountDraws(calls, int(indices_.size() / 3));
  return calls;
}

}  // namespace eng
