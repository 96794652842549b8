/*
 * Draws an object's particles as canvas geometry by hooking into its ParticleSystem and taking
 * over from its ParticleSystemRenderer. Enabling caches both components, registers the hook and
 * turns the renderer off; each hook call marks the vertices dirty, and OnPopulateMesh then
 * rebuilds a quad for each visible particle. Detach gives the hook and the renderer back and is
 * shared by disable, destroy and the destructor.
 */
#include "engine/particles/ui_particle.h"

#include <cmath>

#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/scene/game_object.h"

namespace eng {

UIParticle::UIParticle() { set_raycastTarget(false); }

UIParticle::~UIParticle() { Detach(); }

Texture* UIParticle::mainTexture() const {
  if (texture) return texture.get();
  if (ParticleSystemRenderer* r = renderer_.get())
    if (auto m = r->sharedMaterial(); m && m->mainTexture()) return m->mainTexture();
  return ParticleSystemRenderer::DefaultTexture();
}

void UIParticle::OnEnable() {
  MaskableGraphic::OnEnable();
  system_ = GetComponent<ParticleSystem>();
  renderer_ = GetComponent<ParticleSystemRenderer>();
  if (ParticleSystem* s = system_.get()) s->SetRenderHook(this);
  if (ParticleSystemRenderer* r = renderer_.get()) {
    // Remembered so that Detach turns back on only a renderer that was on before.
    rendererWasEnabled_ = r->enabled();
    r->set_enabled(false);
    if (!material() && r->sharedMaterial()) set_material(r->sharedMaterial());
  }
}

// Clears the references and the flag at the end, so a second run, such as OnDestroy after
// OnDisable, changes nothing. The hook is removed only if it is still this one, since a later
// SetRenderHook may have replaced it.
void UIParticle::Detach() {
  if (ParticleSystem* s = system_.get())
    if (s->renderHook() == this) s->SetRenderHook(nullptr);
  if (ParticleSystemRenderer* r = renderer_.get())
    if (rendererWasEnabled_ && !r->IsDestroying()) r->set_enabled(true);
  system_ = nullptr;
  renderer_ = nullptr;
  rendererWasEnabled_ = false;
}

void UIParticle::OnDisable() {
  Detach();
  MaskableGraphic::OnDisable();
}

void UIParticle::OnDestroy() {
  Detach();
  MaskableGraphic::OnDestroy();
}

void UIParticle::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  ParticleSystem* ps = system_.get();
  if (!ps || ps->particleCount() == 0) return;
  const bool world = ps->main.simulationSpace == ParticleSystemSimulationSpace::World;
  Transform* tr = transform();
  const Color tint = color();
  for (const Particle& p : ps->particles()) {
    Vector3 c = world ? tr->InverseTransformPoint(p.position) : p.position;
    c = c * scale;
    // A world system was sized in world units: bring its size back into local units.
    float half = ps->SizeOf(p) * scale * 0.5f;
    if (world) {
      float s = std::fabs(tr->lossyScale().x);
      if (s > 1e-8f) half /= s;
    }
    if (half <= 0) continue;
    Color32 col(ps->ColorOf(p) * tint);
    if (col.a == 0) continue;
    const float a = p.rotation * Mathf::Deg2Rad, cs = std::cos(a), sn = std::sin(a);
    const Vector3 ax{cs * half, sn * half, 0}, ay{-sn * half, cs * half, 0};
    const Vector4 uv = ps->UVOf(p);  // top-left origin; the vertex stream wants bottom-left
    const int b = vh.currentVertCount();
    // Flips v: the top-left tile (0, 0, 0.5, 0.5) gets v 0.5 at its bottom corners and 1 at its
    // top ones.
    vh.AddVert(c - ax - ay, col, Vector2{uv.x, 1 - uv.w});
    vh.AddVert(c - ax + ay, col, Vector2{uv.x, 1 - uv.y});
    vh.AddVert(c + ax + ay, col, Vector2{uv.z, 1 - uv.y});
    vh.AddVert(c + ax - ay, col, Vector2{uv.z, 1 - uv.w});
    vh.AddTriangle(b, b + 1, b + 2);
    vh.AddTriangle(b + 2, b + 3, b);
  }
}

}  // namespace eng
