// Renderers and the per-camera collection pass that turns them into sorted, batched triangles.
//
// Draw order within a camera (painter's order; there is no depth buffer):
//   1. queue band: queues below 2000 first (each its own band), then one main band for 2000..3000,
//      then each queue above 3000 in ascending order (overlays such as 3002 "leaving" blocks);
//   2. sorting layer order, then sorting order;
//   3. depth, far to near (per triangle for meshes, per object for sprites and texts);
//   4. creation order.
// Consecutive triangles with the same texture and blend share one draw call.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/math.h"
#include "engine/render/draw_list.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"
#include "engine/scene/component.h"

namespace eng {

class Camera;

/// Named sorting layers. "Default" (id 0, order 0) always exists.
class SortingLayers {
 public:
  /// Adds a layer (or changes its order); returns its id.
  static int Define(const std::string& name, int order);
  /// Id by name; 0 ("Default") when unknown.
  static int IdOf(const std::string& name);
  static const std::string& NameOf(int id);
  static int OrderOf(int id);
};

/// Projects points of one object for the current camera: x, y in target pixels (top-left origin),
/// z = depth in front of the camera (world units).
struct Projector {
  Matrix4x4 mvp;
  float viewZ[4] = {0, 0, 0, 0};  // row of model-view giving the depth
  float viewX[4] = {0, 0, 0, 0};
  float viewY[4] = {0, 0, 0, 0};
  bool orthographic = false;
  float px = 0, py = 0, pw = 1, ph = 1;  // viewport in target pixels (top-left origin)
  Vector3 Apply(Vector3 p) const {
    const float* m = mvp.m;
    float cx = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    float cy = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    float cw = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    float z = viewZ[0] * p.x + viewZ[1] * p.y + viewZ[2] * p.z + viewZ[3];
    if (!orthographic) {
      float w = std::fabs(cw) > 1e-6f ? cw : 1e-6f;
      cx /= w;
      cy /= w;
    }
    return {px + (cx + 1.0f) * 0.5f * pw, py + (1.0f - cy) * 0.5f * ph, z};
  }
  /// Depth only (cheaper than Apply).
  float Depth(Vector3 p) const { return viewZ[0] * p.x + viewZ[1] * p.y + viewZ[2] * p.z + viewZ[3]; }
};

/// What a renderer emitted in one collection, kept to be handed back unchanged while nothing it was
/// made from changes (MeshRenderer keeps one). Vertex indices are relative to its first vertex.
struct RecordedDraw;

/// What a camera hands to each renderer while collecting: projection and the item sink.
class RenderContext {
 public:
  struct SortKey {
    int queue = 3000;
    int sortingLayer = 0;  // id
    int sortingOrder = 0;
    int objectId = 0;      // tie-break (creation order)
  };
  /// One sorted unit, as kept between Begin and Finish.
  struct Item {
    uint64_t key;
    float depth;
    int seq;
    int objectId;
    Texture* texture;
    BlendMode blend;
    int first, count;
  };
  /// Where the emitted geometry stood before a renderer emitted its own (see Record).
  struct Mark {
    int items = 0, indices = 0, vertices = 0;
  };

  Camera* camera = nullptr;
  Matrix4x4 view, projection, viewProjection;
  Vector3 cameraPosition, cameraForward;
  float nearClip = 0.3f, farClip = 1000.0f;
  bool orthographic = false;
  int targetWidth = 0, targetHeight = 0;
  /// Viewport in target pixels, top-left origin.
  Rect viewportPixels;

  Projector MakeProjector(const Matrix4x4& model) const;

  /// Vertices for one item; filled by the caller. Pointer valid until the next allocation.
  DrawVertex* AllocVertices(int n, int& base);
  /// One sorted unit: indices (absolute, from AllocVertices) drawn together at `depth`.
  void AddItem(const SortKey& key, float depth, Texture* texture, BlendMode blend, const int* indices, int count);
  /// Convenience: a quad from 4 projected corners (top-left, top-right, bottom-right, bottom-left).
  void AddQuad(const SortKey& key, float depth, Texture* texture, BlendMode blend, const DrawVertex v[4]);

