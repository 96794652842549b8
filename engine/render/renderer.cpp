#include "engine/render/renderer.h"

#include <algorithm>
#include <cstring>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/internal/convex_clip.h"
#include "engine/render/internal/pixel_coverage.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"

namespace eng {

// ---- sorting layers -----------------------------------------------------------------------------

namespace {
struct LayerDef {
  std::string name;
  int order;
};
std::vector<LayerDef>& LayerDefs() {
  static std::vector<LayerDef> v{{"Default", 0}};
  return v;
}
std::vector<Renderer*>& RendererList() {
  static std::vector<Renderer*> v;
  return v;
}
}  // namespace

int SortingLayers::Define(const std::string& name, int order) {
  auto& v = LayerDefs();
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i].name == name) {
      v[i].order = order;
      return int(i);
    }
  v.push_back({name, order});
  return int(v.size() - 1);
}

int SortingLayers::IdOf(const std::string& name) {
  auto& v = LayerDefs();
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i].name == name) return int(i);
  return 0;
}

const std::string& SortingLayers::NameOf(int id) {
  auto& v = LayerDefs();
  return (id >= 0 && id < int(v.size())) ? v[size_t(id)].name : v[0].name;
}

int SortingLayers::OrderOf(int id) {
  auto& v = LayerDefs();
  return (id >= 0 && id < int(v.size())) ? v[size_t(id)].order : 0;
}

// ---- render context -----------------------------------------------------------------------------

Projector RenderContext::MakeProjector(const Matrix4x4& model) const {
  Projector p;
  p.mvp = viewProjection * model;
  Matrix4x4 mv = view * model;
  for (int c = 0; c < 4; ++c) {
    p.viewX[c] = mv.at(0, c);
    p.viewY[c] = mv.at(1, c);
    p.viewZ[c] = mv.at(2, c);
  }
  p.orthographic = orthographic;
  p.px = viewportPixels.x;
  p.py = viewportPixels.y;
  p.pw = viewportPixels.width;
  p.ph = viewportPixels.height;
  return p;
}

namespace {
// Ticks and stamps are drawn from one sequence, so no two contexts (or frames) share one.
uint64_t gContextTicks = 0;
}  // namespace

void RenderContext::Begin(Camera* cam, DrawList* list) {
  camera = cam;
  list_ = list;
  items_.clear();
  indices_.clear();
  runs_.clear();
  nextSeq_ = 0;
  // The view is compared once here rather than by every renderer.
  // Zeroed whole, padding too: the state is compared byte for byte.
  ViewState vs;
  std::memset(static_cast<void*>(&vs), 0, sizeof vs);
  std::copy(view.m, view.m + 16, vs.view);
  std::copy(projection.m, projection.m + 16, vs.projection);
  const float vp[4] = {viewportPixels.x, viewportPixels.y, viewportPixels.width, viewportPixels.height};
  std::copy(vp, vp + 4, vs.viewport);
  vs.clips[0] = nearClip;
  vs.clips[1] = farClip;
  const Graphics* g = Graphics::Current();
  const Lighting light = g ? g->lighting : Lighting();
  const float l[12] = {light.direction.x, light.direction.y, light.direction.z, light.color.r,   light.color.g,
                       light.color.b,     light.color.a,     light.intensity,   light.ambient.r, light.ambient.g,
                       light.ambient.b,   light.ambient.a};
  std::copy(l, l + 12, vs.light);
  vs.orthographic = orthographic ? 1 : 0;
  vs.graphics = g;
  vs.defaultVersion = Material::DefaultMesh()->version();
  if (viewStamp_ == 0 || std::memcmp(&vs, &viewState_, sizeof vs) != 0) {
    std::memcpy(static_cast<void*>(&viewState_), &vs, sizeof vs);
    viewStamp_ = ++gContextTicks;
  }
  // The last frame's vertices come back into the list when it starts empty (a camera's does).
  tick_ = ++gContextTicks;
  prevTick_ = 0;
  frameEnd_ = liveVertices_ = 0;
  if (holding_) {
    // The list was not handed back (no End): what it held is not ours to trust.
    holding_ = nullptr;
    keptTick_ = 0;
  } else if (list_ && list_->vertices().empty() && list_->indices().empty()) {
    std::swap(list_->vertices(), keptVertices_);
    holding_ = list_;
    prevTick_ = keptTick_;
    list_->vertices().resize(prevTick_ ? size_t(keptEnd_) : 0);
  }
}

void RenderContext::End() {
  if (!holding_) return;
  std::vector<DrawVertex>& v = holding_->vertices();
  // Placing the replays again from the start costs one copy of them: done when the holes left by
  // recordings that came no more grow, or when the next frame might not fit in the buffer.
  const size_t after = v.size() - size_t(frameEnd_), need = size_t(frameEnd_) + 2 * after;
  const bool compact = frameEnd_ - liveVertices_ > liveVertices_ / 4 || need > v.capacity();
  // Room for the next frames' moving geometry beside the kept vertices, made once.
  if (need > v.capacity()) v.reserve(need + need / 2);
  keptTick_ = compact ? 0 : tick_;
  keptEnd_ = compact ? 0 : frameEnd_;
  std::swap(v, keptVertices_);
  holding_ = nullptr;
}

RenderContext::Mark RenderContext::Here() const {
  return {int(items_.size()), int(indices_.size()), list_ ? int(list_->vertices().size()) : 0};
}

void RenderContext::Record(const Mark& from, RecordedDraw& into) const {
  static uint64_t stamps = 0;
  into.stamp = ++stamps;
  const std::vector<DrawVertex>& verts = list_->vertices();
  into.vertices.assign(verts.begin() + from.vertices, verts.end());
  into.indices.resize(indices_.size() - size_t(from.indices));
  for (size_t i = 0; i < into.indices.size(); ++i) into.indices[i] = indices_[size_t(from.indices) + i] - from.vertices;
  into.items.assign(items_.begin() + from.items, items_.end());
  for (Item& it : into.items) it.first -= from.indices;
  into.any = !into.items.empty();
  into.placedTick = 0;
}

