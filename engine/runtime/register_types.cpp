#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"

namespace eng {

void RegisterRenderTypes();
void RegisterTextTypes();
void RegisterAssetTypes();
void RegisterPrefabTypes();
void RegisterPhysicsTypes();
void RegisterAudioTypes();
void RegisterVideoTypes();
void RegisterTweenTypes();
void RegisterUITypes();
void RegisterUiEventTypes();
void RegisterAnimationTypes();
void RegisterParticleTypes();
void RegisterUiControlTypes();

// Every engine component and data-asset class that prefabs may name. Registration is explicit so
// nothing can be created from an unknown name. Each module registers its own in register_<module>.cpp.
void RegisterEngineTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  TypeRegistry::Get().RegisterComponent<Transform>("Transform");
  TypeRegistry::Get().RegisterComponent<RectTransform>("RectTransform");
  RegisterRenderTypes();
  RegisterTextTypes();
  RegisterAssetTypes();
  RegisterPrefabTypes();
  RegisterPhysicsTypes();
  RegisterAudioTypes();
  RegisterVideoTypes();
  RegisterTweenTypes();
  RegisterUITypes();
  RegisterUiEventTypes();
  RegisterUiControlTypes();
  RegisterAnimationTypes();
  RegisterParticleTypes();
}

}  // namespace eng
