/*
 * Turns the live particles of the ParticleSystem on the same object into one draw item of
 * camera-facing or velocity-stretched quads. Collect walks the particle list, asks the system for
 * each particle's current size, colour and UV rectangle, since those can change with age, and
 * projects the corners on the CPU. The whole system shares one material, one texture and one
 * depth, taken at its transform, so it sorts against other items as a unit.
 */
#include <algorithm>
#include <cmath>

#include "engine/particles/particle_system.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/scene/game_object.h"

namespace eng {

Texture* ParticleSystemRenderer::DefaultTexture() {
  // A white disc whose alpha falls off smoothly to the rim, made once on the CPU.
  static std::shared_ptr<Texture> tex = [] {
    constexpr int kSize = 64;
    auto t = Texture::Create(kSize, kSize);
    Bitmap& img = t->mutableImage();
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        float dx = (x + 0.5f) / (kSize * 0.5f) - 1, dy = (y + 0.5f) / (kSize * 0.5f) - 1;
        float r = std::sqrt(dx * dx + dy * dy);
        // Alpha stays full out to radius 0.2 and reaches 0 at the rim: r = 0.6 gives a ramp input
        // of 0.5, so a is 0.5 and the stored byte is 128.
        float a = 1 - Mathf::SmoothStep(0, 1, Mathf::Clamp01((r - 0.2f) / 0.8f));
        uint8_t* p = &img.pixels[size_t(y * kSize + x) * 4];
        p[0] = p[1] = p[2] = 255;
        p[3] = uint8_t(Mathf::Clamp01(a) * 255.0f + 0.5f);
      }
    t->Apply();
    t->set_name("Default-Particle");
    return t;
  }();
  return tex.get();
}

Bounds ParticleSystemRenderer::bounds() const {
  auto* ps = GetComponent<ParticleSystem>();
  return ps ? ps->particleBounds() : Bounds{transform()->position(), {}};
}

void ParticleSystemRenderer::Collect(RenderContext& ctx) {
  auto* ps = GetComponent<ParticleSystem>();
  if (!ps || ps->particleCount() == 0 || ps->renderHook()) return;
  const Material* mat = sharedMaterials.empty() ? nullptr : sharedMaterials[0].get();
  Texture* tex;
  if (mat) {
    tex = mat->mainTexture() ? mat->Resolve(mat->mainTexture()) : nullptr;
  } else {
    mat = Material::DefaultSprite().get();
    tex = mat->Resolve(DefaultTexture());
  }
  const Color tint = mat->tint();
  if (tint.a <= 0) return;

  Transform* tr = transform();
  const bool local = ps->main.simulationSpace == ParticleSystemSimulationSpace::Local;
  const Matrix4x4& model = tr->localToWorldMatrix();
  // World-space particles had the transform's scale multiplied into startSize at birth, so only
  // local ones are scaled here.
  const float scale = local ? std::fabs(tr->lossyScale().x) : 1.0f;
  const Projector pj = ctx.MakeProjector(Matrix4x4::identity());
  const float depth = pj.Depth(tr->position());
  const Vector3 right{ctx.view.at(0, 0), ctx.view.at(0, 1), ctx.view.at(0, 2)};
  const Vector3 up{ctx.view.at(1, 0), ctx.view.at(1, 1), ctx.view.at(1, 2)};
  const Vector3 forward{ctx.view.at(2, 0), ctx.view.at(2, 1), ctx.view.at(2, 2)};

  const std::vector<Particle>& parts = ps->particles();
  const int n = int(parts.size());
  int base;
  // Room is taken for the full particle count before culling; the survivors are packed by q, and
  // leftover vertices are never indexed.
  DrawVertex* v = ctx.AllocVertices(4 * n, base);
  indices_.clear();
  int q = 0;
  // The list runs from oldest to newest and later quads paint over earlier ones, so walking it
  // backwards puts the oldest on top.
  const bool reverse = sortMode == ParticleSystemSortMode::OldestInFront;
  for (int k = 0; k < n; ++k) {
    const Particle& p = parts[size_t(reverse ? n - 1 - k : k)];
    const Vector3 c = local ? model.MultiplyPoint3x4(p.position) : p.position;
    const float z = pj.Depth(c);
    if (z < ctx.nearClip || z > ctx.farClip) continue;
    const float half = ps->SizeOf(p) * scale * 0.5f;
    if (half <= 0) continue;
    Color32 col(ps->ColorOf(p) * tint);
    if (col.a == 0) continue;
    Vector3 ax, ay;  // half extents along the quad's width and height
    bool stretched = false;
    if (renderMode == ParticleSystemRenderMode::Stretch) {
      Vector3 vel = local ? model.MultiplyVector(p.velocity) : p.velocity;
      float sp = vel.magnitude();
      if (sp > 1e-5f) {
        Vector3 d = vel / sp;
        Vector3 side = Vector3::Cross(d, forward);
        float sm = side.magnitude();
        // A velocity pointing straight along the view has no usable side axis; such a particle
        // falls back to the plain billboard below.
        if (sm > 1e-4f) {
          // Size 0.5, lengthScale 2, speed 4 and velocityScale 0.1 give a quad 1.0 + 0.4 = 1.4
          // long and still 0.5 wide.
          float len = half * 2 * lengthScale + sp * velocityScale;
          ax = side / sm * half;
          ay = d * (len * 0.5f);  // the texture's up runs along the velocity
          stretched = true;
        }
      }
    }
    if (!stretched) {
      const float a = p.rotation * Mathf::Deg2Rad, cs = std::cos(a), sn = std::sin(a);
      ax = (right * cs + up * sn) * half;
      ay = (up * cs - right * sn) * half;
    }
    const Vector4 uv = ps->UVOf(p);
    const Vector3 tl = pj.Apply(c - ax + ay), trc = pj.Apply(c + ax + ay), br = pj.Apply(c + ax - ay),
                  bl = pj.Apply(c - ax - ay);
    DrawVertex* o = v + q * 4;
    o[0] = {{tl.x, tl.y}, col, {uv.x, uv.y}};
    o[1] = {{trc.x, trc.y}, col, {uv.z, uv.y}};
    o[2] = {{br.x, br.y}, col, {uv.z, uv.w}};
    o[3] = {{bl.x, bl.y}, col, {uv.x, uv.w}};
    const int b = base + q * 4;
    indices_.insert(indices_.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    ++q;
  }
  if (q == 0) return;
  MarkVisible();
  ctx.AddItem(KeyFor(mat), depth, tex, mat->blend(), indices_.data(), int(indices_.size()));
}

}  // namespace eng