void RenderContext::Replay(const RecordedDraw& rec) {
  if (rec.items.empty()) return;
  // The items and their indices are read from the recording; the vertices are copied unless the
  // last frame left them in the list.
  const int n = int(rec.vertices.size());
  int base = 0;
  if (n > 0) {
    base = prevTick_ != 0 && rec.placedTick == prevTick_ ? rec.placedBase : list_->AppendVertices(rec.vertices.data(), n);
    if (holding_) {
      rec.placedTick = tick_;
      rec.placedBase = base;
      frameEnd_ = std::max(frameEnd_, base + n);
      liveVertices_ += n;
    }
  }
  runs_.push_back({&rec, rec.stamp, nextSeq_, base, int(rec.items.size())});
  nextSeq_ += int(rec.items.size());
}

DrawVertex* RenderContext::AllocVertices(int n, int& base) { return list_->AllocVertices(n, base); }

void RenderContext::AddItem(const SortKey& k, float depth, Texture* texture, BlendMode blend, const int* idx, int count) {
  if (count <= 0) return;
  int band = k.queue < RenderQueue::Geometry ? k.queue : (k.queue <= RenderQueue::Transparent ? RenderQueue::Geometry : k.queue);
  uint64_t key = (uint64_t(uint16_t(std::clamp(band, 0, 65535))) << 48) |
                 (uint64_t(uint16_t(std::clamp(SortingLayers::OrderOf(k.sortingLayer) + 32768, 0, 65535))) << 32) |
                 (uint64_t(uint16_t(std::clamp(k.sortingOrder + 32768, 0, 65535))) << 16);
  Item it;
  it.key = key;
  it.depth = depth;
  it.seq = nextSeq_++;
  it.objectId = k.objectId;
  it.texture = texture;
  it.blend = blend;
  it.first = int(indices_.size());
  it.count = count;
  items_.push_back(it);
  indices_.insert(indices_.end(), idx, idx + count);
}

