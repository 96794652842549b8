// VYQWinEffectEntity: the ribbon shown over the in-game form when a level is won.
#pragma once

#include <functional>

#include "core/data/vyq_entity.h"
#include "engine/particles/particle_system.h"

class VYQWinEffectEntityData : public EntityData {
 public:
  using EntityData::EntityData;
};

class VYQWinEffectEntity : public Entity {
  ENG_COMPONENT(VYQWinEffectEntity)
 public:
  static VYQWinEffectEntity* Current() { return s_current.get(); }
  void OnInit(const fw::UserData& userData) override;
  void OnShow(const fw::UserData& userData) override;
  void OnHide(bool isShutdown, const fw::UserData& userData) override;
  /// Shows and plays the ribbon above `sortingOrder`; `done` 2.5 s later.
  void PlayRibbon(int sortingOrder, std::function<void()> done);

  template <class B>
  static void Reflect(B& b) {
    Entity::Reflect(b);
  }

 private:
  eng::Ref<eng::ParticleSystem> ribbon_;
  static inline eng::Ref<VYQWinEffectEntity> s_current;
};
