#include "engine/animation/animation.h"
#include "engine/animation/animation_clip.h"
#include "engine/animation/animator.h"
#include "engine/animation/effect_player.h"
#include "engine/render/renderer.h"
#include "engine/scene/reflect.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"

namespace eng {

// Components and data classes of this module that prefabs may name, the ".anim" loader and the
// components whose alpha clips can drive (a group's alpha wins over its own graphic's).
void RegisterAnimationTypes() {
  auto& r = TypeRegistry::Get();
  r.RegisterComponent<Animation>("Animation");
  r.RegisterComponent<Animator>("Animator");
  r.RegisterComponent<EffectPlayer>("EffectPlayer");
  r.RegisterComponent<UIEffectPlayer>("UIEffectPlayer");
  RegisterDataAsset<AnimationClip>("AnimationClip");
  RegisterDataAsset<AnimatorController>("AnimatorController");
  RegisterDataAsset<EffectAnimationSet>("EffectAnimationSet");
  RegisterAnimationClipLoader();
  RegisterAlphaTarget<CanvasGroup>([](CanvasGroup* g, float a) { g->set_alpha(a); });
  RegisterAlphaTarget<Graphic>([](Graphic* g, float a) { g->set_color(g->color().WithAlpha(a)); });
  RegisterAlphaTarget<SpriteRenderer>([](SpriteRenderer* s, float a) { s->color.a = a; });
}

}  // namespace eng