void RenderContext::AddQuad(const SortKey& key, float depth, Texture* texture, BlendMode blend, const DrawVertex v[4]) {
  int base;
  DrawVertex* d = AllocVertices(4, base);
  d[0] = v[0];
  d[1] = v[1];
  d[2] = v[2];
  d[3] = v[3];
  const int idx[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
  AddItem(key, depth, texture, blend, idx, 6);
}

bool RenderContext::Less(const Item& a, int seqA, const Item& b, int seqB) {
  if (a.key != b.key) return a.key < b.key;
  if (a.depth != b.depth) return a.depth > b.depth;
  if (a.objectId != b.objectId) return a.objectId < b.objectId;
  return seqA < seqB;
}

const RenderContext::Item& RenderContext::Kept(const std::pair<int, int>& k) const {
  return kept_[size_t(k.first)].owner->items[size_t(k.second)];
}

int RenderContext::KeptSeq(const std::pair<int, int>& k) const {
  return runs_[size_t(kept_[size_t(k.first)].now)].seq + k.second;
}

bool RenderContext::LooseSolid(const Item& it) const {
  const std::vector<DrawVertex>& verts = list_->vertices();
  for (int i = it.first; i < it.first + it.count; ++i)
    if (verts[size_t(indices_[size_t(i)])].color.a != 255) return false;
  return true;
}

void RenderContext::BuildKept() {
  const std::vector<DrawVertex>& verts = list_->vertices();
  keptIndices_.clear();
  keptOffsets_.clear();
  keptKeys_.clear();
  spans_.clear();
  for (KeptRun& kr : kept_) kr.base = runs_[size_t(kr.now)].vertexBase;
  for (int pos = 0; pos < int(stableOrder_.size()); ++pos) {
    const std::pair<int, int>& k = stableOrder_[size_t(pos)];
    const KeptRun& kr = kept_[size_t(k.first)];
    const Item& it = Kept(k);
    const int* src = kr.owner->indices.data() + it.first;
    keptOffsets_.push_back(int(keptIndices_.size()));
    keptKeys_.push_back({it.key, it.depth, it.objectId});
    bool solid = true;
    for (int i = 0; i < it.count; ++i) {
      const int v = kr.base + src[i];
      keptIndices_.push_back(v);
      solid = solid && verts[size_t(v)].color.a == 255;
    }
    if (!spans_.empty() && spans_.back().texture == it.texture && spans_.back().blend == it.blend &&
        spans_.back().solid == solid)
      spans_.back().end = pos + 1;
    else
      spans_.push_back({pos, pos + 1, it.texture, it.blend, solid});
  }
  keptOffsets_.push_back(int(keptIndices_.size()));
}

void RenderContext::SortKept() {
  ++stableSorts_;
  kept_.clear();
  stableOrder_.clear();
  for (size_t r = 0; r < runs_.size(); ++r) {
    kept_.push_back({runs_[r].owner, runs_[r].stamp, int(r), 0});
    for (int i = 0; i < runs_[r].count; ++i) stableOrder_.push_back({int(r), i});
  }
  std::sort(stableOrder_.begin(), stableOrder_.end(), [this](const std::pair<int, int>& a, const std::pair<int, int>& b) {
    return Less(Kept(a), KeptSeq(a), Kept(b), KeptSeq(b));
  });
  BuildKept();
}

void RenderContext::Finish() {
  // The order is the sort by (band and layer, depth far to near, object, emission). Replayed
  // recordings keep their items and the order among them from frame to frame, so the merged order
  // of the kept ones still holds in a later frame while they come in the same order among
  // themselves (what tells two of their items apart is unchanged, emission order included); only
  // the items emitted afresh are sorted and merged into it. A kept recording missing from a frame
  // (its renderer moved or went) is taken out of the order, which stays sorted; a recording that
  // is not in it (a block that paused between two moves) is merged in like the fresh items. The
  // kept order's indices are kept too: a frame copies them in stretches between the merged items.
  //
  // Which kept recordings came again, in the same order: a walk along both lists.
  size_t j = 0;
  int missing = 0, extraItems = 0, keptItems = 0;
  extras_.clear();
  for (KeptRun& kr : kept_) kr.now = -1;
  for (size_t r = 0; r < runs_.size(); ++r) {
    size_t f = j;
    while (f < kept_.size() && (kept_[f].owner != runs_[r].owner || kept_[f].stamp != runs_[r].stamp)) ++f;
    if (f == kept_.size()) {
      extras_.push_back(int(r));
      extraItems += runs_[r].count;
      continue;
    }
    kept_[f].now = int(r);
    keptItems += runs_[r].count;
    j = f + 1;
  }
  for (const KeptRun& kr : kept_) missing += kr.now < 0;
  if (extraItems > keptItems) {
    // More would be merged every frame than is kept (or nothing is kept yet): sorted anew.
    SortKept();
    extras_.clear();
  } else if (missing > 0) {
    // Take the missing recordings out; what is left keeps its order.
    std::vector<int>& renumber = baseShift_;
    renumber.assign(kept_.size(), -1);
    size_t w = 0;
    for (size_t r = 0; r < kept_.size(); ++r)
      if (kept_[r].now >= 0) {
        renumber[r] = int(w);
        kept_[w++] = kept_[r];
      }
    kept_.resize(w);
    // Filtered in place, with the indices (shifted to this frame's bases), keys and spans: a kept
    // item's solidity is its recording's, so a span's flags hold for what is left of it.
    size_t o = 0, at = 0, s = 0, sw = 0;
    Span cur = spans_.empty() ? Span{} : spans_[0];
    for (size_t pos = 0; pos < stableOrder_.size(); ++pos) {
      while (int(pos) >= cur.end) cur = spans_[++s];
      const int nr = renumber[size_t(stableOrder_[pos].first)];
      if (nr < 0) continue;
      const KeptRun& kr = kept_[size_t(nr)];
      const int d = runs_[size_t(kr.now)].vertexBase - kr.base;
      const int b = keptOffsets_[pos], e = keptOffsets_[pos + 1];
      keptOffsets_[o] = int(at);
      for (int i = b; i < e; ++i) keptIndices_[at++] = keptIndices_[size_t(i)] + d;
      keptKeys_[o] = keptKeys_[pos];
      stableOrder_[o] = {nr, stableOrder_[pos].second};
      if (sw > 0 && spans_[sw - 1].texture == cur.texture && spans_[sw - 1].blend == cur.blend &&
          spans_[sw - 1].solid == cur.solid)
        spans_[sw - 1].end = int(o) + 1;
      else
        spans_[sw++] = {int(o), int(o) + 1, cur.texture, cur.blend, cur.solid};
      ++o;
    }
    stableOrder_.resize(o);
    keptKeys_.resize(o);
    keptOffsets_.resize(o + 1);
    keptOffsets_[o] = int(at);
    keptIndices_.resize(at);
    spans_.resize(sw);
    for (KeptRun& kr : kept_) kr.base = runs_[size_t(kr.now)].vertexBase;
  } else {
    // The same recordings, but those after a changed fresh emission start elsewhere in the list.
    bool moved = false;
    baseShift_.resize(kept_.size());
    for (size_t r = 0; r < kept_.size(); ++r) {
      const int base = runs_[size_t(kept_[r].now)].vertexBase;
      baseShift_[r] = base - kept_[r].base;
      moved = moved || baseShift_[r] != 0;
      kept_[r].base = base;
    }
    if (moved)
      for (size_t pos = 0; pos < stableOrder_.size(); ++pos)
        if (const int d = baseShift_[size_t(stableOrder_[pos].first)])
          for (int i = keptOffsets_[pos]; i < keptOffsets_[pos + 1]; ++i) keptIndices_[size_t(i)] += d;
  }
  // Recordings outside the kept order are merged in as if emitted afresh.
  for (int r : extras_) {
    const Run& run = runs_[size_t(r)];
    for (int k = 0; k < run.count; ++k) {
      Item it = run.owner->items[size_t(k)];
      const int first = int(indices_.size());
      for (int i = it.first; i < it.first + it.count; ++i) indices_.push_back(run.vertexBase + run.owner->indices[size_t(i)]);
      it.first = first;
      it.seq = run.seq + k;
      items_.push_back(it);
    }
  }
  loose_.clear();
  for (int i = 0; i < int(items_.size()); ++i) loose_.push_back(i);
  std::sort(loose_.begin(), loose_.end(),
            [this](int a, int b) { return Less(items_[size_t(a)], items_[size_t(a)].seq, items_[size_t(b)], items_[size_t(b)].seq); });
  // Each loose item goes in after the kept items that sort before it: a binary search in the kept
  // order (a few items move among thousands that stand still).
  insertAt_.clear();
  int from = 0;
  // The search reads the kept order's keys laid out in a row, emission order only on a tie, and
  // gallops from where the last item went in: one object's moving faces lie close together there.
  const KeptKey* keys = keptKeys_.data();
  const size_t nk = keptKeys_.size();
  for (int li : loose_) {
    const Item& l = items_[size_t(li)];
    auto before = [&](const KeptKey& k) {
      if (k.key != l.key) return k.key < l.key;
      if (k.depth != l.depth) return k.depth > l.depth;
      if (k.objectId != l.objectId) return k.objectId < l.objectId;
      return KeptSeq(stableOrder_[size_t(&k - keys)]) < l.seq;
    };
    size_t lo = size_t(from), hi = lo, step = 1;
    while (hi < nk && before(keys[hi])) {
      lo = hi + 1;
      hi = lo + step;
      step *= 2;
    }
    from = int(std::partition_point(keys + lo, keys + std::min(hi, nk), before) - keys);
    insertAt_.push_back(from);
  }
  // The draw order as pieces: stretches of kept spans, cut where a loose item goes in.
  pieces_.clear();
  size_t next = 0;  // next loose item
  auto looseUpTo = [&](int pos) {
    for (; next < loose_.size() && insertAt_[next] <= pos; ++next) {
      const Item& it = items_[size_t(loose_[next])];
      pieces_.push_back({it.texture, it.blend, LooseSolid(it), indices_.data() + it.first, it.count});
    }
  };
  for (const Span& sp : spans_) {
    for (int pos = sp.begin; pos < sp.end;) {
      looseUpTo(pos);
      int end = sp.end;
      if (next < loose_.size() && insertAt_[next] < end) end = insertAt_[next];
      pieces_.push_back({sp.texture, sp.blend, sp.solid, keptIndices_.data() + keptOffsets_[size_t(pos)],
                         keptOffsets_[size_t(end)] - keptOffsets_[size_t(pos)]});
      pos = end;
    }
  }
  looseUpTo(int(stableOrder_.size()));
  // An untextured triangle whose vertices are all fully opaque looks the same blended or not, so
  // a run of those mixed with see-through untextured ones draws as one blended call instead of
  // switching blend modes at every see-through part.
  auto plain = [](const Piece& p) {
    return !p.texture && (p.blend == BlendMode::Opaque || p.blend == BlendMode::Alpha);
  };
  const size_t n = pieces_.size();
  for (size_t i = 0; i < n;) {
    const Piece& head = pieces_[i];
    if (!plain(head)) {
      list_->AddIndices(head.texture, head.blend, head.indices, head.count);
      ++i;
      continue;
    }
    size_t end = i;
    bool blended = false;
    for (; end < n && plain(pieces_[end]); ++end) blended = blended || pieces_[end].blend == BlendMode::Alpha;
    for (; i < end; ++i) {
      const Piece& p = pieces_[i];
      const BlendMode bm = blended && p.blend == BlendMode::Opaque && p.solid ? BlendMode::Alpha : p.blend;
      list_->AddIndices(nullptr, bm, p.indices, p.count);
    }
  }
  items_.clear();
  indices_.clear();
  runs_.clear();
}

// ---- renderer -----------------------------------------------------------------------------------

Renderer::~Renderer() {
  if (registered_) std::erase(RendererList(), this);
}

const std::vector<Renderer*>& Renderer::all() { return RendererList(); }

void Renderer::OnEnable() {
  if (!registered_) {
    RendererList().push_back(this);
    registered_ = true;
  }
}

void Renderer::OnDisable() {
  if (registered_) {
    std::erase(RendererList(), this);
    registered_ = false;
  }
}

void Renderer::set_sortingLayerName(const std::string& n) {
  sortingLayerName_ = n;
  sortingLayerID_ = SortingLayers::IdOf(n);
}

void Renderer::set_sortingLayerID(int id) {
  sortingLayerID_ = id;
  sortingLayerName_ = SortingLayers::NameOf(id);
}

std::shared_ptr<Material> Renderer::sharedMaterial() const {
  return sharedMaterials.empty() ? nullptr : sharedMaterials.front();
}

void Renderer::set_sharedMaterial(std::shared_ptr<Material> m) {
  if (sharedMaterials.empty()) sharedMaterials.push_back(std::move(m));
  else sharedMaterials.front() = std::move(m);
  ownMaterial_.reset();
}

Material* Renderer::material() {
  auto shared = sharedMaterial();
  if (ownMaterial_ && shared == ownMaterial_) return ownMaterial_.get();
  ownMaterial_ = shared ? shared->Clone() : Material::Create(ShaderKind::Default, "Default (Instance)");
  if (shared) ownMaterial_->set_name(shared->name() + " (Instance)");
  if (sharedMaterials.empty()) sharedMaterials.push_back(ownMaterial_);
  else sharedMaterials.front() = ownMaterial_;
  return ownMaterial_.get();
}

void Renderer::AddMaterial(std::shared_ptr<Material> m) {
  if (m) sharedMaterials.push_back(std::move(m));
}

bool Renderer::RemoveMaterial(const Material* m) {
  for (auto it = sharedMaterials.begin(); it != sharedMaterials.end(); ++it)
    if (it->get() == m) {
      sharedMaterials.erase(it);
      return true;
    }
  return false;
}

bool Renderer::isVisible() const { return visibleFrame_ >= Time::frameCount() - 1; }

void Renderer::MarkVisible() { visibleFrame_ = Time::frameCount(); }

RenderContext::SortKey Renderer::KeyFor(const Material* m) const {
  RenderContext::SortKey k;
  k.queue = m ? m->renderQueue() : RenderQueue::Transparent;
  k.sortingLayer = sortingLayerID_;
  k.sortingOrder = sortingOrder;
  k.objectId = gameObject() ? gameObject()->GetInstanceID() : GetInstanceID();
  return k;
}

Bounds TransformBounds(const Matrix4x4& m, const Bounds& b) {
  Vector3 lo = b.min(), hi = b.max();
  Bounds out;
  bool first = true;
  for (int i = 0; i < 8; ++i) {
    Vector3 p{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
    Vector3 w = m.MultiplyPoint3x4(p);
    if (first) {
      out = {w, {}};
      first = false;
    } else {
      out.Encapsulate(w);
    }
  }
  return out;
}

// ---- sprite renderer ----------------------------------------------------------------------------

Bounds SpriteRenderer::bounds() const {
  if (!sprite) return {transform()->position(), {}};
  Bounds local = sprite->bounds();
  if (drawMode == SpriteDrawMode::Sliced) {
    Vector2 c{(0.5f - sprite->pivot.x) * size.x, (0.5f - sprite->pivot.y) * size.y};
    local = {{c.x, c.y, 0}, {size.x * 0.5f, size.y * 0.5f, 0}};
  }
  return TransformBounds(transform()->localToWorldMatrix(), local);
}

void SpriteRenderer::Collect(RenderContext& ctx) {
  if (!sprite || !sprite->texture) return;
  const Material* mat = sharedMaterials.empty() || !sharedMaterials[0] ? Material::DefaultSprite().get()
                                                                       : sharedMaterials[0].get();
  Texture* tex = mat->Resolve(sprite->texture.get());
  Color32 col(color * mat->tint());
  if (col.a == 0) return;
  const Matrix4x4& model = transform()->localToWorldMatrix();
  Projector pj = ctx.MakeProjector(model);
  float depth = pj.Depth({0, 0, 0});
  if (depth < ctx.nearClip || depth > ctx.farClip) return;
  MarkVisible();
  RenderContext::SortKey key = KeyFor(mat);
  const Sprite& s = *sprite;
  const float ppu = s.pixelsPerUnit;
  const float sx = flipX ? -1.0f : 1.0f, sy = flipY ? -1.0f : 1.0f;

  if (drawMode == SpriteDrawMode::Simple) {
    float w = s.rect.width / ppu, h = s.rect.height / ppu;
    float x0 = -s.pivot.x * w, y0 = -s.pivot.y * h;
    auto corner = [&](float lx, float ly, float px, float py) {
      Vector3 p = pj.Apply({lx * sx, ly * sy, 0});
      return DrawVertex{{p.x, p.y}, col, s.UV(px, py)};
    };
    DrawVertex v[4] = {corner(x0, y0 + h, 0, s.rect.height), corner(x0 + w, y0 + h, s.rect.width, s.rect.height),
                       corner(x0 + w, y0, s.rect.width, 0), corner(x0, y0, 0, 0)};
    ctx.AddQuad(key, depth, tex, mat->blend(), v);
    return;
  }

  // Sliced: a 4x4 grid of vertices; corners keep their pixel size, edges and centre stretch.
  float W = std::max(size.x, 0.0f), H = std::max(size.y, 0.0f);
  float bl = s.border.x / ppu, bb = s.border.y / ppu, br = s.border.z / ppu, bt = s.border.w / ppu;
  float kx = (bl + br) > W && (bl + br) > 0 ? W / (bl + br) : 1.0f;
  float ky = (bb + bt) > H && (bb + bt) > 0 ? H / (bb + bt) : 1.0f;
  float x0 = -s.pivot.x * W, y0 = -s.pivot.y * H;
  const float xs[4] = {x0, x0 + bl * kx, x0 + W - br * kx, x0 + W};
  const float ys[4] = {y0, y0 + bb * ky, y0 + H - bt * ky, y0 + H};
  const float us[4] = {0, s.border.x, s.rect.width - s.border.z, s.rect.width};
  const float vs[4] = {0, s.border.y, s.rect.height - s.border.w, s.rect.height};
  int base;
  DrawVertex* v = ctx.AllocVertices(16, base);
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) {
      Vector3 p = pj.Apply({xs[i] * sx, ys[j] * sy, 0});
      v[j * 4 + i] = {{p.x, p.y}, col, s.UV(us[i], vs[j])};
    }
  int idx[54];
  int n = 0;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      int a = base + (j + 1) * 4 + i, b = a + 1, c = base + j * 4 + i + 1, d = base + j * 4 + i;
      idx[n++] = a;
      idx[n++] = b;
      idx[n++] = c;
      idx[n++] = a;
      idx[n++] = c;
      idx[n++] = d;
    }
  ctx.AddItem(key, depth, tex, mat->blend(), idx, n);
}

