// Graphic: a UI element that draws a mesh inside its RectTransform on the nearest Canvas above it.
//
// A graphic builds its mesh in local space (reference pixels, origin at the pivot) when its vertices
// are marked dirty, runs the mesh effects of its object over it (BaseMeshEffect::ModifyMesh, in
// component order), and keeps the result; the canvas places, tints, clips and batches it each frame.
// Subclasses fill OnPopulateMesh; the default is one quad over the rect in the graphic's colour.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/math/math.h"
#include "engine/render/draw_list.h"
#include "engine/render/material.h"  // Reflect names shared_ptr<Material> fields
#include "engine/render/material_looks.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_behaviour.h"
#include "engine/ui/vertex_helper.h"

namespace eng {

class Canvas;
class Texture;
class Material;
class Camera;

class Graphic : public UIBehaviour {
 public:
  Graphic();
  ~Graphic() override;

  Color color() const { return color_; }
  virtual void set_color(Color c);
  bool raycastTarget() const { return raycastTarget_; }
  void set_raycastTarget(bool v);
  /// Insets of the hit area: left, bottom, right, top (negative values grow it).
  Vector4 raycastPadding() const { return raycastPadding_; }
  void set_raycastPadding(Vector4 p) { raycastPadding_ = p; }
  /// Masks above clip this graphic (MaskableGraphic's flag; every graphic has it here).
  bool maskable() const { return maskable_; }
  void set_maskable(bool m);

  /// The material set on this graphic (null: the default UI material).
  const std::shared_ptr<Material>& material() const { return material_; }
  virtual void set_material(std::shared_ptr<Material> m);
  /// What the canvas draws with: material(), or the default UI material.
  Material* materialForRendering() const;
  static const std::shared_ptr<Material>& defaultGraphicMaterial();
  /// The texture of page 0 (null: vertex colour only).
  virtual Texture* mainTexture() const { return nullptr; }

