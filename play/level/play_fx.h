// Sounds and pooled effects of level play, in one place: each call goes to the UI layer's sound
// functions and prop pool, and does nothing when they are not there (tests without sound).
#pragma once

#include <functional>
#include <string>

#include "engine/math/math.h"

namespace eng {
class GameObject;
}

namespace PlayFx {
/// SoundExtension::PlaySoundById.
void PlaySound(int soundId);
/// SoundExtension::PlayUISound in the group "Sound", not looped.
void PlayUISound(int soundId);
/// VYQPoolPropManager::Spawn at a world position; null when the pool has no such key.
eng::GameObject* Spawn(const std::string& key, eng::Vector3 position);
/// VYQPoolPropManager::DisableAfter; without a pool or an object, `done` runs after the same time.
void DisableAfter(eng::GameObject* go, float seconds, std::function<void()> done);
}  // namespace PlayFx