// ---- mesh filter / renderer ---------------------------------------------------------------------

namespace {
uint64_t gMeshFilterGeneration = 1;
}  // namespace

MeshFilter::MeshFilter() { ++gMeshFilterGeneration; }
MeshFilter::~MeshFilter() { ++gMeshFilterGeneration; }
uint64_t MeshFilter::generation() { return gMeshFilterGeneration; }

Mesh* MeshFilter::mesh() {
  if (!sharedMesh) {
    sharedMesh = std::make_shared<Mesh>();
    ownCopy_ = true;
  } else if (!ownCopy_) {
    sharedMesh = sharedMesh->Clone();
    ownCopy_ = true;
  }
  return sharedMesh.get();
}

Bounds MeshRenderer::bounds() const {
  auto* mf = GetComponent<MeshFilter>();
  if (!mf || !mf->sharedMesh) return {transform()->position(), {}};
  return TransformBounds(transform()->localToWorldMatrix(), mf->sharedMesh->bounds());
}

namespace {
// A unit vector packed into two numbers (octahedral), as outline components store smoothed normals.
Vector3 UnpackOctahedral(Vector2 p) {
  Vector3 n{p.x, p.y, 1 - std::fabs(p.x) - std::fabs(p.y)};
  if (n.z < 0) {
    const float x = n.x, y = n.y;
    n.x = (1 - std::fabs(y)) * (x >= 0 ? 1.0f : -1.0f);
    n.y = (1 - std::fabs(x)) * (y >= 0 ? 1.0f : -1.0f);
  }
  return n.normalized();
}
}  // namespace

