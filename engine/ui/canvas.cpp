/*
 * Turns the graphics under each canvas into batched triangles and hands them to an overlay draw
 * list or a camera. The work is done per sorting unit: a canvas that sorts on its own, plus the
 * nested canvases that follow it. RefreshUnit walks the unit's objects, AppendGraphic adds
 * vertices in root canvas space and runs of indices, and BuildBatches reorders the runs to save
 * draw calls. EmitOverlay and EmitCamera then apply the root's current matrix to that stored
 * geometry. Parent lookups and graphic lists are cached against the UI structure version, so a
 * change to the hierarchy must bump it before anything asks again.
 */
#include "engine/ui/canvas.h"

#include <algorithm>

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
// A function-local static is built on first use, so a canvas made during static initialisation
// still finds the list. It holds raw pointers that own nothing, so a canvas must take itself out
// before it dies.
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
// Overwritten by each emit pass in AppendGraphic, so nothing may keep a reference to its contents
// past that pass. Reuse keeps the capacity and avoids allocating per graphic.
std::vector<Graphic::MeshVertex>& ScratchVerts() {
  static std::vector<Graphic::MeshVertex> v;
  return v;
}
// Triangles a material's look puts in place of or over a graphic's mesh.
struct LookMesh {
  // verts and idx take the outline that replaces the mesh, while band and bandIdx take the flow
  // light drawn after it.
  std::vector<LookVertex> verts, band;
  std::vector<int> idx, bandIdx;
};
LookMesh& ScratchLook() {
  static LookMesh m;
  return m;
}
// Triangles of a graphic whose triangles do not overlap, held to be added grouped by how they are drawn.
struct PendingTri {
  Texture* texture;
  BlendMode blend;
  // Indices into the canvas's verts_, already offset, not into the graphic's own mesh.
  int a, b, c;
};
std::vector<PendingTri>& ScratchPending() {
  static std::vector<PendingTri> v;
  return v;
}
// Holds one batch's indices at a time, shifted to where the target list placed the vertices.
std::vector<int>& ScratchIndices() {
  static std::vector<int> v;
  return v;
}

// Colour is blended as floats along with position and uv, so a corner made by a cut lands on the
// same gradient and texel as the uncut triangle had there.
ClipVertex LerpClip(const ClipVertex& a, const ClipVertex& b, float t) {
  return {Vector3::LerpUnclamped(a.p, b.p, t), a.c + (b.c - a.c) * t, Vector2::LerpUnclamped(a.uv, b.uv, t)};
}

// Clips a convex polygon against one axis-aligned edge: keeps points with sign * (p[axis] - bound) >= 0.
int ClipEdge(const ClipVertex* in, int n, ClipVertex* out, int axis, float bound, float sign) {
  // The sign picks the side that is kept: with bound 10, a sign of 1 keeps p >= 10, and -1 keeps p
  // <= 10 because -1 * (p - 10) >= 0.
  return ClipConvex(in, n, out, [=](const ClipVertex& v) { return sign * (v.p[axis] - bound); }, LerpClip);
}

