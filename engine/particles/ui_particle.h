// UIParticle: draws the ParticleSystem on its object inside a canvas, in the canvas' order and
// under its masks, instead of through the system's ParticleSystemRenderer (which it switches off
// while it is enabled).
//
// Particle positions and sizes are taken in the graphic's local space (reference pixels) times
// `scale`; a world-space system is brought into that space first. The quads face the canvas and
// turn by the particle's rotation. The texture is `texture`, else the renderer material's main
// texture, else the soft round default; the graphic's colour tints every particle.
#pragma once

#include <memory>

#include "engine/particles/particle_system.h"
#include "engine/ui/graphic.h"

namespace eng {

class UIParticle : public MaskableGraphic, public ParticleRenderHook {
  ENG_COMPONENT(UIParticle)
 public:
  UIParticle();
  ~UIParticle() override;

  std::shared_ptr<Texture> texture;
  float scale = 1;

  Texture* mainTexture() const override;
  void OnParticlesUpdated() override { SetVerticesDirty(); }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  template <class B>
  static void Reflect(B& b) {
    MaskableGraphic::Reflect(b);
    b.Field("texture", &UIParticle::texture);
    b.Field("scale", &UIParticle::scale);
  }

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;

 private:
  void Detach();
  Ref<ParticleSystem> system_;
  Ref<ParticleSystemRenderer> renderer_;
  bool rendererWasEnabled_ = false;
};

}  // namespace eng