bool MeshRenderer::CollectOutline(RenderContext& ctx, const Mesh& mesh, const std::vector<int>& tris, const Material& mat,
                                  const Projector& pj, const std::vector<Vector3>& proj) {
  // The mesh pushed out by `_OutlineWidth` pixels along its (smoothed) normals, in one flat colour,
  // sorted behind the object so that only the rim around it shows. No width: nothing (a mask).
  const float width = mat.GetFloat("_OutlineWidth", 0);
  if (width <= 0) return false;
  const int nv = mesh.vertexCount();
  const bool packed = int(mesh.uv[3].size()) == nv;
  if (!packed && int(mesh.normals.size()) != nv) return false;
  std::vector<Vector3>& out = ctx.outlineScratch;
  out.resize(static_cast<size_t>(nv));
  for (int i = 0; i < nv; ++i) {
    const Vector3 n = packed ? UnpackOctahedral(mesh.uv[3][size_t(i)]) : mesh.normals[size_t(i)];
    const Vector3 q = pj.Apply(mesh.vertices[size_t(i)] + n * 0.05f);
    const Vector3& p = proj[size_t(i)];
    Vector2 d{q.x - p.x, q.y - p.y};
    const float len = d.magnitude();
    out[size_t(i)] = len > 1e-4f ? Vector3{p.x + d.x / len * width, p.y + d.y / len * width, p.z} : p;
  }
  const Color32 col(mat.GetColor("_OutlineColor", Color::white()));
  RenderContext::SortKey key = KeyFor(&mat);
  const BlendMode bm = col.a == 255 ? BlendMode::Opaque : BlendMode::Alpha;
  // Far enough behind that every face of the object itself draws over the shell.
  const float bias = 3.0f;
  bool any = false;
  for (size_t t = 0; t + 2 < tris.size(); t += 3) {
    const Vector3 &a = out[size_t(tris[t])], &b = out[size_t(tris[t + 1])], &c = out[size_t(tris[t + 2])];
    if (a.z < ctx.nearClip || b.z < ctx.nearClip || c.z < ctx.nearClip) continue;
    if ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) == 0) continue;
    int base;
    DrawVertex* v = ctx.AllocVertices(3, base);
    v[0] = {{a.x, a.y}, col, {}};
    v[1] = {{b.x, b.y}, col, {}};
    v[2] = {{c.x, c.y}, col, {}};
    const int idx[3] = {base, base + 1, base + 2};
    ctx.AddItem(key, (a.z + b.z + c.z) * (1.0f / 3.0f) + bias, nullptr, bm, idx, 3);
    any = true;
  }
  return any;
}