// How a triangle is drawn given the texels it samples (docs/rendering.md): not at all when they are
// all transparent, a texture held as clear included (alpha blending and additive leave the target
// as it was); from its colours alone
// when they are all opaque white (the texture multiplies them by exactly one); from its colours
// times the texels' colour when they are all of one opaque colour and its corners of one colour
// (a bilinear sample of one colour is that colour, so only the product's rounding is left, and
// Recolor rounds as the rasteriser does); without blending when they and its colours are all
// opaque (the same pixels, and the rasteriser need not read the target). The uv box, whether every
// corner's alpha is 255 and whether the corners share one colour describe the triangle.
enum class Drawn { Skip, AsIs, Recolored };
// tex and blend are rewritten in place, so callers pass copies and then batch with the results.
// texelColor is for use only when the answer is Recolored.
Drawn Classify(Texture*& tex, BlendMode& blend, Vector2 uvMin, Vector2 uvMax, bool opaqueColors, bool oneColor,
               Color32& texelColor) {
  if (!tex || (blend != BlendMode::Alpha && blend != BlendMode::Additive)) return Drawn::AsIs;
  // A target let go (or not painted yet) draws from the shared clear pixel: nothing to see.
  if (tex->heldAsClear()) return Drawn::Skip;
  // Without coverage data nothing is known about the texels, so the triangle keeps its texture and
  // blend.
  const AlphaCoverage* cov = tex->alphaCoverage();
  if (!cov) return Drawn::AsIs;
  const AlphaCoverage::Kind kind = cov->Sample(uvMin.x, uvMin.y, uvMax.x, uvMax.y, &texelColor);
  if (kind == AlphaCoverage::Kind::Clear) return Drawn::Skip;
  if (kind == AlphaCoverage::Kind::Mixed) return Drawn::AsIs;
  Drawn how = Drawn::AsIs;
  // White texels can be dropped whatever the corner colours are. A uniform colour needs equal
  // corners too, because it is multiplied into the vertices. Dropping the texture also lets these
  // triangles share a run with untextured ones.
  if (kind == AlphaCoverage::Kind::White || (kind == AlphaCoverage::Kind::Uniform && oneColor)) {
    tex = nullptr;
    if (kind == AlphaCoverage::Kind::Uniform) how = Drawn::Recolored;
  }
  // Only alpha blending can become opaque: an additive triangle still has to add to what is under
  // it, even at full alpha.
  if (blend == BlendMode::Alpha && opaqueColors) blend = BlendMode::Opaque;
  return how;
}

// A vertex colour times an opaque texel's, per channel rounded to nearest (the unorm product).
Color32 Recolor(Color32 c, Color32 texel) {
  // Adding 127 before the division rounds to nearest: 100 * 130 = 13000, and 13127 / 255 gives 51
  // (the exact value is 50.98), where plain division would give 50.
  auto mul = [](uint8_t a, uint8_t b) { return uint8_t((unsigned(a) * b + 127) / 255); };
  return {mul(c.r, texel.r), mul(c.g, texel.g), mul(c.b, texel.b), c.a};
}
}  // namespace

// Walk tests this tag's bits before it casts to Canvas, so a canvas without it would be passed
// over.
Canvas::Canvas() { uiKind_ = kCanvas; }

Canvas::~Canvas() {
  // Does nothing when OnDisable or OnDestroy has already taken the canvas out.
  if (registered_) std::erase(CanvasList(), this);
}

const std::vector<Canvas*>& Canvas::allCanvases() { return CanvasList(); }

// ---- properties --------------------------------------------------------------------------------

RenderMode Canvas::renderMode() const {
  // A nested canvas reports its root's mode. Its own value is kept and counts once it becomes a
  // root.
  Canvas* r = rootCanvas();
  return r ? r->renderMode_ : renderMode_;
}

void Canvas::set_renderMode(RenderMode m) {
  if (m == renderMode_) return;
  renderMode_ = m;
  // No real size is negative, so this forces the next UpdateRootPlacement to set the size again.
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
  // Distance changes the position and, for a perspective camera, the scale, but not the size in
  // pixels, so placedSize_ can stay.
  if (isActiveAndEnabled()) UpdateRootPlacement();
}

void Canvas::set_overrideSorting(bool v) {
  if (v == overrideSorting_) return;
  overrideSorting_ = v;
  // Overriding decides which canvas heads the sorting unit, so the cached graphic lists no longer
  // fit.
  ui_detail::BumpStructure();
}

void Canvas::set_sortingLayerName(const std::string& n) {
  // Name and ID are set together in both setters, so the two never describe different layers.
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
  // Written this way round so that NaN is refused along with zero and negative values. The factor
  // is only stored here; UpdateRootPlacement applies it on its next run.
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
  // The climb is done once per structure version and then answered from parentCanvas_. Enabling,
  // disabling or reparenting a canvas therefore has to bump the version, or this keeps returning
  // the old parent.
  uint32_t v = ui_detail::StructureVersion();
  if (parentVersion_ != v) {
    parentVersion_ = v;
    parentCanvas_ = nullptr;
    GameObject* go = gameObject();
    for (GameObject* p = go ? go->parent() : nullptr; p; p = p->parent()) {
      Canvas* c = p->GetComponent<Canvas>();
      // Disabled and inactive canvases are passed over, so a working one further up can still be
      // found.
      if (c && c->isActiveAndEnabled()) {
        parentCanvas_ = c;
        break;
      }
    }
  }
  return parentCanvas_;
}

