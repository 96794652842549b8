/*
 * Keeps the ribbon effect ready and hidden until a win plays it. OnInit finds the ribbon, OnInit
 * and OnShow publish this entity through Current(), and OnHide withdraws it only while it is still
 * the published one, so a newer entity keeps its place.
 */
#include "play/board/vyq_win_effect_entity.h"

#include "core/entry/vyq_timer.h"

void VYQWinEffectEntity::OnInit(const fw::UserData& userData) {
  Entity::OnInit(userData);
  s_current = this;
  if (eng::GameObject* go = gameObject()->Find("E_UI_VictoryRibbon")) {
    ribbon_ = go->GetComponent<eng::ParticleSystem>();
    go->SetActive(false);
  }
}

void VYQWinEffectEntity::OnShow(const fw::UserData& userData) {
  Entity::OnShow(userData);
  s_current = this;
}

void VYQWinEffectEntity::OnHide(bool isShutdown, const fw::UserData& userData) {
  Entity::OnHide(isShutdown, userData);
  if (s_current.get() == this) s_current = nullptr;
}

void VYQWinEffectEntity::PlayRibbon(int sortingOrder, std::function<void()> done) {
  eng::ParticleSystem* ribbon = ribbon_.get();
  if (!ribbon) return;
  ribbon->gameObject()->SetActive(true);
  // Inactive children are included, so a renderer switched on later has the right order too.
  for (eng::ParticleSystemRenderer* r : gameObject()->GetComponentsInChildren<eng::ParticleSystemRenderer>(true))
    r->sortingOrder = sortingOrder + 1;
  ribbon->Play();
  if (done) Timer::Register(2.5f, std::move(done));
}