void MeshRenderer::SetClipPlanes(const std::vector<Plane>& planes) {
  if (int(planes.size()) > kMaxClipPlanes)
    Log::Warning("MeshRenderer: " + std::to_string(planes.size()) + " clip planes given, the first " +
                 std::to_string(kMaxClipPlanes) + " are kept");
  clipCount_ = std::min(int(planes.size()), kMaxClipPlanes);
  for (int i = 0; i < clipCount_; ++i) clip_[size_t(i)] = planes[size_t(i)];
  ++clipVersion_;
}

namespace {
// A corner of a triangle being cut: where it is in the mesh's space and what it draws with.
struct ClipCorner {
  Vector3 p;
  Color c;
  Vector2 uv;
};

ClipCorner LerpCorner(const ClipCorner& a, const ClipCorner& b, float t) {
  return {Vector3::LerpUnclamped(a.p, b.p, t), a.c + (b.c - a.c) * t, Vector2::LerpUnclamped(a.uv, b.uv, t)};
}

// A triangle grows by at most one corner per plane.
constexpr int kMaxClipCorners = 3 + MeshRenderer::kMaxClipPlanes;

// How one triangle of a mesh draws: its material's tint, the light on its face, and the options
// that change its corners' colours and uvs.
struct FaceLook {
  Color tint, lit;
  bool grey, hasColors, hasUV;
};

// Emits the part of the triangle `ids` of `mesh` inside the clip planes (given in the mesh's space,
// ln . p + ld >= 0) as a fan of pieces that keep the whole triangle's sort depth; false when nothing
// is left. Kept out of line, so the loop over the triangles that need no cut stays as it was.
[[gnu::noinline]] bool EmitCutTriangle(RenderContext& ctx, const Projector& pj, const Mesh& mesh, const int (&ids)[3],
                                       const FaceLook& look, const Vector3* ln, const float* ld, int planes,
                                       const RenderContext::SortKey& key, float depth, Texture* tex, BlendMode blend) {
  ClipCorner poly[kMaxClipCorners], spare[kMaxClipCorners];
  for (int k = 0; k < 3; ++k) {
    const size_t id = size_t(ids[k]);
    const Color vc = look.hasColors ? Color(mesh.colors[id]) : Color::white();
    Color out{vc.r * look.tint.r * look.lit.r, vc.g * look.tint.g * look.lit.g, vc.b * look.tint.b * look.lit.b,
              vc.a * look.tint.a};
    if (look.grey) {
      const float l = out.grayscale();
      out = {l, l, l, out.a};
    }
    const Vector2 uv = look.hasUV ? Vector2{mesh.uv[0][id].x, 1.0f - mesh.uv[0][id].y} : Vector2{};
    poly[k] = {mesh.vertices[id], out, uv};
  }
  int n = 3;
  for (int k = 0; k < planes && n >= 3; ++k) {
    n = ClipConvex(poly, n, spare, [&](const ClipCorner& q) { return Vector3::Dot(ln[k], q.p) + ld[k]; }, LerpCorner);
    std::copy(spare, spare + n, poly);
  }
  if (n < 3) return false;
  int base;
  DrawVertex* v = ctx.AllocVertices(n, base);
  bool solid = true;
  for (int j = 0; j < n; ++j) {
    const Vector3 s = pj.Apply(poly[j].p);
    v[j] = {{s.x, s.y}, Color32(poly[j].c), poly[j].uv};
    solid = solid && v[j].color.a == 255;
  }
  int idx[3 * (kMaxClipCorners - 2)];
  int count = 0;
  for (int j = 1; j + 1 < n; ++j) {
    idx[count++] = base;
    idx[count++] = base + j;
    idx[count++] = base + j + 1;
  }
  ctx.AddItem(key, depth, tex, blend == BlendMode::Alpha && !tex && solid ? BlendMode::Opaque : blend, idx, count);
  return true;
}
}  // namespace

namespace {
bool gRecording = true;
// Twice the screen area (pixels) under which a triangle is tested for covering a pixel centre.
constexpr float kSpeckArea = 24.0f;
}  // namespace

void MeshRenderer::set_recording(bool on) { gRecording = on; }
bool MeshRenderer::recording() { return gRecording; }