  /// Colour applied on top of color() when drawing (selection transitions, cross-fades).
  Color rendererColor() const { return rendererColor_; }
  void SetRendererColor(Color c) { rendererColor_ = c; }
  /// Tweens rendererColor() to `target` (alpha only with useAlpha && !useRGB, both by default flags).
  void CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB = true);
  void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);

  /// The nearest enabled Canvas at or above this object (null when none).
  Canvas* canvas() const;
  /// Place in its canvas' drawing order, as of the last walk of the canvas (-1: not drawn).
  int depth() const { return depth_; }
  /// The rect in local space (pixel snapping is not done).
  Rect GetPixelAdjustedRect() const;

  // ---- dirtiness -----------------------------------------------------------------------------
  void SetAllDirty();
  /// Queues the layout around this graphic for a rebuild before the next frame is drawn.
  virtual void SetLayoutDirty();
  /// The mesh is rebuilt before the next draw.
  virtual void SetVerticesDirty();
  /// Material or texture changed.
  virtual void SetMaterialDirty();
  bool verticesDirty() const { return verticesDirty_; }
  /// Callbacks run when the layout, vertices or material are marked dirty. Returns an id for Unregister.
  int RegisterDirtyLayoutCallback(std::function<void()> f) { return AddCallback(layoutCbs_, std::move(f)); }
  int RegisterDirtyVerticesCallback(std::function<void()> f) { return AddCallback(vertsCbs_, std::move(f)); }
  int RegisterDirtyMaterialCallback(std::function<void()> f) { return AddCallback(materialCbs_, std::move(f)); }
  void UnregisterDirtyCallback(int id);

  // ---- hits ------------------------------------------------------------------------------------
  /// True when a raycast at the screen point may hit this graphic: every raycast filter on this
  /// object and above it (masks, canvas groups, alpha-tested images) accepts it. The caller has
  /// already checked the rect. Walks up to the first canvas that overrides sorting.
  virtual bool Raycast(Vector2 screenPoint, Camera* eventCamera);

  // ---- mesh ------------------------------------------------------------------------------------
  /// Local position, colour, uv (top-left origin, as the draw list uses) and texture page.
  using MeshVertex = LookVertex;
  /// Builds the mesh now when it is dirty (the canvas does this before drawing).
  void Rebuild();
  const std::vector<MeshVertex>& meshVertices() const { return meshVerts_; }
  const std::vector<int>& meshIndices() const { return meshIndices_; }
  /// Per vertex the texture box an outline effect passed in uv1 (min) and uv2 (max), top-left
  /// origin as (min u, min v, max u, max v); empty when no vertex carries one.
  const std::vector<Vector4>& meshBoxes() const { return meshBoxes_; }
  /// True when no two triangles of the mesh overlap, so they may be drawn in any order (the
  /// canvas then draws them grouped by how each is drawn, a few calls instead of one per change).
  bool meshDisjoint() const { return meshDisjoint_; }
  /// Texture of a vertex page (0 = mainTexture()).
  virtual Texture* PageTexture(int page) const { return page == 0 ? mainTexture() : nullptr; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnTransformParentChanged() override;
  void OnRectTransformDimensionsChange() override;
  void OnCanvasHierarchyChanged() override;

  template <class B>
  static void Reflect(B& b) {
    UIBehaviour::Reflect(b);
    b.template Property<Color>(
        "color", [](const Graphic& g) { return g.color(); }, [](Graphic& g, const Color& c) { g.set_color(c); });
    b.template Property<bool>(
        "raycastTarget", [](const Graphic& g) { return g.raycastTarget(); },
        [](Graphic& g, const bool& v) { g.set_raycastTarget(v); });
    b.template Property<Vector4>(
        "raycastPadding", [](const Graphic& g) { return g.raycastPadding(); },
        [](Graphic& g, const Vector4& v) { g.set_raycastPadding(v); });
    b.template Property<bool>(
        "maskable", [](const Graphic& g) { return g.maskable(); }, [](Graphic& g, const bool& v) { g.set_maskable(v); });
    b.template Property<std::shared_ptr<Material>>(
        "material", [](const Graphic& g) { return g.material(); },
        [](Graphic& g, const std::shared_ptr<Material>& m) { g.set_material(m); });
  }

 protected:
  /// Fills the vertex stream in local space. Default: one quad over the rect in color().
  virtual void OnPopulateMesh(VertexHelper& vh);
  /// True when the mesh must be rebuilt although nobody marked it (a text whose canvas scale changed).
  virtual bool NeedsRebuild() const { return false; }
  /// True when OnPopulateMesh's triangles never overlap one another.
  virtual bool PopulatesDisjointMesh() const { return false; }

 private:
  friend class Canvas;
  struct Callback {
    int id;
    std::function<void()> f;
  };
  int AddCallback(std::vector<Callback>& v, std::function<void()> f);
  static void RunCallbacks(std::vector<Callback>& v);

  Color color_ = Color::white();
  Color rendererColor_ = Color::white();
  bool raycastTarget_ = true;
  bool maskable_ = true;
  Vector4 raycastPadding_;
  std::shared_ptr<Material> material_;
  bool verticesDirty_ = true;
  bool meshDisjoint_ = false;
  int depth_ = -1;
  mutable Canvas* canvas_ = nullptr;
  mutable uint32_t canvasVersion_ = 0;
  std::vector<MeshVertex> meshVerts_;
  std::vector<int> meshIndices_;
  std::vector<Vector4> meshBoxes_;
  std::vector<Callback> layoutCbs_, vertsCbs_, materialCbs_;
  Tween fade_;
};

/// The graphic base that masks clip; the concrete UI graphics derive from it.
class MaskableGraphic : public Graphic {
 public:
  template <class B>
  static void Reflect(B& b) {
    Graphic::Reflect(b);
  }
};

/// A component that rewrites the mesh of the Graphic on its object each time it is rebuilt
/// (outline, shadow, gradient, text effects).
class BaseMeshEffect : public UIBehaviour {
 public:
  /// The Graphic on the same object (null when none).
  Graphic* graphic() const;
  virtual void ModifyMesh(VertexHelper& vh) = 0;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  template <class B>
  static void Reflect(B& b) {
    UIBehaviour::Reflect(b);
  }

 protected:
  /// Marks the graphic's vertices dirty (call from setters).
  void Refresh();
};

/// Graphics of each canvas, in drawing order, as the raycasters want them.
class GraphicRegistry {
 public:
  /// Every enabled graphic whose nearest canvas is `canvas`, in hierarchy (drawing) order.
  static const std::vector<Graphic*>& GetGraphicsForCanvas(Canvas* canvas);
  /// The same, only those with raycastTarget on.
  static const std::vector<Graphic*>& GetRaycastableGraphicsForCanvas(Canvas* canvas);
};

/// Grey on or off for every graphic below `root` (inactive ones included): on gives graphics the
/// shared grey material, off gives them back the default one.
void SetGraySubtree(GameObject* root, bool grey);

namespace ui_detail {
/// Bumped whenever canvases or graphics may have moved between canvases (enable, disable, reparent).
uint32_t StructureVersion();
void BumpStructure();
}  // namespace ui_detail

// Tweens of UI graphics. The graphic is the target; the tween dies with it.
Tween DoColor(Graphic* g, Color end, float duration);
Tween DoFade(Graphic* g, float endAlpha, float duration);

}  // namespace eng