bool Canvas::isRootCanvas() const { return NearestParentCanvas() == nullptr; }

// Starts from this canvas, so the result is never null, and a root returns itself.
Canvas* Canvas::rootCanvas() const {
  const Canvas* c = this;
  while (Canvas* p = c->NearestParentCanvas()) c = p;
  return const_cast<Canvas*>(c);
}

// Climbs until a canvas overrides sorting or there is no parent left. With root A, a plain child
// B, and C under B that overrides, B sorts with A while C sorts by itself.
Canvas* Canvas::sortingCanvas() const {
  const Canvas* c = this;
  while (!c->overrideSorting_) {
    Canvas* p = c->NearestParentCanvas();
    if (!p) break;
    c = p;
  }
  return const_cast<Canvas*>(c);
}

// A nested canvas's own order and layer have no effect until it overrides sorting.
int Canvas::sortingOrderInEffect() const { return sortingCanvas()->sortingOrder_; }
int Canvas::sortingLayerIDInEffect() const { return sortingCanvas()->sortingLayerID_; }

int Canvas::renderOrder() const { return sortingCanvas()->renderOrder_; }

Rect Canvas::pixelRect() const {
  const Canvas* r = rootCanvas();
  if (r->renderMode_ == RenderMode::ScreenSpaceCamera) {
    // A missing or disabled camera falls back to the whole screen, the same choice
    // UpdateRootPlacement makes when it sizes the canvas.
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
      // Null here matches the placement: without a working camera the canvas is laid out in screen
      // pixels like an overlay.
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
  // The unit is walked again when its lists are from another frame or an older structure, or when
  // the last walk did not reach this canvas. The walk clears and refills the same vectors, so a
  // caller must not iterate the result across another refresh.
  if (unit->listFrame_ != Time::frameCount() || unit->listVersion_ != ui_detail::StructureVersion() ||
      listVersion_ != ui_detail::StructureVersion())
    unit->RefreshUnit(false);
  return graphics_;
}

const std::vector<Graphic*>& Canvas::raycastableGraphics() {
  // Called for its refresh: Walk fills both lists together.
  graphics();
  return raycastable_;
}

// ---- lifecycle -----------------------------------------------------------------------------------

void Canvas::OnEnable() {
  // The flag keeps a canvas from being listed twice.
  if (!registered_) {
    CanvasList().push_back(this);
    registered_ = true;
  }
  // Must come before UpdateRootPlacement, which asks whether this is a root and would otherwise
  // get the cached parent from before.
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
  // A new parent can turn a root into a nested canvas or the reverse, so the version moves first
  // and the placement is then decided on the new hierarchy.
  ui_detail::BumpStructure();
  placedSize_ = {-1, -1};
  if (isActiveAndEnabled()) UpdateRootPlacement();
}

void Canvas::ForceUpdateCanvases() {
  if (UISystem* ui = UISystem::Find()) {
    ui->UpdateCanvases();
  } else {
    // Roots are placed before layouts are rebuilt, because layouts inside them depend on the
    // root's size.
    for (Canvas* c : CanvasList()) c->UpdateRootPlacement();
    LayoutRebuilder::RebuildPending();
  }
  for (Canvas* c : CanvasList()) {
    if (!c->isActiveAndEnabled()) continue;
    // A walk puts each graphic in one canvas's list at most, so looping over the canvases does not
    // rebuild the same graphic through two lists.
    for (Graphic* g : c->graphics()) g->Rebuild();
  }
}

// ---- root placement ------------------------------------------------------------------------------

void Canvas::UpdateRootPlacement() {
  // Sizes a root so that one local unit covers scaleFactor_ pixels. On a 1920 by 1080 screen with
  // factor 2 the rect is 960 by 540, centred at (960, 540) and scaled by 2. Values are compared
  // before they are written, so a call with nothing changed leaves the transform untouched.
  RectTransform* rt = rectTransform();
  if (!rt) return;
  if (!isRootCanvas()) {
    ReleaseRootPlacement(rt);
    return;
  }
  // Runs before scaleFactor_ is read below, so a factor set by the scaler counts in this same
  // pass.
  if (auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->isActiveAndEnabled()) scaler->Handle();
  if (renderMode_ == RenderMode::WorldSpace) {
    ReleaseRootPlacement(rt);
    return;
  }
  if (!driven_) {
    // Remember the authored placement, given back when the canvas stops sizing itself.
    driven_ = true;
    // Taken only on the change to driven: on later calls the transform holds the values written
    // below, and saving those would lose the authored ones.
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
    // Keeps the divisions below from hitting zero when the camera's rect has no height.
    float h = std::max(1.0f, pr.height);
    size = {pr.width / s, pr.height / s};
    // World height visible at the plane divided by its height in pixels. An orthographic size of 5
    // over 1000 pixels gives 10 / 1000 = 0.01 units per pixel, and with a factor of 2 the canvas
    // scale becomes 0.02.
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
  // pos is the middle of the view, so the pivot has to be the middle of the rect.
  if (!(rt->pivot() == Vector2{0.5f, 0.5f})) rt->set_pivot({0.5f, 0.5f});
  // The second test catches a rect whose root size was cleared while placedSize_ still matches.
  if (!(size == placedSize_) || !rt->hasRootSize()) {
    placedSize_ = size;
    rt->SetRootSize(size);
  }
  // Comparing with the live position as well puts the canvas back if something else moved it since
  // the last placement.
  if (!(pos == placedPos_) || !(rot == placedRot_) || !(rt->position() == pos)) {
    placedPos_ = pos;
    placedRot_ = rot;
    rt->SetPositionAndRotation(pos, rot);
  }
  Vector3 ls{scale, scale, scale};
  if (Transform* p = rt->parent()) {
    // The wanted scale is a world scale, so the parent's is divided out: 1 under a parent scaled
    // by 2 becomes 0.5. An axis with almost no scale is left undivided, which avoids a huge or
    // infinite result.
    Vector3 ps = p->lossyScale();
    auto safe = [](float a, float b) { return std::fabs(b) > 1e-8f ? a / b : a; };
    ls = {safe(scale, ps.x), safe(scale, ps.y), safe(scale, ps.z)};
  }
  if (!(ls == rt->localScale())) rt->set_localScale(ls);
}

void Canvas::ReleaseRootPlacement(RectTransform* rt) {
  placedSize_ = {-1, -1};
  // Makes repeated calls harmless: the authored values are written back once, on the change from
  // driven to not driven.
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
  // Returns the axis-aligned box around the four corners, so a rotated rect gives a box larger
  // than itself. Relies on rootWorldToLocal_, which RefreshUnit sets before walking.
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
  // Vertices are stored relative to this root, and the Emit methods apply its matrix again, so
  // moving or scaling the root itself does not make them stale.
  geomRoot_ = root;
  rootWorldToLocal_ = root->transform()->worldToLocalMatrix();
  // A list-only refresh leaves the last vertices and batches in place to be drawn.
  if (geometry) {
    verts_.clear();
    idx_.clear();
    entries_.clear();
  }
  WalkState st;
  GameObject* go = gameObject();
  // The walk begins at this object, so fading from groups above it has to be brought in here.
  // Groups on the object itself are added by Walk.
  st.alpha = go->parent() ? CanvasGroup::EffectiveAlpha(go->parent()) : 1.0f;
  int depth = 0;
  Walk(go, st, true, geometry, depth);
  if (geometry) BuildBatches();
}

void Canvas::BuildBatches() {
  // Gives each run a depth, one above any earlier overlapping run of another kind, and a rank, the
  // index of the first run of its kind. For runs A, B over A, and a second A touching neither,
  // depths are 0, 1, 0 and ranks 0, 1, 0, so the order becomes A, A, B and three draws become two.
  const int n = int(entries_.size());
  // Beyond this many runs the quadratic overlap test costs more than the draw calls it saves.
  constexpr int kMaxReorder = 2048;
  const bool reorder = n <= kMaxReorder;
  for (int i = 0; i < n; ++i) {
    Entry& e = entries_[size_t(i)];
    e.rank = i;
    // Past the limit each run gets its own depth, so the sort keeps the original order.
    e.depth = reorder ? 0 : i;
    for (int j = 0; j < i; ++j) {
      const Entry& p = entries_[size_t(j)];
      // Only the first match is taken, since rank differs from i afterwards. That run already
      // carries the first index of its kind.
      if (e.rank == i && p.texture == e.texture && p.blend == e.blend) e.rank = p.rank;
      if (!reorder) continue;
      // Strict comparisons, so boxes that merely share an edge do not count as overlapping.
      if (!(p.bounds.xMax() > e.bounds.xMin() && p.bounds.xMin() < e.bounds.xMax() && p.bounds.yMax() > e.bounds.yMin() &&
            p.bounds.yMin() < e.bounds.yMax()))
        continue;
      const bool same = p.texture == e.texture && p.blend == e.blend;
      // Overlapping runs of the same kind may share a depth, because the sort's last tie-break
      // keeps them in their original order.
      e.depth = std::max(e.depth, same ? p.depth : p.depth + 1);
    }
  }
  entryOrder_.resize(size_t(n));
  for (int i = 0; i < n; ++i) entryOrder_[size_t(i)] = i;
  std::sort(entryOrder_.begin(), entryOrder_.end(), [this](int a, int b) {
    const Entry &x = entries_[size_t(a)], &y = entries_[size_t(b)];
    if (x.depth != y.depth) return x.depth < y.depth;
    if (x.rank != y.rank) return x.rank < y.rank;
    // std::sort is not stable, so the index must settle ties or overlapping runs of one kind could
    // swap.
    return a < b;
  });
  drawIdx_.clear();
  batches_.clear();
  for (int k : entryOrder_) {
    const Entry& e = entries_[size_t(k)];
    if (batches_.empty() || batches_.back().texture != e.texture || batches_.back().blend != e.blend)
      batches_.push_back({e.texture, e.blend, int(drawIdx_.size()), 0});
    // Copying in sorted order makes each batch one contiguous range of drawIdx_, which is what
    // first and count describe.
    drawIdx_.insert(drawIdx_.end(), idx_.begin() + e.first, idx_.begin() + e.first + e.count);
    batches_.back().count += e.count;
  }
}

// State is passed by value, so a mask or group affects an object and its descendants but not its
// siblings. The first loop settles canvas, alpha and clip, and the second handles graphics, so a
// mask listed after a graphic on the same object still clips it.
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
      // Leaves out the whole subtree, which belongs to another unit. unitRoot lets the head of the
      // current unit through although it may override sorting itself.
      if (!unitRoot && cv->overrideSorting_) return;  // sorted and drawn on its own
      cv->graphics_.clear();
      cv->raycastable_.clear();
      // These stamps are what graphics() checks to tell whether the lists are current.
      cv->listFrame_ = frame;
      cv->listVersion_ = version;
      own.canvas = cv;
    } else if (k & kCanvasGroup) {
      auto* g = static_cast<CanvasGroup*>(ub);
      // Groups multiply down the tree: 0.5 inside 0.5 gives 0.25. One that ignores its parents
      // starts again from its own alpha.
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
          // The clip rect is in the mask's local space, so its corners are taken to root space,
          // where graphics are clipped, and boxed there.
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
          // Only the geometry is dropped: the object's graphics still enter the lists, can still
          // be raycast, and children draw as usual.
          if (!m->showMaskGraphic()) hideGraphic = true;
        }
      }
      if (use) {
        if (own.clipped) {
          float x0 = std::max(own.clip.xMin(), r.xMin()), y0 = std::max(own.clip.yMin(), r.yMin());
          float x1 = std::min(own.clip.xMax(), r.xMax()), y1 = std::min(own.clip.yMax(), r.yMax());
          // Nested clips intersect. Spans 0 to 100 and 150 to 200 give x0 = 150 and x1 = 100, and
          // the max turns that into an empty span at 150 instead of an inverted rect.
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
      // Counted across the whole unit in tree order, whether or not the graphic is drawn, so a
      // list-only walk numbers graphics the same way.
      g->depth_ = depth++;
      g->canvas_ = own.canvas;
      g->canvasVersion_ = version;
      if (own.canvas) {
        own.canvas->graphics_.push_back(g);
        if (g->raycastTarget_) own.canvas->raycastable_.push_back(g);
      }
      if (geometry && !hideGraphic) {
        WalkState gs = own;
        // Lifts every clip gathered so far, not just the nearest, while group alpha still applies.
        if (!g->maskable_) gs.clipped = false;
        AppendGraphic(g, gs);
      }
    }
  }
  // Children come after their parent's graphics and in list order, so later ones draw on top.
  for (GameObject* ch : go->children())
    if (ch->activeSelf() && !ch->IsDestroying()) Walk(ch, own, false, geometry, depth);
}

