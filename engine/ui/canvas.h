// Canvas: the root of a UI tree and the unit that draws it.
//
// A root canvas (no enabled canvas above it) sizes its RectTransform: in screen-space overlay to the
// screen divided by its scale factor (its world space is then screen pixels, origin bottom-left); in
// screen-space camera in front of its camera at planeDistance, filling the camera's view; in world
// space it keeps the rect it was given. A nested canvas draws with its parent's canvas unless it
// overrides sorting; then it is sorted on its own by (sorting layer, sorting order).
//
// Drawing: screen-space overlay canvases are drawn after the cameras (a Graphics pass) in sorting
// order; screen-space camera canvases are drawn by their camera, and world-space canvases by every
// camera whose culling mask has their layer, both sorted with that camera's renderers by sorting
// layer and order. Inside a canvas graphics are drawn in hierarchy order; consecutive triangles with
// the same texture and blend share one draw call. Masks clip on the CPU, so they never break a batch.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/math/math.h"
#include "engine/render/draw_list.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_behaviour.h"

namespace eng {

class Camera;
class Graphic;
class Texture;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

/// Extra vertex channels a canvas passes on (flags). Kept for effects that ask for them.
namespace AdditionalCanvasShaderChannels {
inline constexpr int None = 0;
inline constexpr int TexCoord1 = 1;
inline constexpr int TexCoord2 = 2;
inline constexpr int TexCoord3 = 4;
inline constexpr int Normal = 8;
inline constexpr int Tangent = 16;
}  // namespace AdditionalCanvasShaderChannels

class Canvas : public UIBehaviour {
  ENG_COMPONENT(Canvas)
 public:
  Canvas();
  ~Canvas() override;

  RenderMode renderMode() const;  // the root canvas' mode for nested canvases
  void set_renderMode(RenderMode m);
  /// Camera of a screen-space camera canvas (draws it and converts pointer positions); the camera
  /// for events of a world-space canvas. Nested canvases use their root's.
  Camera* worldCamera() const;
  void set_worldCamera(Camera* c);
  float planeDistance() const { return planeDistance_; }
  void set_planeDistance(float d);

  bool overrideSorting() const { return overrideSorting_; }
  void set_overrideSorting(bool v);
  /// Own stored order (what callers add offsets to); see sortingOrderInEffect for what is drawn.
  int sortingOrder() const { return sortingOrder_; }
  void set_sortingOrder(int v) { sortingOrder_ = v; }
  const std::string& sortingLayerName() const { return sortingLayerName_; }
  void set_sortingLayerName(const std::string& n);
  int sortingLayerID() const { return sortingLayerID_; }
  void set_sortingLayerID(int id);

  /// Reference pixels to screen pixels (root canvases; the CanvasScaler sets it). Nested canvases
  /// report their root's.
  float scaleFactor() const;
  void set_scaleFactor(float s);
  /// Sprite pixels per reference pixel of 1 unit (100 by default; the CanvasScaler sets it).
  float referencePixelsPerUnit() const;
  void set_referencePixelsPerUnit(float v);
  int additionalShaderChannels() const { return shaderChannels_; }
  void set_additionalShaderChannels(int flags) { shaderChannels_ = flags; }
  bool pixelPerfect = false;

  bool isRootCanvas() const;
  Canvas* rootCanvas() const;
  /// The canvas whose sorting this one's content follows: itself when root or overriding sorting.
  Canvas* sortingCanvas() const;
  int sortingOrderInEffect() const;
  int sortingLayerIDInEffect() const;
  /// Place among the overlay canvases drawn last frame (0 = first); -1 when not drawn as overlay.
  int renderOrder() const;
  /// Screen pixels the root covers: the screen, or the camera's viewport.
  Rect pixelRect() const;
  /// Camera for pointer conversions: null for overlay (and camera mode without a camera).
  Camera* eventCamera() const;

  /// Graphics whose nearest canvas is this one, in drawing order (refreshed at most once a frame,
  /// or when canvases or graphics were enabled, disabled or moved).
  const std::vector<Graphic*>& graphics();
  const std::vector<Graphic*>& raycastableGraphics();

  /// Sizes root canvases, rebuilds pending layouts and dirty meshes now.
  static void ForceUpdateCanvases();
  /// Every enabled canvas, in the order they were enabled.
  static const std::vector<Canvas*>& allCanvases();

  /// Triangles and batches of the last geometry built for this sorting unit (for stats and tests).
  int lastTriangleCount() const { return int(drawIdx_.size() / 3); }
  int lastBatchCount() const { return int(batches_.size()); }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnTransformParentChanged() override;

