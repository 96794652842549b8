/*
 * Holds the colour, material and mesh of a UI element and rebuilds the mesh on demand. Setters
 * mark what changed and run the matching callbacks; Rebuild later fills a shared vertex stream,
 * lets the mesh effects on the same object alter it and copies the result into the graphic's own
 * arrays. A global structure version, raised when graphics are enabled, disabled, moved or
 * destroyed, tells each graphic when its cached canvas is out of date.
 */
#include "engine/ui/graphic.h"

#include <algorithm>

#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/layout.h"

namespace eng {

namespace ui_detail {
namespace {
// Compared only for equality with a remembered value, so the size of a step does not matter.
// Whatever changes the nearest active canvas of a graphic has to raise it.
uint32_t gStructure = 1;
}
uint32_t StructureVersion() { return gStructure; }
void BumpStructure() { ++gStructure; }
}  // namespace ui_detail

namespace {
// One stream reused by every graphic's rebuild (rebuilds run one after another on the main thread).
VertexHelper& SharedHelper() {
  // Holds one mesh at a time: a Rebuild started from inside another would clear the outer one's
  // vertices.
  static VertexHelper vh;
  return vh;
}
// Shared by all graphics and all three callback lists, so an id alone is enough to unregister.
int gNextCallbackId = 1;
}  // namespace

Graphic::Graphic() { uiKind_ = kGraphic; }
Graphic::~Graphic() = default;

void Graphic::set_color(Color c) {
  if (c == color_) return;
  color_ = c;
  SetVerticesDirty();
}

void Graphic::set_raycastTarget(bool v) {
  if (v == raycastTarget_) return;
  raycastTarget_ = v;
  // No vertex depends on this flag, so the mesh stays valid and only the structure version moves.
  ui_detail::BumpStructure();
}

void Graphic::set_maskable(bool m) { maskable_ = m; }

void Graphic::set_material(std::shared_ptr<Material> m) {
  if (m == material_) return;
  material_ = std::move(m);
  SetMaterialDirty();
}

const std::shared_ptr<Material>& Graphic::defaultGraphicMaterial() {
  // One instance serves each graphic without a material of its own, so a change to it shows on all
  // of them.
  static std::shared_ptr<Material> m = [] {
    auto x = Material::Create(ShaderKind::Default, "Default UI Material");
    x->set_renderQueue(RenderQueue::Transparent);
    return x;
  }();
  return m;
}

Material* Graphic::materialForRendering() const {
  return material_ ? material_.get() : defaultGraphicMaterial().get();
}

void Graphic::CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB) {
  if (!useRGB && !useAlpha) return;
  Color from = rendererColor_;
  Color to = target;
  // Channels not chosen keep their present value. From (1, 1, 1, 1) to (1, 0, 0, 0.5), alpha alone
  // gives (1, 1, 1, 0.5) and RGB alone gives (1, 0, 0, 1).
  if (!useRGB) to = {from.r, from.g, from.b, target.a};
  if (!useAlpha) to.a = from.a;
  // Otherwise the old tween and the new one would both write the renderer colour.
  fade_.Kill();
  if (duration <= 0 || !isActiveAndEnabled()) {
    rendererColor_ = to;
    return;
  }
  fade_ = DoProperty(this, &Graphic::rendererColor, &Graphic::SetRendererColor, to, duration)
              .SetEase(Ease::Linear)
              .SetUpdate(ignoreTimeScale);
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
  CrossFadeColor(Color(1, 1, 1, alpha), duration, ignoreTimeScale, true, false);
}

Canvas* Graphic::canvas() const {
  uint32_t v = ui_detail::StructureVersion();
  // A null result is cached too, so a graphic without a canvas does not walk its parents again
  // until the version moves.
  if (canvasVersion_ != v) {
    canvasVersion_ = v;
    canvas_ = nullptr;
    for (GameObject* go = gameObject(); go; go = go->parent()) {
      Canvas* c = go->GetComponent<Canvas>();
      if (c && c->isActiveAndEnabled()) {
        canvas_ = c;
        break;
      }
    }
  }
  return canvas_;
}

Rect Graphic::GetPixelAdjustedRect() const {
  RectTransform* rt = rectTransform();
  return rt ? rt->rect() : Rect();
}

void Graphic::SetAllDirty() {
  SetLayoutDirty();
  SetVerticesDirty();
  SetMaterialDirty();
}

