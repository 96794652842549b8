#include "play/level/play_fx.h"

#include "core/entry/vyq_game_entry_base.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tween.h"
#include "ui/forms/sound_extension.h"
#include "ui/images/vyq_pool_prop_manager.h"

namespace PlayFx {

void PlaySound(int soundId) {
  if (auto* sound = VYQGameEntryBase::Sound()) SoundExtension::PlaySoundById(sound, soundId);
}

void PlayUISound(int soundId) {
  if (auto* sound = VYQGameEntryBase::Sound()) SoundExtension::PlayUISound(sound, soundId, false, "Sound");
}

namespace {
// Only a manager that the scene has: asking the singleton for a missing one would make an empty one.
VYQPoolPropManager* Pool() { return eng::GameObject::FindObjectOfType<VYQPoolPropManager>(true); }
}  // namespace

eng::GameObject* Spawn(const std::string& key, eng::Vector3 p) {
  VYQPoolPropManager* pool = Pool();
  return pool ? pool->Spawn(key, p.x, p.y, p.z, nullptr, false) : nullptr;
}

void DisableAfter(eng::GameObject* go, float seconds, std::function<void()> done) {
  VYQPoolPropManager* pool = Pool();
  if (pool && go) {
    pool->DisableAfter(go, seconds, std::move(done));
  } else if (done) {
    // No pooled object: the follow-up still comes after the same time.
    eng::Tweens::DelayedCall(seconds, std::move(done), false);
  }
}

}  // namespace PlayFx
