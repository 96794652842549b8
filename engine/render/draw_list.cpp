#include "engine/render/draw_list.h"

#include <cstddef>

#include "engine/render/fill_stats.h"
#include "engine/render/graphics.h"
#include "engine/render/texture.h"

namespace eng {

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

void DrawList::Clear() {
  vertices_.clear();
  indices_.clear();
  commands_.clear();
  clipped_ = false;
}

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
  c.firstIndex = int(indices_.size());
  commands_.push_back(c);
  return commands_.back();
}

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
  const int idx[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
  AddIndices(texture, blend, idx, 6);
}

void DrawList::AddRect(Texture* texture, BlendMode blend, const Rect& p, Color32 color, const Rect& uv) {
  AddQuad(texture, blend, {{p.x, p.y}, color, {uv.x, uv.y}}, {{p.xMax(), p.y}, color, {uv.xMax(), uv.y}},
          {{p.xMax(), p.yMax()}, color, {uv.xMax(), uv.yMax()}}, {{p.x, p.yMax()}, color, {uv.x, uv.yMax()}});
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
    if (tex) SDL_SetTextureBlendMode(tex, bm);
    else SDL_SetRenderDrawBlendMode(r, bm);
    if (c.clipped) {
      SDL_RenderSetClipRect(r, &c.clip);
      clipSet = true;
    } else if (clipSet) {
      SDL_RenderSetClipRect(r, nullptr);
      clipSet = false;
    }
    SDL_RenderGeometry(r, tex, verts, int(vertices_.size()), indices_.data() + c.firstIndex, c.indexCount);
    if (timed) fill_stats::EndCall(r, int(&c - commands_.data()));
    ++calls;
  }
  if (clipSet) SDL_RenderSetClipRect(r, nullptr);
  if (Graphics* g = Graphics::Current()) g->CountDraws(calls, int(indices_.size() / 3));
  return calls;
}

}  // namespace eng
