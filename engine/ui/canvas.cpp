#include "engine/ui/canvas.h"

#include <algorithm>
#include <bit>
#include <unordered_map>

#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/internal/convex_clip.h"
#include "engine/render/material.h"
#include "engine/render/material_looks.h"
#include "engine/render/texture.h"
#include "engine/runtime/screen.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/graphic.h"
#include "engine/ui/internal/ui_system.h"
#include "engine/ui/layout.h"
#include "engine/ui/mask.h"

namespace eng {

namespace {
std::vector<Canvas*>& CanvasList() {
  static std::vector<Canvas*> v;
  return v;
}

// Scratch shared by every canvas walk (main thread only).
struct ClipVertex {
  Vector3 p;
  Color c;
  Vector2 uv;
};
std::vector<Graphic::MeshVertex>& ScratchVerts() {
  static std::vector<Graphic::MeshVertex> v;
  return v;
}
// Triangles a material's look puts in place of or over a graphic's mesh.
struct LookMesh {
  std::vector<LookVertex> verts, band;
  std::vector<int> idx, bandIdx;
};
LookMesh& ScratchLook() {
  static LookMesh m;
  return m;
}
std::vector<int>& ScratchIndices() {
  static std::vector<int> v;
  return v;
}

ClipVertex LerpClip(const ClipVertex& a, const ClipVertex& b, float t) {
  return {Vector3::LerpUnclamped(a.p, b.p, t), a.c + (b.c - a.c) * t, Vector2::LerpUnclamped(a.uv, b.uv, t)};
}

// Clips a convex polygon against one axis-aligned edge: keeps points with sign * (p[axis] - bound) >= 0.
int ClipEdge(const ClipVertex* in, int n, ClipVertex* out, int axis, float bound, float sign) {
  return ClipConvex(in, n, out, [=](const ClipVertex& v) { return sign * (v.p[axis] - bound); }, LerpClip);
}

// How a triangle is drawn given the texels it samples (docs/rendering.md): not at all when they are
// all transparent (alpha blending and additive leave the target as it was); from its colours alone
// when they are all opaque white (the texture multiplies them by exactly one); from its colours
// times the texels' colour when they are all of one opaque colour and its corners of one colour
// (a bilinear sample of one colour is that colour, so only the product's rounding is left, and
// Recolor rounds as the rasteriser does); without blending when they and its colours are all
// opaque (the same pixels, and the rasteriser need not read the target). The uv box, whether every
// corner's alpha is 255 and whether the corners share one colour describe the triangle.
enum class Drawn { Skip, AsIs, Recolored };
Drawn Classify(Texture*& tex, BlendMode& blend, Vector2 uvMin, Vector2 uvMax, bool opaqueColors, bool oneColor,
               Color32& texelColor) {
  if (!tex || (blend != BlendMode::Alpha && blend != BlendMode::Additive)) return Drawn::AsIs;
  const AlphaCoverage* cov = tex->alphaCoverage();
  if (!cov) return Drawn::AsIs;
  const AlphaCoverage::Kind kind = cov->Sample(uvMin.x, uvMin.y, uvMax.x, uvMax.y, &texelColor);
  if (kind == AlphaCoverage::Kind::Clear) return Drawn::Skip;
  if (kind == AlphaCoverage::Kind::Mixed) return Drawn::AsIs;
  Drawn how = Drawn::AsIs;
  if (kind == AlphaCoverage::Kind::White || (kind == AlphaCoverage::Kind::Uniform && oneColor)) {
    tex = nullptr;
    if (kind == AlphaCoverage::Kind::Uniform) how = Drawn::Recolored;
  }
  if (blend == BlendMode::Alpha && opaqueColors) blend = BlendMode::Opaque;
  return how;
}

// A vertex colour times an opaque texel's, per channel rounded to nearest (the unorm product).
Color32 Recolor(Color32 c, Color32 texel) {
  auto mul = [](uint8_t a, uint8_t b) { return uint8_t((unsigned(a) * b + 127) / 255); };
  return {mul(c.r, texel.r), mul(c.g, texel.g), mul(c.b, texel.b), c.a};
}

// How a cell of a quad cut for drawing is drawn, and rectangles of cells drawn alike (see the cut
// in AppendGraphic).
struct CellLook {
  bool drawn = false;
  Texture* tex = nullptr;
  BlendMode blend = BlendMode::Alpha;
  bool recolored = false;
  Color32 color;
  bool operator==(const CellLook& o) const {
    return drawn == o.drawn && tex == o.tex && blend == o.blend && recolored == o.recolored &&
           (!recolored || color == o.color);
  }
};
struct CellRect {
  int i0, i1, j0, j1;
  CellLook look;
};
// A quad's cut, kept by what decides it: the picture, the quad's uv, size (to a sixteenth of a
// unit, well inside the cells' margin) and whether its colour is opaque (the cells keep the texels'
// colour, not the quad's). A scrolling list moves its quads and a fade changes their alpha, neither
// makes a new cut. No rectangles: drawn as it is.
struct CutKey {
  const Texture* tex;
  uint32_t version;
  float uv[4];
  int32_t axes[4];
  bool opaque;
  BlendMode blend;
  bool operator==(const CutKey& o) const {
    return tex == o.tex && version == o.version && std::equal(uv, uv + 4, o.uv) &&
           std::equal(axes, axes + 4, o.axes) && opaque == o.opaque && blend == o.blend;
  }
};
struct CutKeyHash {
  size_t operator()(const CutKey& k) const {
    size_t h = std::hash<const void*>()(k.tex) ^ k.version;
    auto mix = [&h](uint32_t v) { h = (h ^ v) * 0x100000001b3ull; };
    for (float f : k.uv) mix(std::bit_cast<uint32_t>(f));
    for (int32_t a : k.axes) mix(uint32_t(a));
    mix(uint32_t(k.blend) << 1 | (k.opaque ? 1u : 0u));
    return h;
  }
};
struct Cut {
  int nu = 0, nv = 0;
  std::vector<CellRect> rects;
};
std::unordered_map<CutKey, Cut, CutKeyHash>& CutCache() {
  static std::unordered_map<CutKey, Cut, CutKeyHash> cache;
  return cache;
}
}  // namespace

Canvas::Canvas() { uiKind_ = kCanvas; }

Canvas::~Canvas() {
  if (registered_) std::erase(CanvasList(), this);
}

const std::vector<Canvas*>& Canvas::allCanvases() { return CanvasList(); }

// ---- properties --------------------------------------------------------------------------------

RenderMode Canvas::renderMode() const {
  Canvas* r = rootCanvas();
  return r ? r->renderMode_ : renderMode_;
}

void Canvas::set_renderMode(RenderMode m) {
  if (m == renderMode_) return;
  renderMode_ = m;
  placedSize_ = {-1, -1};
  ui_detail::BumpStructure();
  if (isActiveAndEnabled()) UpdateRootPlacement();
}

Camera* Canvas::worldCamera() const {
  Canvas* r = rootCanvas();
  return r ? r->worldCamera_.get() : worldCamera_.get();
}

void Canvas::set_worldCamera(Camera* c) {
  worldCamera_ = c;
  placedSize_ = {-1, -1};
  if (isActiveAndEnabled()) UpdateRootPlacement();
}

void Canvas::set_planeDistance(float d) {
  planeDistance_ = d;
  if (isActiveAndEnabled()) UpdateRootPlacement();
}

void Canvas::set_overrideSorting(bool v) {
  if (v == overrideSorting_) return;
  overrideSorting_ = v;
  ui_detail::BumpStructure();
}

void Canvas::set_sortingLayerName(const std::string& n) {
  sortingLayerName_ = n;
  sortingLayerID_ = SortingLayers::IdOf(n);
}

void Canvas::set_sortingLayerID(int id) {
  sortingLayerID_ = id;
  sortingLayerName_ = SortingLayers::NameOf(id);
}

float Canvas::scaleFactor() const {
  Canvas* r = rootCanvas();
  return r ? r->scaleFactor_ : scaleFactor_;
}

void Canvas::set_scaleFactor(float s) {
  if (!(s > 0)) return;
  scaleFactor_ = s;
}

float Canvas::referencePixelsPerUnit() const {
  Canvas* r = rootCanvas();
  return r ? r->refPixelsPerUnit_ : refPixelsPerUnit_;
}

void Canvas::set_referencePixelsPerUnit(float v) {
  if (v > 0) refPixelsPerUnit_ = v;
}

Canvas* Canvas::NearestParentCanvas() const {
  uint32_t v = ui_detail::StructureVersion();
  if (parentVersion_ != v) {
    parentVersion_ = v;
    parentCanvas_ = nullptr;
    GameObject* go = gameObject();
    for (GameObject* p = go ? go->parent() : nullptr; p; p = p->parent()) {
      Canvas* c = p->GetComponent<Canvas>();
      if (c && c->isActiveAndEnabled()) {
        parentCanvas_ = c;
        break;
      }
    }
  }
  return parentCanvas_;
}

bool Canvas::isRootCanvas() const { return NearestParentCanvas() == nullptr; }

Canvas* Canvas::rootCanvas() const {
  const Canvas* c = this;
  while (Canvas* p = c->NearestParentCanvas()) c = p;
  return const_cast<Canvas*>(c);
}

Canvas* Canvas::sortingCanvas() const {
  const Canvas* c = this;
  while (!c->overrideSorting_) {
    Canvas* p = c->NearestParentCanvas();
    if (!p) break;
    c = p;
  }
  return const_cast<Canvas*>(c);
}

int Canvas::sortingOrderInEffect() const { return sortingCanvas()->sortingOrder_; }
int Canvas::sortingLayerIDInEffect() const { return sortingCanvas()->sortingLayerID_; }

int Canvas::renderOrder() const { return sortingCanvas()->renderOrder_; }

Rect Canvas::pixelRect() const {
  const Canvas* r = rootCanvas();
  if (r->renderMode_ == RenderMode::ScreenSpaceCamera) {
    Camera* cam = r->worldCamera_.get();
    if (cam && cam->isActiveAndEnabled()) return cam->pixelRect();
  }
  return {0, 0, float(Screen::width()), float(Screen::height())};
}

Camera* Canvas::eventCamera() const {
  const Canvas* r = rootCanvas();
  switch (r->renderMode_) {
    case RenderMode::ScreenSpaceOverlay: return nullptr;
    case RenderMode::ScreenSpaceCamera: {
      Camera* cam = r->worldCamera_.get();
      return cam && cam->isActiveAndEnabled() ? cam : nullptr;
    }
    case RenderMode::WorldSpace: {
      Camera* cam = r->worldCamera_.get();
      return cam ? cam : Camera::main();
    }
  }
  return nullptr;
}

const std::vector<Graphic*>& Canvas::graphics() {
  Canvas* unit = sortingCanvas();
  if (unit->listFrame_ != Time::frameCount() || unit->listVersion_ != ui_detail::StructureVersion() ||
      listVersion_ != ui_detail::StructureVersion())
    unit->RefreshUnit(false);
  return graphics_;
}

const std::vector<Graphic*>& Canvas::raycastableGraphics() {
  graphics();
  return raycastable_;
}

// ---- lifecycle -----------------------------------------------------------------------------------

void Canvas::OnEnable() {
  if (!registered_) {
    CanvasList().push_back(this);
    registered_ = true;
  }
  ui_detail::BumpStructure();
  UISystem::Get();
  placedSize_ = {-1, -1};
  UpdateRootPlacement();
}

void Canvas::OnDisable() {
  if (registered_) {
    std::erase(CanvasList(), this);
    registered_ = false;
  }
  renderOrder_ = -1;
  ui_detail::BumpStructure();
}

void Canvas::OnDestroy() {
  if (registered_) {
    std::erase(CanvasList(), this);
    registered_ = false;
  }
  ui_detail::BumpStructure();
}

void Canvas::OnTransformParentChanged() {
  ui_detail::BumpStructure();
  placedSize_ = {-1, -1};
  if (isActiveAndEnabled()) UpdateRootPlacement();
}

void Canvas::ForceUpdateCanvases() {
  if (UISystem* ui = UISystem::Find()) {
    ui->UpdateCanvases();
  } else {
    for (Canvas* c : CanvasList()) c->UpdateRootPlacement();
    LayoutRebuilder::RebuildPending();
  }
  for (Canvas* c : CanvasList()) {
    if (!c->isActiveAndEnabled()) continue;
    for (Graphic* g : c->graphics()) g->Rebuild();
  }
}

// ---- root placement ------------------------------------------------------------------------------

void Canvas::UpdateRootPlacement() {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  if (!isRootCanvas()) {
    ReleaseRootPlacement(rt);
    return;
  }
  if (auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->isActiveAndEnabled()) scaler->Handle();
  if (renderMode_ == RenderMode::WorldSpace) {
    ReleaseRootPlacement(rt);
    return;
  }
  if (!driven_) {
    // Remember the authored placement, given back when the canvas stops sizing itself.
    driven_ = true;
    authoredPos_ = rt->anchoredPosition();
    authoredPivot_ = rt->pivot();
    authoredScale_ = rt->localScale();
    authoredRot_ = rt->localRotation();
  }
  const float s = scaleFactor_ > 0 ? scaleFactor_ : 1.0f;
  Vector2 size;
  Vector3 pos;
  Quaternion rot;
  float scale = s;
  Camera* cam = worldCamera_.get();
  if (renderMode_ == RenderMode::ScreenSpaceCamera && cam && cam->isActiveAndEnabled()) {
    Rect pr = cam->pixelRect();
    float h = std::max(1.0f, pr.height);
    size = {pr.width / s, pr.height / s};
    float worldPerPixel = cam->orthographic
                              ? 2.0f * cam->orthographicSize / h
                              : 2.0f * planeDistance_ * std::tan(cam->fieldOfView * Mathf::Deg2Rad * 0.5f) / h;
    Transform* ct = cam->transform();
    pos = ct->position() + ct->forward() * planeDistance_;
    rot = ct->rotation();
    scale = worldPerPixel * s;
  } else {
    float w = float(Screen::width()), h = float(Screen::height());
    size = {w / s, h / s};
    pos = {w * 0.5f, h * 0.5f, 0};
  }
  if (!(rt->pivot() == Vector2{0.5f, 0.5f})) rt->set_pivot({0.5f, 0.5f});
  if (!(size == placedSize_) || !rt->hasRootSize()) {
    placedSize_ = size;
    rt->SetRootSize(size);
  }
  if (!(pos == placedPos_) || !(rot == placedRot_) || !(rt->position() == pos)) {
    placedPos_ = pos;
    placedRot_ = rot;
    rt->SetPositionAndRotation(pos, rot);
  }
  Vector3 ls{scale, scale, scale};
  if (Transform* p = rt->parent()) {
    Vector3 ps = p->lossyScale();
    auto safe = [](float a, float b) { return std::fabs(b) > 1e-8f ? a / b : a; };
    ls = {safe(scale, ps.x), safe(scale, ps.y), safe(scale, ps.z)};
  }
  if (!(ls == rt->localScale())) rt->set_localScale(ls);
}

void Canvas::ReleaseRootPlacement(RectTransform* rt) {
  placedSize_ = {-1, -1};
  if (!driven_) return;
  driven_ = false;
  // A canvas that was a root (an instantiated form before it is put under its group) goes back to
  // what it was authored with; otherwise its screen position would become an anchored offset.
  rt->ClearRootSize();
  rt->set_pivot(authoredPivot_);
  rt->set_localRotation(authoredRot_);
  rt->set_localScale(authoredScale_);
  rt->set_anchoredPosition(authoredPos_);
}

// ---- walking and geometry ------------------------------------------------------------------------

Rect Canvas::RectInRoot(RectTransform* rt) const {
  Vector3 c[4];
  rt->GetWorldCorners(c);
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (auto& w : c) {
    Vector3 p = rootWorldToLocal_.MultiplyPoint3x4(w);
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  return Rect::MinMax(x0, y0, x1, y1);
}

void Canvas::RefreshUnit(bool geometry) {
  Canvas* root = rootCanvas();
  geomRoot_ = root;
  rootWorldToLocal_ = root->transform()->worldToLocalMatrix();
  if (geometry) {
    verts_.clear();
    idx_.clear();
    entries_.clear();
    scissors_.clear();
  }
  WalkState st;
  GameObject* go = gameObject();
  st.alpha = go->parent() ? CanvasGroup::EffectiveAlpha(go->parent()) : 1.0f;
  int depth = 0;
  Walk(go, st, true, geometry, depth);
  if (geometry) BuildBatches();
}

void Canvas::BuildBatches() {
  const int n = int(entries_.size());
  // Beyond this many runs the quadratic overlap test costs more than the draw calls it saves.
  constexpr int kMaxReorder = 2048;
  const bool reorder = n <= kMaxReorder;
  for (int i = 0; i < n; ++i) {
    Entry& e = entries_[size_t(i)];
    e.rank = i;
    e.depth = reorder ? 0 : i;
    for (int j = 0; j < i; ++j) {
      const Entry& p = entries_[size_t(j)];
      if (e.rank == i && p.texture == e.texture && p.blend == e.blend) e.rank = p.rank;
      if (!reorder) continue;
      if (!(p.bounds.xMax() > e.bounds.xMin() && p.bounds.xMin() < e.bounds.xMax() && p.bounds.yMax() > e.bounds.yMin() &&
            p.bounds.yMin() < e.bounds.yMax()))
        continue;
      const bool same = p.texture == e.texture && p.blend == e.blend;
      e.depth = std::max(e.depth, same ? p.depth : p.depth + 1);
    }
  }
  entryOrder_.resize(size_t(n));
  for (int i = 0; i < n; ++i) entryOrder_[size_t(i)] = i;
  std::sort(entryOrder_.begin(), entryOrder_.end(), [this](int a, int b) {
    const Entry &x = entries_[size_t(a)], &y = entries_[size_t(b)];
    if (x.depth != y.depth) return x.depth < y.depth;
    if (x.rank != y.rank) return x.rank < y.rank;
    return a < b;
  });
  drawIdx_.clear();
  batches_.clear();
  for (int k : entryOrder_) {
    const Entry& e = entries_[size_t(k)];
    if (batches_.empty() || batches_.back().texture != e.texture || batches_.back().blend != e.blend ||
        batches_.back().scissor != e.scissor)
      batches_.push_back({e.texture, e.blend, int(drawIdx_.size()), 0, e.scissor});
    drawIdx_.insert(drawIdx_.end(), idx_.begin() + e.first, idx_.begin() + e.first + e.count);
    batches_.back().count += e.count;
  }
}

void Canvas::Walk(GameObject* go, WalkState st, bool unitRoot, bool geometry, int& depth) {
  const auto& comps = go->components();
  bool hideGraphic = false;
  const int frame = Time::frameCount();
  const uint32_t version = ui_detail::StructureVersion();
  bool hasGraphic = false;
  WalkState own = st;  // what the graphics of this object see (masks apply to it as well)
  for (Component* c : comps) {
    auto* ub = dynamic_cast<UIBehaviour*>(c);
    if (!ub) continue;
    const uint8_t k = ub->uiKind();
    if (!k || !ub->enabled() || ub->IsDestroying()) continue;
    if (k & kCanvas) {
      auto* cv = static_cast<Canvas*>(ub);
      if (!unitRoot && cv->overrideSorting_) return;  // sorted and drawn on its own
      cv->graphics_.clear();
      cv->raycastable_.clear();
      cv->listFrame_ = frame;
      cv->listVersion_ = version;
      own.canvas = cv;
    } else if (k & kCanvasGroup) {
      auto* g = static_cast<CanvasGroup*>(ub);
      own.alpha = g->ignoreParentGroups() ? g->alpha() : own.alpha * g->alpha();
    } else if (k & kGraphic) {
      hasGraphic = true;
    } else if (geometry && (k & (kRectMask | kMask))) {
      Rect r;
      bool use = false;
      if (k & kRectMask) {
        auto* m = static_cast<RectMask2D*>(ub);
        if (RectTransform* rt = m->rectTransform()) {
          Rect local = m->clipRect();
          Vector3 corners[4] = {{local.xMin(), local.yMin(), 0},
                                {local.xMin(), local.yMax(), 0},
                                {local.xMax(), local.yMax(), 0},
                                {local.xMax(), local.yMin(), 0}};
          Matrix4x4 toRoot = rootWorldToLocal_ * rt->localToWorldMatrix();
          float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
          for (auto& p : corners) {
            Vector3 q = toRoot.MultiplyPoint3x4(p);
            x0 = std::min(x0, q.x);
            y0 = std::min(y0, q.y);
            x1 = std::max(x1, q.x);
            y1 = std::max(y1, q.y);
          }
          r = Rect::MinMax(x0, y0, x1, y1);
          use = true;
        }
      } else {
        auto* m = static_cast<Mask*>(ub);
        if (m->MaskEnabled()) {
          if (RectTransform* rt = m->rectTransform()) {
            r = RectInRoot(rt);
            use = true;
          }
          if (!m->showMaskGraphic()) hideGraphic = true;
        }
      }
      if (use) {
        if (own.clipped) {
          float x0 = std::max(own.clip.xMin(), r.xMin()), y0 = std::max(own.clip.yMin(), r.yMin());
          float x1 = std::min(own.clip.xMax(), r.xMax()), y1 = std::min(own.clip.yMax(), r.yMax());
          own.clip = Rect::MinMax(x0, y0, std::max(x0, x1), std::max(y0, y1));
        } else {
          own.clip = r;
          own.clipped = true;
        }
      }
    }
  }
  if (hasGraphic) {
    for (Component* c : comps) {
      auto* ub = dynamic_cast<UIBehaviour*>(c);
      if (!ub || !(ub->uiKind() & kGraphic) || !ub->enabled() || ub->IsDestroying()) continue;
      auto* g = static_cast<Graphic*>(ub);
      g->depth_ = depth++;
      g->canvas_ = own.canvas;
      g->canvasVersion_ = version;
      if (own.canvas) {
        own.canvas->graphics_.push_back(g);
        if (g->raycastTarget_) own.canvas->raycastable_.push_back(g);
      }
      if (geometry && !hideGraphic) {
        WalkState gs = own;
        if (!g->maskable_) gs.clipped = false;
        AppendGraphic(g, gs);
      }
    }
  }
  for (GameObject* ch : go->children())
    if (ch->activeSelf() && !ch->IsDestroying()) Walk(ch, own, false, geometry, depth);
}

void Canvas::AppendGraphic(Graphic* g, const WalkState& st) {
  g->Rebuild();
  const std::vector<LookVertex>* mv = &g->meshVerts_;
  const std::vector<int>* mi = &g->meshIndices_;
  if (mi->empty() || mv->empty()) return;
  Material* mat = g->materialForRendering();
  Color tint = mat->tint() * g->rendererColor_;
  tint.a *= st.alpha;
  if (tint.a <= 0.0f) return;
  const ShaderKind kind = mat->shader();
  const bool grey = kind == ShaderKind::Grey;
  const bool plain = !grey && tint == Color::white();
  const Matrix4x4 m = rootWorldToLocal_ * g->transform()->localToWorldMatrix();

  // Outlined text: rings and glyphs in place of the grown quads.
  LookMesh& look = ScratchLook();
  if (kind == ShaderKind::Outline && !g->meshBoxes_.empty() &&
      BuildOutlineLook(*mat, *mv, g->meshBoxes_, *mi, look.verts, look.idx)) {
    mv = &look.verts;
    mi = &look.idx;
  }

  // Textures of the pages this graphic uses (almost always one).
  Texture* pageTex[4] = {nullptr, nullptr, nullptr, nullptr};
  bool pageDone[4] = {false, false, false, false};
  auto texOf = [&](uint8_t page) -> Texture* {
    if (page < 4 && pageDone[page]) return pageTex[page];
    Texture* t = g->PageTexture(page);
    if (!t && page == 0) t = mat->mainTexture();
    t = mat->Resolve(t);
    if (page < 4) {
      pageDone[page] = true;
      pageTex[page] = t;
    }
    return t;
  };
  const size_t firstEntry = entries_.size();
  auto addTri = [&](int a, int b, int c, Texture* tex, BlendMode blend) {
    if (entries_.size() == firstEntry || entries_.back().texture != tex || entries_.back().blend != blend ||
        entries_.back().scissor >= 0)
      entries_.push_back({tex, blend, int(idx_.size()), 0, {}, 0, 0});
    idx_.push_back(a);
    idx_.push_back(b);
    idx_.push_back(c);
    entries_.back().count += 3;
  };

  // A quad on a mixed part of a mapped picture (a 9-slice's rim, a sunburst's rays), big enough to
  // pay for more draw calls: the screen under it is cut into cells, each classified alone, and the
  // quad's own two triangles are drawn once per rectangle of cells drawn alike (runs along a row,
  // joined down the rows while they match), through that rectangle's scissor: left out where
  // clear, unblended where opaque, from the colours where of one colour. The triangles are the
  // same, so every pixel is interpolated and sampled as before, and the scissors tile the screen,
  // so each is drawn once. Only on an overlay canvas (its root is placed without rotation), for a
  // parallelogram of one colour in position and uv. `base` is where `q`'s vertices went in verts_.
  // False: not such a quad, drawn as it is.
  auto emitCells = [&](const std::vector<Graphic::MeshVertex>& q, const int* tri, int base, BlendMode blend,
                       Texture* tex) -> bool {
    // A draw call costs about as much as blending a few thousand textured pixels: a quad that
    // small cannot pay for a second one.
    constexpr float kCallPixels = 2500.0f, kCell = 12.0f, kMinArea = 2 * kCallPixels, kMargin = 2.0f, kFar = 1e7f;
    constexpr int kMaxCells = 16;
    if (!tex || !tex->alphaCoverage() || (blend != BlendMode::Alpha && blend != BlendMode::Additive)) return false;
    // The two triangles share a diagonal (`shared`); the corners off it are k0 and k3.
    int shared[2], ns = 0, k0 = -1, k3 = -1;
    for (int i = 0; i < 3; ++i) {
      bool inB = false;
      for (int j = 3; j < 6; ++j) inB = inB || tri[i] == tri[j];
      if (inB && ns < 2) shared[ns++] = tri[i];
      else if (!inB) k0 = tri[i];
    }
    for (int j = 3; j < 6; ++j)
      if (tri[j] != shared[0] && tri[j] != shared[1]) k3 = tri[j];
    if (ns != 2 || k0 < 0 || k3 < 0 || shared[0] == shared[1] || k0 == k3) return false;
    const auto &v0 = q[size_t(k0)], &v1 = q[size_t(shared[0])], &v2 = q[size_t(shared[1])], &v3 = q[size_t(k3)];
    if (v1.color != v0.color || v2.color != v0.color || v3.color != v0.color || v1.page != v0.page ||
        v2.page != v0.page || v3.page != v0.page || v0.color.a == 0)
      return false;
    const Vector2 o{v0.position.x, v0.position.y};
    const Vector2 du{v1.position.x - o.x, v1.position.y - o.y};
    const Vector2 dv{v2.position.x - o.x, v2.position.y - o.y};
    const Vector2 far{v3.position.x - o.x, v3.position.y - o.y};
    const Vector2 tu = v1.uv - v0.uv, tv = v2.uv - v0.uv;
    if ((du + dv - far).magnitude() > 1e-2f || (tu + tv - (v3.uv - v0.uv)).magnitude() > 1e-6f) return false;
    const float det = du.x * dv.y - du.y * dv.x;
    if (std::abs(det) < kMinArea) return false;
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    Vector2 uvLo = v0.uv, uvHi = v0.uv;
    for (const auto* v : {&v0, &v1, &v2, &v3}) {
      x0 = std::min(x0, v->position.x);
      y0 = std::min(y0, v->position.y);
      x1 = std::max(x1, v->position.x);
      y1 = std::max(y1, v->position.y);
      uvLo = Vector2::Min(uvLo, v->uv);
      uvHi = Vector2::Max(uvHi, v->uv);
    }
    // One kind all over: the plain path does it.
    if (tex->alphaCoverage()->Sample(uvLo.x, uvLo.y, uvHi.x, uvHi.y) != AlphaCoverage::Kind::Mixed) return false;
    auto uvAt = [&](float x, float y) {
      const float px = x - o.x, py = y - o.y;
      const float s = (px * dv.y - py * dv.x) / det, t = (du.x * py - du.y * px) / det;
      return v0.uv + tu * s + tv * t;
    };
    auto edge = [](float lo, float hi, int n, int i) {
      return i == 0 ? -kFar : i == n ? kFar : lo + (hi - lo) * float(i) / float(n);
    };
    CutKey key{tex, tex->version(), {uvLo.x, uvLo.y, uvHi.x, uvHi.y}, {}, v0.color.a == 255, blend};
    const Vector2 axes[2] = {du, dv};
    for (int k = 0; k < 4; ++k) key.axes[k] = int32_t(std::lround(axes[k / 2][k % 2] * 16.0f));
    auto& cache = CutCache();
    auto found = cache.find(key);
    if (found == cache.end()) {
      if (cache.size() >= 4096) cache.clear();
      found = cache.emplace(key, Cut{}).first;
      Cut& cut = found->second;
      const int nu = cut.nu = std::clamp(int(std::ceil((x1 - x0) / kCell)), 1, kMaxCells);
      const int nv = cut.nv = std::clamp(int(std::ceil((y1 - y0) / kCell)), 1, kMaxCells);
      CellLook looks[kMaxCells * kMaxCells];
      bool anyLess = false;
      for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i) {
          // The texels under the cell, a little wider for the scissor's rounding to whole pixels.
          const float cx0 = std::max(x0, edge(x0, x1, nu, i)) - kMargin, cx1 = std::min(x1, edge(x0, x1, nu, i + 1)) + kMargin;
          const float cy0 = std::max(y0, edge(y0, y1, nv, j)) - kMargin, cy1 = std::min(y1, edge(y0, y1, nv, j + 1)) + kMargin;
          const Vector2 a = uvAt(cx0, cy0), b = uvAt(cx1, cy0), c = uvAt(cx0, cy1), d = uvAt(cx1, cy1);
          const Vector2 lo = Vector2::Max(uvLo, Vector2::Min(Vector2::Min(a, b), Vector2::Min(c, d)));
          const Vector2 hi = Vector2::Min(uvHi, Vector2::Max(Vector2::Max(a, b), Vector2::Max(c, d)));
          CellLook& l = looks[j * nu + i];
          l.tex = tex;
          l.blend = blend;
          Drawn how = Drawn::AsIs;
          if (lo.x <= hi.x && lo.y <= hi.y) how = Classify(l.tex, l.blend, lo, hi, v0.color.a == 255, true, l.color);
          l.drawn = how != Drawn::Skip;
          l.recolored = how == Drawn::Recolored;
          anyLess = anyLess || !l.drawn || l.tex != tex || l.blend != blend;
        }
      if (!anyLess) return false;  // mixed all over: one call as it is
      // Rectangles of cells drawn alike: runs along a row, joined down the rows while they match.
      std::vector<CellRect>& rects = cut.rects;
      int open[kMaxCells], next[kMaxCells];  // into rects: those reaching the row above
      int nOpen = 0;
      for (int j = 0; j < nv; ++j) {
        int nNext = 0;
        for (int i = 0; i < nu;) {
          const CellLook& l = looks[j * nu + i];
          int e = i + 1;
          while (e < nu && looks[j * nu + e] == l) ++e;
          int at = -1;
          for (int k = 0; k < nOpen && at < 0; ++k)
            if (rects[size_t(open[k])].i0 == i && rects[size_t(open[k])].i1 == e && rects[size_t(open[k])].look == l)
              at = open[k];
          if (at < 0) {
            at = int(rects.size());
            rects.push_back({i, e, j, j + 1, l});
          }
          rects[size_t(at)].j1 = j + 1;
          next[nNext++] = at;
          i = e;
        }
        std::copy(next, next + nNext, open);
        nOpen = nNext;
      }
      // Worth it only when the pixels drawn cheaper pay for the draw calls added.
      const float cellArea = (x1 - x0) * (y1 - y0) / float(nu * nv);
      float saved = 0;
      int calls = 0;
      for (const CellRect& r : rects) {
        const CellLook& l = r.look;
        calls += l.drawn ? 1 : 0;
        const float share = !l.drawn                    ? 1.0f
                            : !l.tex                   ? (l.blend == BlendMode::Opaque ? 0.85f : 0.6f)
                            : l.blend != blend          ? 0.6f
                                                        : 0.0f;
        saved += share * float((r.i1 - r.i0) * (r.j1 - r.j0)) * cellArea;
      }
      if (saved < kCallPixels * float(std::max(calls - 1, 1))) rects.clear();
      rects.shrink_to_fit();
    }
    const Cut& cut = found->second;
    if (cut.rects.empty()) return false;
    const int nu = cut.nu, nv = cut.nv;
    int recolorBase = -1;
    Color32 recolorOf;
    for (const CellRect& r : cut.rects) {
      if (!r.look.drawn) continue;
      scissors_.push_back({edge(x0, x1, nu, r.i0), edge(y0, y1, nv, r.j0), edge(x0, x1, nu, r.i1), edge(y0, y1, nv, r.j1)});
      entries_.push_back({r.look.tex, r.look.blend, int(idx_.size()), 6, {}, 0, 0, int(scissors_.size()) - 1});
      if (!r.look.recolored) {
        for (int t = 0; t < 6; ++t) idx_.push_back(base + tri[t]);
        continue;
      }
      // The four corners again in the recoloured colour, the triangles in the same order.
      if (recolorBase < 0 || !(recolorOf == r.look.color)) {
        recolorBase = int(verts_.size());
        recolorOf = r.look.color;
        const Color32 col = Recolor(v0.color, recolorOf);
        for (const auto* v : {&v0, &v1, &v2, &v3}) verts_.push_back({v->position, col, v->uv});
      }
      for (int t = 0; t < 6; ++t)
        idx_.push_back(recolorBase + (tri[t] == k0 ? 0 : tri[t] == shared[0] ? 1 : tri[t] == shared[1] ? 2 : 3));
    }
    return true;
  };

  // Places, tints and clips one triangle list; its drawn box grows `drawn`. False when wholly
  // clipped away.
  Rect drawn;
  bool hasDrawn = false;
  auto emit = [&](const std::vector<LookVertex>& verts, const std::vector<int>& tris, BlendMode blend, bool light) {
    auto texFor = [&](uint8_t page) -> Texture* {
      Texture* t = texOf(page);
      return light && t ? t->GetLightMaskVariant() : t;
    };
    auto& sv = ScratchVerts();
    sv.resize(verts.size());
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (size_t i = 0; i < verts.size(); ++i) {
      const LookVertex& v = verts[i];
      Vector3 p = m.MultiplyPoint3x4(v.position);
      Color32 col = v.color;
      if (!plain) {
        Color c = Color(v.color) * tint;
        if (grey) {
          float l = c.grayscale();
          c = {l, l, l, c.a};
        }
        col = Color32(c);
      }
      sv[i] = {p, col, v.uv, v.page};
      x0 = std::min(x0, p.x);
      y0 = std::min(y0, p.y);
      x1 = std::max(x1, p.x);
      y1 = std::max(y1, p.y);
    }
    auto grow = [&](Rect r) {
      drawn = hasDrawn ? Rect::MinMax(std::min(drawn.xMin(), r.xMin()), std::min(drawn.yMin(), r.yMin()),
                                      std::max(drawn.xMax(), r.xMax()), std::max(drawn.yMax(), r.yMax()))
                       : r;
      hasDrawn = true;
    };
    bool clip = false;
    if (st.clipped) {
      const Rect& c = st.clip;
      if (x1 <= c.xMin() || x0 >= c.xMax() || y1 <= c.yMin() || y0 >= c.yMax()) return;  // wholly outside
      clip = x0 < c.xMin() || x1 > c.xMax() || y0 < c.yMin() || y1 > c.yMax();
    }

    if (!clip) {
      const int base = int(verts_.size());
      for (const auto& v : sv) verts_.push_back({v.position, v.color, v.uv});
      const bool cells = renderMode() == RenderMode::ScreenSpaceOverlay;
      for (size_t t = 0; t + 2 < tris.size(); t += 3) {
        const auto &a = sv[size_t(tris[t])], &b = sv[size_t(tris[t + 1])], &c = sv[size_t(tris[t + 2])];
        if (a.color.a == 0 && b.color.a == 0 && c.color.a == 0) continue;  // nothing to see
        Texture* tex = texFor(a.page);
        if (cells && t + 5 < tris.size() && emitCells(sv, &tris[t], base, blend, tex)) {
          t += 3;  // the quad's second triangle went with it
          continue;
        }
        BlendMode drawn = blend;
        Color32 texel;
        const Drawn how = Classify(tex, drawn, Vector2::Min(a.uv, Vector2::Min(b.uv, c.uv)),
                                   Vector2::Max(a.uv, Vector2::Max(b.uv, c.uv)),
                                   a.color.a == 255 && b.color.a == 255 && c.color.a == 255,
                                   a.color == b.color && a.color == c.color, texel);
        if (how == Drawn::Skip) continue;
        if (how == Drawn::Recolored) {
          // Corners of their own: the graphic's other triangles keep the plain colour.
          const int own = int(verts_.size());
          const Color32 col = Recolor(a.color, texel);
          for (const auto* v : {&a, &b, &c}) verts_.push_back({v->position, col, v->uv});
          addTri(own, own + 1, own + 2, tex, drawn);
          continue;
        }
        addTri(base + tris[t], base + tris[t + 1], base + tris[t + 2], tex, drawn);
      }
      grow(Rect::MinMax(x0, y0, x1, y1));
      return;
    }

    // Clip each triangle against the rect and fan the remaining polygon.
    const Rect& cr = st.clip;
    ClipVertex bufA[9], bufB[9];
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
      const auto &a = sv[size_t(tris[t])], &b = sv[size_t(tris[t + 1])], &c = sv[size_t(tris[t + 2])];
      if (a.color.a == 0 && b.color.a == 0 && c.color.a == 0) continue;
      bufA[0] = {a.position, Color(a.color), a.uv};
      bufA[1] = {b.position, Color(b.color), b.uv};
      bufA[2] = {c.position, Color(c.color), c.uv};
      int n = 3;
      n = ClipEdge(bufA, n, bufB, 0, cr.xMin(), 1.0f);
      n = ClipEdge(bufB, n, bufA, 0, cr.xMax(), -1.0f);
      n = ClipEdge(bufA, n, bufB, 1, cr.yMin(), 1.0f);
      n = ClipEdge(bufB, n, bufA, 1, cr.yMax(), -1.0f);
      if (n < 3) continue;
      Texture* tex = texFor(a.page);
      Vector2 uvMin = bufA[0].uv, uvMax = bufA[0].uv;
      bool opaqueColors = true, oneColor = true;
      const Color32 first(bufA[0].c);
      for (int i = 0; i < n; ++i) {
        uvMin = Vector2::Min(uvMin, bufA[i].uv);
        uvMax = Vector2::Max(uvMax, bufA[i].uv);
        const Color32 col(bufA[i].c);
        opaqueColors = opaqueColors && col.a == 255;
        oneColor = oneColor && col == first;
      }
      BlendMode drawn = blend;
      Color32 texel;
      const Drawn how = Classify(tex, drawn, uvMin, uvMax, opaqueColors, oneColor, texel);
      if (how == Drawn::Skip) continue;
      const int base = int(verts_.size());
      for (int i = 0; i < n; ++i)
        verts_.push_back({bufA[i].p, how == Drawn::Recolored ? Recolor(first, texel) : Color32(bufA[i].c), bufA[i].uv});
      for (int i = 1; i + 1 < n; ++i) addTri(base, base + i, base + i + 1, tex, drawn);
    }
    grow(Rect::MinMax(std::max(x0, cr.xMin()), std::max(y0, cr.yMin()), std::min(x1, cr.xMax()), std::min(y1, cr.yMax())));
  };