  /// Recording: Here() before a renderer emits, Record(mark, into) after copies what it emitted
  /// since; Replay(recorded) emits that again, as it was. A replayed recording is a stable run:
  /// while every stable run of a frame is the same as in the last frame (the same recordings in the
  /// same order), Finish keeps their order from the last frame and sorts only the rest into it.
  Mark Here() const;
  void Record(const Mark& from, RecordedDraw& into) const;
  void Replay(const RecordedDraw& recorded);

  // Used by Camera.
  void Begin(Camera* cam, DrawList* list);
  /// Sorts the items and writes their indices into the draw list in order.
  void Finish();
  /// After the list is drawn: takes its vertices back, so the next frame's replays find theirs
  /// where they were and copy nothing. Without it a context works as well, copying every replay.
  void End();
  /// Changes whenever the view (matrices, viewport, clip distances, light, default material)
  /// differs from the last frame's; unique across contexts.
  uint64_t viewStamp() const { return viewStamp_; }
  /// Items of this frame so far, replayed ones included.
  int itemCount() const { return nextSeq_; }
  /// Times Finish sorted the stable runs anew (rather than keeping the last frame's order).
  int stableSorts() const { return stableSorts_; }

  /// Scratch for renderers (projected vertices), reused across objects and frames.
  std::vector<Vector3> scratch;
  /// Scratch for outline shells (pushed-out projected vertices).
  std::vector<Vector3> outlineScratch;
  /// Scratch for clipped mesh renderers (each vertex's distance to each clip plane).
  std::vector<float> clipScratch;

 private:
  // A replayed recording: its items and indices stay in the recording, its vertices start at
  // `vertexBase` in the draw list, its items' emission order starts at `seq`.
  struct Run {
    const RecordedDraw* owner;
    uint64_t stamp;
    int seq, vertexBase, count;
  };
  // A stretch of the kept order whose items all draw with the same texture, blend and solidity.
  struct Span {
    int begin, end;  // positions in the kept order
    Texture* texture;
    BlendMode blend;
    bool solid;
  };
  // What goes to the draw list: a loose item or a stretch of a span, indices contiguous.
  struct Piece {
    Texture* texture;
    BlendMode blend;
    bool solid;
    const int* indices;
    int count;
  };
  // A recording in the kept order: which run of this frame it is (-1: not in this frame) and the
  // vertex base its kept indices were written for.
  struct KeptRun {
    const RecordedDraw* owner;
    uint64_t stamp;
    int now, base;
  };
  // What orders a kept item, laid out along the kept order (emission order is looked up on a tie).
  struct KeptKey {
    uint64_t key;
    float depth;
    int objectId;
  };
  static bool Less(const Item& a, int seqA, const Item& b, int seqB);
  const Item& Kept(const std::pair<int, int>& k) const;
  int KeptSeq(const std::pair<int, int>& k) const;
  bool LooseSolid(const Item& it) const;
  /// The kept order's indices (absolute, for this frame's vertex bases) and spans, made again.
  void BuildKept();
  /// Every run of this frame becomes the kept order, sorted.
  void SortKept();
  DrawList* list_ = nullptr;
  std::vector<Item> items_;  // emitted afresh this frame
  std::vector<int> indices_;
  int nextSeq_ = 0;
  // Stable runs of this frame; the kept recordings and their items' order (kept run, item in it).
  std::vector<Run> runs_;
  std::vector<KeptRun> kept_;
  std::vector<std::pair<int, int>> stableOrder_;
  std::vector<KeptKey> keptKeys_;
  std::vector<int> extras_;
  // Kept from frame to frame with the stable order: its indices in order, where each position's
  // start there, and its spans.
  std::vector<int> keptIndices_, keptOffsets_, baseShift_;
  std::vector<Span> spans_;
  std::vector<int> loose_, insertAt_;
  std::vector<Piece> pieces_;
  int stableSorts_ = 0;
  // What a mesh renderer's drawing depends on that is the same for the whole frame.
  struct ViewState {
    float view[16], projection[16], viewport[4], clips[2], light[12];
    int orthographic;
    const void* graphics;
    uint32_t defaultVersion;
  };
  ViewState viewState_{};
  uint64_t viewStamp_ = 0;
  // The last frame's vertices, kept between frames: replayed recordings placed in them then are
  // still there (up to keptEnd_) for the frame whose tick follows. liveVertices_ is what this
  // frame's replays use of the list, frameEnd_ where the last of them ends.
  std::vector<DrawVertex> keptVertices_;
  DrawList* holding_ = nullptr;
  uint64_t tick_ = 0, prevTick_ = 0, keptTick_ = 0;
  int keptEnd_ = 0, frameEnd_ = 0, liveVertices_ = 0;
};

struct RecordedDraw {
  std::vector<DrawVertex> vertices;
  std::vector<int> indices;
  std::vector<RenderContext::Item> items;  // `first` into indices; `seq` unused
  uint64_t stamp = 0;                      // new for every recording
  bool any = false;                        // something was emitted
  // Where a context last put the vertices, and in which of its frames (see RenderContext::End).
  mutable uint64_t placedTick = 0;
  mutable int placedBase = 0;
};

class Renderer : public Component {
 public:
  Renderer() = default;
  ~Renderer() override;