  template <class B>
  static void Reflect(B& b) {
    UIBehaviour::Reflect(b);
    b.template Property<RenderMode>(
        "renderMode", [](const Canvas& c) { return c.renderMode_; },
        [](Canvas& c, const RenderMode& m) { c.set_renderMode(m); });
    b.Field("worldCamera", &Canvas::worldCamera_);
    b.Field("planeDistance", &Canvas::planeDistance_);
    b.template Property<bool>(
        "overrideSorting", [](const Canvas& c) { return c.overrideSorting_; },
        [](Canvas& c, const bool& v) { c.set_overrideSorting(v); });
    b.Field("sortingOrder", &Canvas::sortingOrder_);
    b.template Property<std::string>(
        "sortingLayerName", [](const Canvas& c) { return c.sortingLayerName_; },
        [](Canvas& c, const std::string& v) { c.set_sortingLayerName(v); });
    b.Field("scaleFactor", &Canvas::scaleFactor_);
    b.Field("referencePixelsPerUnit", &Canvas::refPixelsPerUnit_);
    b.Field("additionalShaderChannels", &Canvas::shaderChannels_);
    b.Field("pixelPerfect", &Canvas::pixelPerfect);
  }

  // ---- drawing (used by the UI system and the camera hook) -------------------------------------
  /// Root placement: scale factor, rect size and position for the current screen or camera.
  void UpdateRootPlacement();
  /// Walks this sorting unit: graphics lists, and with `geometry` the batched triangles.
  void RefreshUnit(bool geometry);
  /// Appends the unit's triangles to a draw list in frame pixels (overlay).
  void EmitOverlay(DrawList& list, int targetHeight);
  /// Adds the unit's triangles to a camera's collection (camera and world-space canvases).
  void EmitCamera(RenderContext& ctx);
  void set_renderOrder(int o) { renderOrder_ = o; }

 private:
  friend class UISystem;
  struct Vertex {
    Vector3 position;  // root canvas local space
    Color32 color;
    Vector2 uv;
  };
  struct Batch {
    Texture* texture;
    BlendMode blend;
    int first, count;  // into drawIdx_
  };
  // A run of one graphic's triangles with one texture and blend.
  struct Entry {
    Texture* texture;
    BlendMode blend;
    int first, count;  // into idx_
    Rect bounds;       // root canvas space
    int depth, rank;
  };
  struct WalkState {
    float alpha = 1;
    bool clipped = false;
    Rect clip;  // root canvas local space
    Canvas* canvas = nullptr;
  };
  void Walk(GameObject* go, WalkState st, bool unitRoot, bool geometry, int& depth);
  void AppendGraphic(Graphic* g, const WalkState& st);
  /// Orders the entries into batches: an entry may move ahead of earlier ones it does not overlap,
  /// so non-overlapping runs of one texture share a draw call while overlaps keep hierarchy order.
  void BuildBatches();
  Rect RectInRoot(RectTransform* rt) const;
  void ReleaseRootPlacement(RectTransform* rt);
  Canvas* NearestParentCanvas() const;

  RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
  Ref<Camera> worldCamera_;
  float planeDistance_ = 100;
  bool overrideSorting_ = false;
  int sortingOrder_ = 0;
  std::string sortingLayerName_ = "Default";
  int sortingLayerID_ = 0;
  float scaleFactor_ = 1;
  float refPixelsPerUnit_ = 100;
  int shaderChannels_ = 0;
  int renderOrder_ = -1;
  bool registered_ = false;

  // Root placement last applied (placement is only written when it changes).
  Vector2 placedSize_{-1, -1};
  bool driven_ = false;
  Vector2 authoredPos_, authoredPivot_;
  Vector3 authoredScale_;
  Quaternion authoredRot_;
  Vector3 placedPos_, placedScale_;
  Quaternion placedRot_;

  // Hierarchy caches.
  mutable Canvas* parentCanvas_ = nullptr;
  mutable uint32_t parentVersion_ = 0;

  // Graphics whose nearest canvas is this one.
  std::vector<Graphic*> graphics_, raycastable_;
  int listFrame_ = -1;
  uint32_t listVersion_ = 0;
  // Geometry of the sorting unit (root canvas local space).
  std::vector<Vertex> verts_;
  std::vector<int> idx_, drawIdx_;
  std::vector<Entry> entries_;
  std::vector<int> entryOrder_;
  std::vector<Batch> batches_;
  uint64_t geomSerial_ = 0;  // UISystem render serial the geometry was built for
  Matrix4x4 rootWorldToLocal_;
  Canvas* geomRoot_ = nullptr;
};

/// Draws a camera-mode or world-space canvas for cameras: a renderer on the canvas object that the
/// canvas adds itself. Its own sorting fields are not used (the canvas' are).
class CanvasCameraRenderer : public Renderer {
  ENG_COMPONENT(CanvasCameraRenderer)
 public:
  Bounds bounds() const override;
  void Collect(RenderContext& ctx) override;
  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
  }
};

}  // namespace eng

ENG_ENUM_NAMES(eng::RenderMode, {"ScreenSpaceOverlay", 0}, {"ScreenSpaceCamera", 1}, {"WorldSpace", 2})