bool MeshRenderer::Unchanged(const RenderContext& ctx, const Mesh& mesh, const Matrix4x4& model) const {
  const Inputs& in = inputs_;
  if (in.view != ctx.viewStamp() || std::memcmp(in.model, model.m, sizeof in.model) != 0) return false;
  if (in.mesh != &mesh || in.meshVersion != mesh.version()) return false;
  const void* data[5] = {mesh.vertices.data(), mesh.normals.data(), mesh.colors.data(), mesh.uv[0].data(),
                         mesh.uv[3].data()};
  const size_t sizes[6] = {mesh.vertices.size(), mesh.normals.size(), mesh.colors.size(),
                           mesh.uv[0].size(),    mesh.uv[3].size(),     size_t(mesh.subMeshCount())};
  if (!std::equal(data, data + 5, in.meshData) || !std::equal(sizes, sizes + 6, in.meshSizes)) return false;
  if (in.materialCount != int(sharedMaterials.size())) return false;
  for (int i = 0; i < in.materialCount; ++i) {
    const Material* m = sharedMaterials[size_t(i)].get();
    if (in.materials[i] != m || in.materialVersions[i] != (m ? m->version() : 0) ||
        in.textures[i] != (m ? m->Resolve(m->mainTexture()) : nullptr))
      return false;
  }
  return in.layer == sortingLayerID_ && in.layerOrder == SortingLayers::OrderOf(sortingLayerID_) &&
         in.order == sortingOrder && in.clipVersion == clipVersion_;
}

bool MeshRenderer::Keep(const RenderContext& ctx, const Mesh& mesh, const Matrix4x4& model) {
  if (int(sharedMaterials.size()) > Inputs::kMaxMaterials) return false;
  Inputs& in = inputs_;
  in = Inputs();
  in.view = ctx.viewStamp();
  std::copy(model.m, model.m + 16, in.model);
  in.mesh = &mesh;
  const void* data[5] = {mesh.vertices.data(), mesh.normals.data(), mesh.colors.data(), mesh.uv[0].data(),
                         mesh.uv[3].data()};
  const size_t sizes[6] = {mesh.vertices.size(), mesh.normals.size(), mesh.colors.size(),
                           mesh.uv[0].size(),    mesh.uv[3].size(),     size_t(mesh.subMeshCount())};
  std::copy(data, data + 5, in.meshData);
  std::copy(sizes, sizes + 6, in.meshSizes);
  in.meshVersion = mesh.version();
  in.materialCount = int(sharedMaterials.size());
  for (int i = 0; i < in.materialCount; ++i) {
    const Material* m = sharedMaterials[size_t(i)].get();
    in.materials[i] = m;
    in.materialVersions[i] = m ? m->version() : 0;
    in.textures[i] = m ? m->Resolve(m->mainTexture()) : nullptr;
  }
  in.layer = sortingLayerID_;
  in.layerOrder = SortingLayers::OrderOf(sortingLayerID_);
  in.order = sortingOrder;
  in.clipVersion = clipVersion_;
  return true;
}

MeshFilter* MeshRenderer::Filter() {
  if (filterGeneration_ != MeshFilter::generation() || (filter_ && filter_->IsDestroying())) {
    filter_ = GetComponent<MeshFilter>();
    filterGeneration_ = MeshFilter::generation();
  }
  return filter_;
}

void MeshRenderer::Collect(RenderContext& ctx) {
  MeshFilter* mf = Filter();
  if (!mf || !mf->sharedMesh) return;
  const Mesh& mesh = *mf->sharedMesh;
  if (mesh.vertexCount() == 0) return;
  // Static geometry (the board, the blocks at rest) hands back what it emitted last time.
  const Matrix4x4& model = transform()->localToWorldMatrix();
  if (gRecording && recordedValid_ && Unchanged(ctx, mesh, model)) {
    ctx.Replay(recorded_);
    if (recorded_.any) MarkVisible();
    return;
  }
  const RenderContext::Mark mark = ctx.Here();
  const bool any = Emit(ctx, mesh, model);
  recordedValid_ = gRecording && Keep(ctx, mesh, model);
  if (recordedValid_) ctx.Record(mark, recorded_);
  if (any) MarkVisible();
}

void MeshRenderer::CollectMesh(RenderContext& ctx, const Mesh& mesh, const Matrix4x4& model) {
  // A mesh baked for this frame (a skinned one) is emitted fresh, never replayed.
  if (mesh.vertexCount() == 0) return;
  if (Emit(ctx, mesh, model)) MarkVisible();
}