  std::vector<std::shared_ptr<Material>> sharedMaterials;
  int sortingOrder = 0;

  const std::string& sortingLayerName() const { return sortingLayerName_; }
  void set_sortingLayerName(const std::string& n);
  int sortingLayerID() const { return sortingLayerID_; }
  void set_sortingLayerID(int id);

  /// First shared material (null when none).
  std::shared_ptr<Material> sharedMaterial() const;
  void set_sharedMaterial(std::shared_ptr<Material> m);
  /// This renderer's own copy of its first material, made on first use (changes affect only it).
  Material* material();
  void AddMaterial(std::shared_ptr<Material> m);
  /// Removes the first occurrence; false when absent.
  bool RemoveMaterial(const Material* m);

  /// World-space bounds of what is drawn.
  virtual Bounds bounds() const { return {}; }
  /// True when some camera collected it in the last drawn frame.
  bool isVisible() const;

  /// Emits this renderer's geometry for the camera in ctx (called only when enabled and culled in).
  virtual void Collect(RenderContext& ctx) = 0;

  /// Every enabled renderer on an active object.
  static const std::vector<Renderer*>& all();

  void OnEnable() override;
  void OnDisable() override;

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
    b.Field("sharedMaterials", &Renderer::sharedMaterials);
    b.Field("sortingOrder", &Renderer::sortingOrder);
    b.template Property<std::string>(
        "sortingLayerName", [](const Renderer& r) { return r.sortingLayerName(); },
        [](Renderer& r, const std::string& v) { r.set_sortingLayerName(v); });
  }

 protected:
  /// Sort key of this renderer for a material's queue.
  RenderContext::SortKey KeyFor(const Material* m) const;
  void MarkVisible();
  std::string sortingLayerName_ = "Default";
  int sortingLayerID_ = 0;

 private:
  bool registered_ = false;
  int visibleFrame_ = -10;
  std::shared_ptr<Material> ownMaterial_;
};

enum class SpriteDrawMode { Simple, Sliced };

class SpriteRenderer : public Renderer {
  ENG_COMPONENT(SpriteRenderer)
 public:
  std::shared_ptr<Sprite> sprite;
  Color color = Color::white();
  bool flipX = false, flipY = false;
  SpriteDrawMode drawMode = SpriteDrawMode::Simple;
  /// Size in world units for Sliced mode.
  Vector2 size{1, 1};

  Bounds bounds() const override;
  void Collect(RenderContext& ctx) override;

  template <class B>
  static void Reflect(B& b) {
    Renderer::Reflect(b);
    b.Field("sprite", &SpriteRenderer::sprite);
    b.Field("color", &SpriteRenderer::color);
    b.Field("flipX", &SpriteRenderer::flipX);
    b.Field("flipY", &SpriteRenderer::flipY);
    b.Field("drawMode", &SpriteRenderer::drawMode);
    b.Field("size", &SpriteRenderer::size);
  }
};