  emit(*mv, *mi, mat->blend(), false);
  // Flow light: the band added over the picture, through its alpha.
  if (kind == ShaderKind::FlowLight && hasDrawn) {
    look.band.clear();
    look.bandIdx.clear();
    FlowLightBand(*mat, Time::time()).Append(*mv, *mi, look.band, look.bandIdx);
    if (!look.bandIdx.empty()) emit(look.band, look.bandIdx, BlendMode::Additive, true);
  }
  // Overlap tests use the graphic's drawn box (clipped when a mask cuts it).
  for (size_t k = firstEntry; k < entries_.size(); ++k) entries_[k].bounds = drawn;
}

void Canvas::EmitOverlay(DrawList& list, int targetHeight) {
  if (drawIdx_.empty() || !geomRoot_) return;
  const Matrix4x4& m = geomRoot_->transform()->localToWorldMatrix();
  const float H = float(targetHeight);
  int base;
  DrawVertex* out = list.AllocVertices(int(verts_.size()), base);
  for (size_t i = 0; i < verts_.size(); ++i) {
    Vector3 p = m.MultiplyPoint3x4(verts_[i].position);
    out[i] = {{p.x, H - p.y}, verts_[i].color, verts_[i].uv};
  }
  auto& scratch = ScratchIndices();
  // Scissors in target pixels, within the list's own clip. The root is not rotated, so a cell's
  // edges stay edges, and neighbours, sharing the same numbers, round to the same pixel.
  const SDL_Rect* outer = list.clip();
  const SDL_Rect outerRect = outer ? *outer : SDL_Rect{0, 0, 0, 0};
  auto px = [](float v) { return int(std::clamp(std::lround(v), -1000000L, 1000000L)); };
  for (const Batch& b : batches_) {
    scratch.resize(size_t(b.count));
    for (int k = 0; k < b.count; ++k) scratch[size_t(k)] = drawIdx_[size_t(b.first + k)] + base;
    if (b.scissor >= 0) {
      const Scissor& sc = scissors_[size_t(b.scissor)];
      const Vector3 p0 = m.MultiplyPoint3x4({sc.x0, sc.y0, 0}), p1 = m.MultiplyPoint3x4({sc.x1, sc.y1, 0});
      int l = px(std::min(p0.x, p1.x)), r = px(std::max(p0.x, p1.x));
      int t = px(H - std::max(p0.y, p1.y)), bt = px(H - std::min(p0.y, p1.y));
      if (outer) {
        l = std::max(l, outerRect.x);
        t = std::max(t, outerRect.y);
        r = std::min(r, outerRect.x + outerRect.w);
        bt = std::min(bt, outerRect.y + outerRect.h);
      }
      if (r <= l || bt <= t) continue;
      const SDL_Rect clip{l, t, r - l, bt - t};
      list.SetClip(&clip);
      list.AddIndices(b.texture, b.blend, scratch.data(), b.count);
      list.SetClip(outer ? &outerRect : nullptr);
      continue;
    }
    list.AddIndices(b.texture, b.blend, scratch.data(), b.count);
  }
}