void Graphic::SetLayoutDirty() {
  if (!isActiveAndEnabled()) return;
  if (RectTransform* rt = rectTransform()) LayoutRebuilder::MarkLayoutForRebuild(rt);
  RunCallbacks(layoutCbs_);
}

void Graphic::SetVerticesDirty() {
  // Set even while inactive, so the next Rebuild regenerates the mesh; only the callbacks depend
  // on being active.
  verticesDirty_ = true;
  if (!isActiveAndEnabled()) return;
  RunCallbacks(vertsCbs_);
}

void Graphic::SetMaterialDirty() {
  if (!isActiveAndEnabled()) return;
  RunCallbacks(materialCbs_);
}

int Graphic::AddCallback(std::vector<Callback>& v, std::function<void()> f) {
  int id = gNextCallbackId++;
  v.push_back({id, std::move(f)});
  return id;
}

void Graphic::UnregisterDirtyCallback(int id) {
  for (auto* v : {&layoutCbs_, &vertsCbs_, &materialCbs_})
    std::erase_if(*v, [id](const Callback& c) { return c.id == id; });
}

void Graphic::RunCallbacks(std::vector<Callback>& v) {
  if (v.empty()) return;
  // A callback may unregister itself (or others): run a copy.
  std::vector<Callback> copy = v;
  // Because of the copy, a callback removed by an earlier one still runs this time, and one added
  // now waits for the next run.
  for (auto& c : copy)
    if (c.f) c.f();
}

// Walks up from this object, and one active filter that refuses the point is enough to fail. A
// canvas that overrides sorting ends the walk, but the other components on its object are still
// asked.
bool Graphic::Raycast(Vector2 sp, Camera* eventCamera) {
  if (!isActiveAndEnabled()) return false;
  bool ignoreParentGroups = false;
  for (GameObject* go = gameObject(); go; go = go->parent()) {
    bool stop = false;
    for (Component* c : go->components()) {
      if (auto* cv = dynamic_cast<Canvas*>(c)) {
        if (cv->isActiveAndEnabled() && cv->overrideSorting()) stop = true;
        continue;
      }
      auto* filter = dynamic_cast<ICanvasRaycastFilter*>(c);
      if (!filter) continue;
      if (!c->isActiveAndEnabled()) continue;
      auto* ub = dynamic_cast<UIBehaviour*>(c);
      bool valid = true;
      if (ub && (ub->uiKind() & kCanvasGroup)) {
        // Groups above one that ignores its parents have no say.
        if (ignoreParentGroups) continue;
        valid = filter->IsRaycastLocationValid(sp, eventCamera);
        // This group has already had its say; only groups met later are skipped, while other
        // filters still count.
        if (static_cast<CanvasGroup*>(ub)->ignoreParentGroups()) ignoreParentGroups = true;
      } else {
        valid = filter->IsRaycastLocationValid(sp, eventCamera);
      }
      if (!valid) return false;
    }
    if (stop) break;
  }
  return true;
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
  Rect r = GetPixelAdjustedRect();
  Color32 c(color_);
  vh.Clear();
  vh.AddVert({r.xMin(), r.yMin(), 0}, c, Vector2{0, 0});
  vh.AddVert({r.xMin(), r.yMax(), 0}, c, Vector2{0, 1});
  vh.AddVert({r.xMax(), r.yMax(), 0}, c, Vector2{1, 1});
  vh.AddVert({r.xMax(), r.yMin(), 0}, c, Vector2{1, 0});
  vh.AddTriangle(0, 1, 2);
  vh.AddTriangle(2, 3, 0);
}

