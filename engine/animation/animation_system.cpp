/*
 * Keeps the list of animation players and ticks them with the scaled and the unscaled frame time.
 * A tick may run code that enables, disables or destroys players, so the list has to stand changes
 * during its own walk: additions go to the end, and removals blank their slot until the walk is
 * over.
 */
#include "engine/animation/internal/animation_system.h"

#include <algorithm>
#include <memory>

#include "engine/runtime/engine.h"
#include "engine/runtime/time.h"

namespace eng {

// Doesn't create the system, unlike Get, so teardown code can call it without bringing one back.
AnimationSystem* AnimationSystem::Find() {
  Engine* e = Engine::Current();
  return e ? e->GetSystem<AnimationSystem>() : nullptr;
}

AnimationSystem* AnimationSystem::Get() {
  Engine* e = Engine::Current();
  if (!e) return nullptr;
  if (auto* s = e->GetSystem<AnimationSystem>()) return s;
  return static_cast<AnimationSystem*>(e->AddSystem(std::make_unique<AnimationSystem>()));
}

void AnimationSystem::Add(AnimationTicked* p) {
  if (std::find(players_.begin(), players_.end(), p) == players_.end()) players_.push_back(p);
}

void AnimationSystem::Remove(AnimationTicked* p) {
  auto it = std::find(players_.begin(), players_.end(), p);
  if (it == players_.end()) return;
  // Erasing during the walk would shift later players down and make the loop skip one.
  if (iterating_) {
    *it = nullptr;  // compacted after the walk
    holes_ = true;
  } else {
    players_.erase(it);
  }
}

int AnimationSystem::playerCount() const {
  return int(std::count_if(players_.begin(), players_.end(), [](AnimationTicked* p) { return p != nullptr; }));
}

void AnimationSystem::Update() {
  const float dt = Time::deltaTime(), udt = Time::unscaledDeltaTime();
  ++iterating_;
  // Players added during the walk (an event enabling another object) start next frame.
  const size_t n = players_.size();
  for (size_t i = 0; i < n; ++i)
    if (AnimationTicked* p = players_[i]) p->TickAnimation(dt, udt);
  --iterating_;
  // iterating_ counts nested walks; just the outermost may compact, since an inner one would move
  // slots under the outer index.
  if (holes_ && !iterating_) {
    std::erase(players_, nullptr);
    holes_ = false;
  }
}

}  // namespace eng