// Adds one graphic's triangles to verts_, idx_ and entries_ in root space, with tint, group alpha
// and clipping already applied.
void Canvas::AppendGraphic(Graphic* g, const WalkState& st) {
  // Has to run before the mesh is read, or the triangles below could be out of date.
  g->Rebuild();
  const std::vector<LookVertex>* mv = &g->meshVerts_;
  const std::vector<int>* mi = &g->meshIndices_;
  if (mi->empty() || mv->empty()) return;
  Material* mat = g->materialForRendering();
  Color tint = mat->tint() * g->rendererColor_;
  // Group alpha goes into the tint, so a graphic faded to zero returns early and costs no
  // vertices.
  tint.a *= st.alpha;
  if (tint.a <= 0.0f) return;
  const ShaderKind kind = mat->shader();
  const bool grey = kind == ShaderKind::Grey;
  // With a white tint and no grey the vertex colours are copied as they are, skipping the
  // conversion to float and back.
  const bool plain = !grey && tint == Color::white();
  const Matrix4x4 m = rootWorldToLocal_ * g->transform()->localToWorldMatrix();

  // Outlined text: rings and glyphs in place of the grown quads.
  LookMesh& look = ScratchLook();
  if (kind == ShaderKind::Outline && !g->meshBoxes_.empty() &&
      BuildOutlineLook(*mat, *mv, g->meshBoxes_, *mi, look.verts, look.idx)) {
    // These point into shared scratch that the next outlined graphic overwrites, so they are good
    // only within this call. When no outline is built, the graphic's own mesh stays in use.
    mv = &look.verts;
    mi = &look.idx;
  }

  // Textures of the pages this graphic uses (almost always one).
  Texture* pageTex[4] = {nullptr, nullptr, nullptr, nullptr};
  bool pageDone[4] = {false, false, false, false};
  auto texOf = [&](uint8_t page) -> Texture* {
    // pageDone is kept apart from pageTex because null is a valid answer and should be remembered
    // too. Pages from 4 up are looked up each time.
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
  // Runs are never joined across graphics here, because each carries its own graphic's box for the
  // overlap test. BuildBatches joins them later.
  const size_t firstEntry = entries_.size();
  auto addTri = [&](int a, int b, int c, Texture* tex, BlendMode blend) {
    if (entries_.size() == firstEntry || entries_.back().texture != tex || entries_.back().blend != blend)
      entries_.push_back({tex, blend, int(idx_.size()), 0, {}, 0, 0});
    idx_.push_back(a);
    idx_.push_back(b);
    idx_.push_back(c);
    entries_.back().count += 3;
  };

  // Places, tints and clips one triangle list; its drawn box grows `drawn`. False when wholly
  // clipped away.
  Rect drawn;
  bool hasDrawn = false;
  auto emit = [&](const std::vector<LookVertex>& verts, const std::vector<int>& tris, BlendMode blend, bool light) {
    // A mesh whose triangles do not overlap is drawn in any order: grouped, its opaque, colour
    // and blended pieces make one run each rather than one per change between them.
    const bool group = !light && g->meshDisjoint();
    auto& pending = ScratchPending();
    pending.clear();
    auto put = [&](int a, int b, int c, Texture* tex, BlendMode drawn) {
      if (group)
        pending.push_back({tex, drawn, a, b, c});
      else
        addTri(a, b, c, tex, drawn);
    };
    // One pass per kind, in the order the kinds first come (a few: opaque, colour, blended);
    // no allocation, the scratch list keeps its capacity.
    auto flush = [&] {
      constexpr int kKinds = 8;
      Texture* kindTex[kKinds];
      BlendMode kindBlend[kKinds];
      int kinds = 0;
      bool fits = true;
      for (const PendingTri& p : pending) {
        int k = 0;
        while (k < kinds && !(kindTex[k] == p.texture && kindBlend[k] == p.blend)) ++k;
        if (k < kinds) continue;
        if (kinds == kKinds) {
          fits = false;
          break;
        }
        kindTex[kinds] = p.texture;
        kindBlend[kinds++] = p.blend;
      }
      // With kinds at 0 the loop below still makes one pass, and that pass accepts every triangle
      // in its original order.
      if (!fits) kinds = 0;  // too many kinds to group: their own order
      for (int k = 0; k < std::max(kinds, 1); ++k)
        for (const PendingTri& p : pending)
          if (!kinds || (p.texture == kindTex[k] && p.blend == kindBlend[k])) addTri(p.a, p.b, p.c, p.texture, p.blend);
      pending.clear();
    };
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
      // Colours are worked out per vertex before any triangle is built, so corners shared by
      // several triangles are tinted once.
      if (!plain) {
        Color c = Color(v.color) * tint;
        if (grey) {
          // Grey is taken after tinting, so the tint still changes the brightness. Alpha is kept.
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
      // Leaving here skips grow, so hasDrawn stays false and the flow light pass is not run
      // either.
      if (x1 <= c.xMin() || x0 >= c.xMax() || y1 <= c.yMin() || y0 >= c.yMax()) return;  // wholly outside
      // A mesh fully inside the clip takes the indexed path below and avoids cutting every
      // triangle.
      clip = x0 < c.xMin() || x1 > c.xMax() || y0 < c.yMin() || y1 > c.yMax();
    }

    if (!clip) {
      const int base = int(verts_.size());
      for (const auto& v : sv) verts_.push_back({v.position, v.color, v.uv});
      // The bound drops an incomplete triple at the end of the list.
      for (size_t t = 0; t + 2 < tris.size(); t += 3) {
        const auto &a = sv[size_t(tris[t])], &b = sv[size_t(tris[t + 1])], &c = sv[size_t(tris[t + 2])];
        if (a.color.a == 0 && b.color.a == 0 && c.color.a == 0) continue;  // nothing to see
        // The page is read from the first corner only, so all three corners must be on the same
        // page.
        Texture* tex = texFor(a.page);
        // A copy for this triangle, because Classify may change it and the next triangle must
        // start from the graphic's blend.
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
          // a, b and c refer to the scratch vertices, not verts_, so growing verts_ here cannot
          // invalidate them.
          for (const auto* v : {&a, &b, &c}) verts_.push_back({v->position, col, v->uv});
          put(own, own + 1, own + 2, tex, drawn);
          continue;
        }
        put(base + tris[t], base + tris[t + 1], base + tris[t + 2], tex, drawn);
      }
      flush();
      grow(Rect::MinMax(x0, y0, x1, y1));
      return;
    }

    // Clip each triangle against the rect and fan the remaining polygon.
    const Rect& cr = st.clip;
    // Each of the four cuts adds at most one corner to a convex polygon, so a triangle ends with 3
    // + 4 = 7 at most, within the 9 available.
    ClipVertex bufA[9], bufB[9];
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
      const auto &a = sv[size_t(tris[t])], &b = sv[size_t(tris[t + 1])], &c = sv[size_t(tris[t + 2])];
      if (a.color.a == 0 && b.color.a == 0 && c.color.a == 0) continue;
      bufA[0] = {a.position, Color(a.color), a.uv};
      bufA[1] = {b.position, Color(b.color), b.uv};
      bufA[2] = {c.position, Color(c.color), c.uv};
      int n = 3;
      // The buffers swap roles at each cut, and an even number of cuts leaves the result in bufA.
      n = ClipEdge(bufA, n, bufB, 0, cr.xMin(), 1.0f);
      n = ClipEdge(bufB, n, bufA, 0, cr.xMax(), -1.0f);
      n = ClipEdge(bufA, n, bufB, 1, cr.yMin(), 1.0f);
      n = ClipEdge(bufB, n, bufA, 1, cr.yMax(), -1.0f);
      if (n < 3) continue;
      Texture* tex = texFor(a.page);
      // Measured after cutting, so only the visible part counts: a triangle whose opaque area was
      // clipped away can still be skipped as clear.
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
      // Fans out from corner 0: five corners give (0, 1, 2), (0, 2, 3) and (0, 3, 4).
      for (int i = 1; i + 1 < n; ++i) put(base, base + i, base + i + 1, tex, drawn);
    }
    flush();
    // The box is cut to the clip as well, so hidden parts do not count as overlapping other
    // graphics.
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
  // base is where this canvas's vertices start in the shared list: with base 100, stored index 3
  // is sent as 103.
  DrawVertex* out = list.AllocVertices(int(verts_.size()), base);
  for (size_t i = 0; i < verts_.size(); ++i) {
    Vector3 p = m.MultiplyPoint3x4(verts_[i].position);
    // Flips y, since the canvas counts up from the bottom and the target down from the top: at
    // height 1080, y = 1000 becomes 80.
    out[i] = {{p.x, H - p.y}, verts_[i].color, verts_[i].uv};
  }
  auto& scratch = ScratchIndices();
  for (const Batch& b : batches_) {
    scratch.resize(size_t(b.count));
    for (int k = 0; k < b.count; ++k) scratch[size_t(k)] = drawIdx_[size_t(b.first + k)] + base;
    list.AddIndices(b.texture, b.blend, scratch.data(), b.count);
  }
}

void Canvas::EmitCamera(RenderContext& ctx) {
  if (drawIdx_.empty() || !geomRoot_) return;
  Projector pj = ctx.MakeProjector(geomRoot_->transform()->localToWorldMatrix());
  // One depth, taken at the root's origin, stands for the whole canvas. Outside the near and far
  // range nothing is drawn, rather than cut at the plane.
  float depth = pj.Depth({0, 0, 0});
  if (depth < ctx.nearClip || depth > ctx.farClip) return;
  RenderContext::SortKey key;
  key.queue = RenderQueue::Transparent;
  // Reads this canvas's own layer and order, not those in effect, which match because Collect only
  // passes canvases that head their unit.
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
    // All batches share one key and depth and are added in the order BuildBatches chose.
    ctx.AddItem(key, depth, b.texture, b.blend, scratch.data(), b.count);
  }
}