void Canvas::EmitCamera(RenderContext& ctx) {
  if (drawIdx_.empty() || !geomRoot_) return;
  Projector pj = ctx.MakeProjector(geomRoot_->transform()->localToWorldMatrix());
  float depth = pj.Depth({0, 0, 0});
  if (depth < ctx.nearClip || depth > ctx.farClip) return;
  RenderContext::SortKey key;
  key.queue = RenderQueue::Transparent;
  key.sortingLayer = sortingLayerID_;
  key.sortingOrder = sortingOrder_;
  key.objectId = gameObject()->GetInstanceID();
  int base;
  DrawVertex* out = ctx.AllocVertices(int(verts_.size()), base);
  for (size_t i = 0; i < verts_.size(); ++i) {
    Vector3 q = pj.Apply(verts_[i].position);
    out[i] = {{q.x, q.y}, verts_[i].color, verts_[i].uv};
  }
  auto& scratch = ScratchIndices();
  for (const Batch& b : batches_) {
    scratch.resize(size_t(b.count));
    for (int k = 0; k < b.count; ++k) scratch[size_t(k)] = drawIdx_[size_t(b.first + k)] + base;
    ctx.AddItem(key, depth, b.texture, b.blend, scratch.data(), b.count);
  }
}

// ---- camera hook -----------------------------------------------------------------------------------

Bounds CanvasCameraRenderer::bounds() const {
  auto* rt = dynamic_cast<RectTransform*>(transform());
  if (!rt) return {transform()->position(), {}};
  Vector3 c[4];
  rt->GetWorldCorners(c);
  Bounds b{c[0], {}};
  for (int i = 1; i < 4; ++i) b.Encapsulate(c[i]);
  return b;
}

void CanvasCameraRenderer::Collect(RenderContext& ctx) {
  Canvas* c = GetComponent<Canvas>();
  if (!c || !c->isActiveAndEnabled() || c->sortingCanvas() != c) return;
  Canvas* root = c->rootCanvas();
  RenderMode mode = root->renderMode();
  if (mode == RenderMode::ScreenSpaceOverlay) return;
  if (mode == RenderMode::ScreenSpaceCamera) {
    Camera* cam = root->worldCamera();
    if (!cam || !cam->isActiveAndEnabled() || cam != ctx.camera) return;  // without a camera it draws as overlay
  }
  UISystem* ui = UISystem::Find();
  if (!ui) return;
  ui->PrepareForCamera(c);
  c->EmitCamera(ctx);
  MarkVisible();
}

}  // namespace eng