void Graphic::Rebuild() {
  if (!verticesDirty_ && !NeedsRebuild()) return;
  // Cleared before populating, so a change marked dirty during the rebuild leads to another one.
  verticesDirty_ = false;
  VertexHelper& vh = SharedHelper();
  vh.Clear();
  if (rectTransform()) OnPopulateMesh(vh);
  meshDisjoint_ = PopulatesDisjointMesh();
  if (GameObject* go = gameObject()) {
    for (Component* c : go->components()) {
      auto* fx = dynamic_cast<BaseMeshEffect*>(c);
      if (fx && fx->isActiveAndEnabled()) {
        fx->ModifyMesh(vh);
        meshDisjoint_ = false;  // an effect may add copies over the mesh (shadows, outlines)
      }
    }
  }
  const auto& src = vh.vertices();
  meshVerts_.resize(src.size());
  bool boxes = false;
  for (size_t i = 0; i < src.size(); ++i) {
    const UIVertex& u = src[i];
    // Flips v, so 0.25 becomes 0.75.
    meshVerts_[i] = {u.position, u.color, {u.uv0.x, 1.0f - u.uv0.y}, u.page};
    boxes = boxes || !(u.uv1 == Vector4{}) || !(u.uv2 == Vector4{});
  }
  meshBoxes_.clear();
  // meshBoxes_ is either empty or parallel to the vertices; one vertex with a box is enough to
  // fill it.
  if (boxes) {
    meshBoxes_.resize(src.size());
    for (size_t i = 0; i < src.size(); ++i) {
      const UIVertex& u = src[i];
      // The flip swaps the two y bounds: 0.2 and 0.6 become 0.4 and 0.8, with the smaller still
      // first.
      if (!(u.uv1 == Vector4{}) || !(u.uv2 == Vector4{})) meshBoxes_[i] = {u.uv1.x, 1.0f - u.uv2.y, u.uv2.x, 1.0f - u.uv1.y};
    }
  }
  meshIndices_.clear();
  const int n = int(src.size());
  for (int idx : vh.indices())
    if (idx >= 0 && idx < n) meshIndices_.push_back(idx);
  // Drops an incomplete last triangle: 7 indices become 6.
  meshIndices_.resize(meshIndices_.size() / 3 * 3);
  vh.Clear();
}

void Graphic::OnEnable() {
  ui_detail::BumpStructure();
  SetAllDirty();
}

void Graphic::OnDisable() {
  ui_detail::BumpStructure();
  depth_ = -1;
  // Calls the rebuilder directly, since SetLayoutDirty does nothing for an inactive graphic.
  if (RectTransform* rt = rectTransform()) LayoutRebuilder::MarkLayoutForRebuild(rt);
}

void Graphic::OnDestroy() {
  // The tween was given a pointer to this object and must not outlive it.
  fade_.Kill();
  ui_detail::BumpStructure();
}

void Graphic::OnTransformParentChanged() {
  ui_detail::BumpStructure();
  if (isActiveAndEnabled()) SetAllDirty();
}

void Graphic::OnRectTransformDimensionsChange() {
  if (!isActiveAndEnabled()) return;
  SetVerticesDirty();
  // A size change during a layout rebuild would otherwise request another layout from within it;
  // the vertices still need an update.
  if (!LayoutRebuilder::IsRebuilding()) SetLayoutDirty();
}

void Graphic::OnCanvasHierarchyChanged() { SetVerticesDirty(); }

// ---- mesh effects ----------------------------------------------------------------------------------

Graphic* BaseMeshEffect::graphic() const { return GetComponent<Graphic>(); }

void BaseMeshEffect::Refresh() {
  // Effects alter a freshly populated mesh, so turning one on or off takes a full regeneration.
  if (Graphic* g = graphic()) g->SetVerticesDirty();
}
void BaseMeshEffect::OnEnable() { Refresh(); }
void BaseMeshEffect::OnDisable() { Refresh(); }
void BaseMeshEffect::OnDestroy() { Refresh(); }

// ---- registry ----------------------------------------------------------------------------------

const std::vector<Graphic*>& GraphicRegistry::GetGraphicsForCanvas(Canvas* canvas) {
  // Static, so the returned reference stays valid when there is no canvas.
  static const std::vector<Graphic*> empty;
  return canvas ? canvas->graphics() : empty;
}

const std::vector<Graphic*>& GraphicRegistry::GetRaycastableGraphicsForCanvas(Canvas* canvas) {
  static const std::vector<Graphic*> empty;
  return canvas ? canvas->raycastableGraphics() : empty;
}

void SetGraySubtree(GameObject* root, bool grey) {
  if (!root) return;
  std::vector<Graphic*> gs;
  root->GetComponentsInChildren(gs, true);
  // Passing false clears the graphic's own material, after which it draws with the default one.
  for (Graphic* g : gs) g->set_material(grey ? Material::DefaultGrey() : nullptr);
}

// ---- tweens ------------------------------------------------------------------------------------

Tween DoColor(Graphic* g, Color end, float duration) {
  // Steps go through set_color and mark the vertices dirty whenever the colour changes, while
  // CrossFadeColor animates the separate renderer colour.
  return DoProperty(g, &Graphic::color, &Graphic::set_color, end, duration);
}

Tween DoFade(Graphic* g, float endAlpha, float duration) {
  return DoColorAlpha(g, &Graphic::color, &Graphic::set_color, endAlpha, duration);
}

}  // namespace eng