// ---- camera hook -----------------------------------------------------------------------------------

Bounds CanvasCameraRenderer::bounds() const {
  auto* rt = dynamic_cast<RectTransform*>(transform());
  if (!rt) return {transform()->position(), {}};
  Vector3 c[4];
  rt->GetWorldCorners(c);
  // Starts at the first corner so that the box does not stretch to include the world origin.
  Bounds b{c[0], {}};
  for (int i = 1; i < 4; ++i) b.Encapsulate(c[i]);
  return b;
}

void CanvasCameraRenderer::Collect(RenderContext& ctx) {
  Canvas* c = GetComponent<Canvas>();
  // A canvas that follows another's sorting is already part of that unit's geometry, so collecting
  // it too would draw it twice.
  if (!c || !c->isActiveAndEnabled() || c->sortingCanvas() != c) return;
  Canvas* root = c->rootCanvas();
  RenderMode mode = root->renderMode();
  if (mode == RenderMode::ScreenSpaceOverlay) return;
  if (mode == RenderMode::ScreenSpaceCamera) {
    Camera* cam = root->worldCamera();
    // A screen space canvas goes only to its own camera, while a world space one skips this test
    // and is collected for whichever camera asks.
    if (!cam || !cam->isActiveAndEnabled() || cam != ctx.camera) return;  // without a camera it draws as overlay
  }
  UISystem* ui = UISystem::Find();
  if (!ui) return;
  // Comes first because EmitCamera only reads the stored batches and does not refresh them.
  ui->PrepareForCamera(c);
  c->EmitCamera(ctx);
  MarkVisible();
}

}  // namespace eng