class MeshFilter : public Component {
  ENG_COMPONENT(MeshFilter)
 public:
  MeshFilter();
  ~MeshFilter() override;
  /// Changes whenever a mesh filter is made or destroyed anywhere (renderers keep theirs meanwhile).
  static uint64_t generation();
  std::shared_ptr<Mesh> sharedMesh;
  /// This object's own copy of the mesh, made on first use.
  Mesh* mesh();

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
    b.Field("sharedMesh", &MeshFilter::sharedMesh);
  }

 private:
  bool ownCopy_ = false;
};

class MeshRenderer : public Renderer {
  ENG_COMPONENT(MeshRenderer)
 public:
  static constexpr int kMaxClipPlanes = 4;

  Bounds bounds() const override;
  void Collect(RenderContext& ctx) override;

  /// Cuts what this renderer draws to the world-space region where Dot(normal, p) + distance >= 0
  /// for every plane (up to kMaxClipPlanes; extra ones are ignored with a log line). Triangles
  /// crossing a plane are cut along it, colours and uvs carried over; the region stays where it is
  /// in the world while the object moves. Outline shells are not cut. Not saved with the object.
  void SetClipPlanes(const std::vector<Plane>& planes);
  void ClearClip() {
    clipCount_ = 0;
    ++clipVersion_;
  }
  int clipPlaneCount() const { return clipCount_; }
  const Plane& clipPlane(int i) const { return clip_[size_t(i)]; }

  /// On (the default), a renderer whose inputs did not change since its last collection hands back
  /// what it emitted then. Off, every collection projects and lights every vertex again: the same
  /// picture, at the old cost (benchmarks and tests compare the two).
  static void set_recording(bool on);
  static bool recording();

  template <class B>
  static void Reflect(B& b) {
    Renderer::Reflect(b);
  }

 protected:
  /// Draws `mesh` placed by `model` with this renderer's materials and clip planes.
  void CollectMesh(RenderContext& ctx, const Mesh& mesh, const Matrix4x4& model);

 private:
  bool CollectOutline(RenderContext& ctx, const Mesh& mesh, const std::vector<int>& tris, const Material& mat,
                      const Projector& pj, const std::vector<Vector3>& proj);
  /// Projects, lights and emits the mesh (what a recording keeps).
  bool Emit(RenderContext& ctx, const Mesh& mesh, const Matrix4x4& model);
  /// What the emitted geometry is made of beside the view (the context's stamp stands for that):
  /// while it is unchanged the last recording is handed back instead of projecting and lighting
  /// every vertex again. Compared field by field, the cheap and likely changes first.
  struct Inputs {
    static constexpr int kMaxMaterials = 6;
    uint64_t view = 0;
    float model[16] = {};
    const void* mesh = nullptr;
    const void* meshData[5] = {};
    size_t meshSizes[6] = {};
    uint32_t meshVersion = 0;
    const void* materials[kMaxMaterials] = {};
    const void* textures[kMaxMaterials] = {};
    uint32_t materialVersions[kMaxMaterials] = {};
    int materialCount = 0;
    int layer = 0, layerOrder = 0, order = 0;
    uint32_t clipVersion = 0;
  };
  /// True when the kept inputs still describe this renderer.
  bool Unchanged(const RenderContext& ctx, const Mesh& mesh, const Matrix4x4& model) const;
  /// Keeps the inputs of the collection just made; false when they cannot be kept (too many
  /// materials): such a renderer never replays.
  bool Keep(const RenderContext& ctx, const Mesh& mesh, const Matrix4x4& model);
  /// This object's mesh filter, looked up again only when mesh filters came or went.
  MeshFilter* Filter();
  Plane clip_[kMaxClipPlanes];
  int clipCount_ = 0;
  uint32_t clipVersion_ = 0;
  Inputs inputs_;
  MeshFilter* filter_ = nullptr;
  uint64_t filterGeneration_ = 0;
  RecordedDraw recorded_;
  bool recordedValid_ = false;
};

/// World bounds of local bounds under a transform matrix.
Bounds TransformBounds(const Matrix4x4& m, const Bounds& local);

}  // namespace eng

ENG_ENUM_NAMES(eng::SpriteDrawMode, {"Simple", 0}, {"Sliced", 1})