bool MeshRenderer::Emit(RenderContext& ctx, const Mesh& mesh, const Matrix4x4& model) {
  const int nv = mesh.vertexCount();
  Projector pj = ctx.MakeProjector(model);

  // Project every vertex once.
  std::vector<Vector3>& proj = ctx.scratch;
  proj.resize(size_t(nv));
  for (int i = 0; i < nv; ++i) proj[size_t(i)] = pj.Apply(mesh.vertices[size_t(i)]);

  // The clip planes brought into the mesh's own space (n.(M p) + d = (Mt n).p + (n.t + d)), and
  // every vertex's distance to each, once.
  const int planes = clipCount_;
  std::vector<float>& dist = ctx.clipScratch;
  Vector3 ln[kMaxClipPlanes];
  float ld[kMaxClipPlanes] = {};
  if (planes > 0) {
    for (int k = 0; k < planes; ++k) {
      const Vector3 n = clip_[size_t(k)].normal;
      ln[k] = {model.at(0, 0) * n.x + model.at(1, 0) * n.y + model.at(2, 0) * n.z,
               model.at(0, 1) * n.x + model.at(1, 1) * n.y + model.at(2, 1) * n.z,
               model.at(0, 2) * n.x + model.at(1, 2) * n.y + model.at(2, 2) * n.z};
      ld[k] = model.at(0, 3) * n.x + model.at(1, 3) * n.y + model.at(2, 3) * n.z + clip_[size_t(k)].distance;
    }
    dist.resize(size_t(nv) * size_t(planes));
    for (int i = 0; i < nv; ++i)
      for (int k = 0; k < planes; ++k)
        dist[size_t(i) * size_t(planes) + size_t(k)] = Vector3::Dot(ln[k], mesh.vertices[size_t(i)]) + ld[k];
  }

  // Normals go to world space through the inverse transpose (non-uniform scale safe).
  Matrix4x4 inv = model.inverse();
  auto toWorldNormal = [&inv](Vector3 n) {
    return Vector3{inv.at(0, 0) * n.x + inv.at(1, 0) * n.y + inv.at(2, 0) * n.z,
                   inv.at(0, 1) * n.x + inv.at(1, 1) * n.y + inv.at(2, 1) * n.z,
                   inv.at(0, 2) * n.x + inv.at(1, 2) * n.y + inv.at(2, 2) * n.z}
        .normalized();
  };
  const Graphics* g = Graphics::Current();
  Lighting light = g ? g->lighting : Lighting();
  Vector3 toLight = -light.direction.normalized();
  const bool hasNormals = int(mesh.normals.size()) == nv;
  const bool hasColors = int(mesh.colors.size()) == nv;
  const bool hasUV = int(mesh.uv[0].size()) == nv;
  bool any = false;

  // Materials beyond the sub-meshes draw the last sub-mesh again; only outlines use that.
  const int subs = mesh.subMeshCount();
  const int passes = std::max(subs, int(sharedMaterials.size()));
  for (int pass = 0; pass < passes; ++pass) {
    const int sub = std::min(pass, subs - 1);
    if (sub < 0) break;
    const std::vector<int>& tris = mesh.GetTriangles(sub);
    if (tris.empty()) continue;
    const Material* mat = nullptr;
    if (!sharedMaterials.empty()) mat = sharedMaterials[size_t(std::min(pass, int(sharedMaterials.size()) - 1))].get();
    if (!mat) mat = Material::DefaultMesh().get();
    if (pass >= subs && mat->shader() != ShaderKind::Outline) continue;
    if (mat->shader() == ShaderKind::Outline) {
      if (CollectOutline(ctx, mesh, tris, *mat, pj, proj)) any = true;
      continue;
    }
    Color tint = mat->tint();
    if (tint.a <= 0) continue;
    Texture* tex = hasUV ? mat->Resolve(mat->mainTexture()) : nullptr;
    const bool cull = mat->GetInt("_Cull", 2) != 0;
    const bool unlit = mat->shader() == ShaderKind::Unlit || mat->shader() == ShaderKind::Additive;
    const BlendMode blend = mat->blend();
    RenderContext::SortKey key = KeyFor(mat);
    const bool grey = mat->shader() == ShaderKind::Grey;

    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
      int ia = tris[t], ib = tris[t + 1], ic = tris[t + 2];
      const Vector3 &a = proj[size_t(ia)], &b = proj[size_t(ib)], &c = proj[size_t(ic)];
      if (a.z < ctx.nearClip || b.z < ctx.nearClip || c.z < ctx.nearClip) continue;
      if (a.z > ctx.farClip && b.z > ctx.farClip && c.z > ctx.farClip) continue;
      // Front faces are clockwise on a y-up screen, i.e. positive area in top-left pixels.
      float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
      if (cull && area <= 0) continue;
      if (area == 0) continue;
      // A speck or sliver between pixel centres fills nothing: it is drawn (the object is seen) but
      // never handed to the driver, whose work goes by the triangle.
      if (std::fabs(area) < kSpeckArea && !MayCoverPixelCentre({a.x, a.y}, {b.x, b.y}, {c.x, c.y})) {
        any = true;
        continue;
      }

      // Which corners the clip keeps: a triangle wholly outside one plane is dropped, one wholly
      // inside every plane draws as it is, the rest are cut.
      const int ids[3] = {ia, ib, ic};
      bool cut = false;
      if (planes > 0) {
        bool gone = false;
        for (int k = 0; k < planes && !gone; ++k) {
          int inside = 0;
          for (int j = 0; j < 3; ++j) inside += dist[size_t(ids[j]) * size_t(planes) + size_t(k)] >= 0;
          gone = inside == 0;
          cut = cut || inside < 3;
        }
        if (gone) continue;
      }

      float shade = 1.0f;
      Color lit = Color::white();
      if (!unlit) {
        Vector3 n;
        if (hasNormals) n = mesh.normals[size_t(ia)] + mesh.normals[size_t(ib)] + mesh.normals[size_t(ic)];
        else n = Vector3::Cross(mesh.vertices[size_t(ib)] - mesh.vertices[size_t(ia)], mesh.vertices[size_t(ic)] - mesh.vertices[size_t(ia)]);
        n = toWorldNormal(n);
        if (area < 0) n = -n;  // seen from behind (culling off): light the visible side
        shade = std::max(0.0f, Vector3::Dot(n, toLight)) * light.intensity;
        lit = light.ambient + light.color * shade;
      }
      const float depth = (a.z + b.z + c.z) * (1.0f / 3.0f);
      if (cut) {
        if (EmitCutTriangle(ctx, pj, mesh, ids, {tint, lit, grey, hasColors, hasUV}, ln, ld, planes, key, depth, tex, blend))
          any = true;
        continue;
      }
      int base;
      DrawVertex* v = ctx.AllocVertices(3, base);
      const Vector3* ps[3] = {&a, &b, &c};
      for (int k = 0; k < 3; ++k) {
        Color vc = hasColors ? Color(mesh.colors[size_t(ids[k])]) : Color::white();
        Color out{vc.r * tint.r * lit.r, vc.g * tint.g * lit.g, vc.b * tint.b * lit.b, vc.a * tint.a};
        if (grey) {
          float l = out.grayscale();
          out = {l, l, l, out.a};
        }
        Vector2 uv = hasUV ? Vector2{mesh.uv[0][size_t(ids[k])].x, 1.0f - mesh.uv[0][size_t(ids[k])].y} : Vector2{};
        v[k] = {{ps[k]->x, ps[k]->y}, Color32(out), uv};
      }
      const int idx[3] = {base, base + 1, base + 2};
      // Fully opaque, untextured faces skip blending (the rasteriser then never reads the target).
      BlendMode bm = blend;
      if (bm == BlendMode::Alpha && !tex && v[0].color.a == 255 && v[1].color.a == 255 && v[2].color.a == 255)
        bm = BlendMode::Opaque;
      ctx.AddItem(key, depth, tex, bm, idx, 3);
      any = true;
    }
  }
  return any;
}

}  // namespace eng
