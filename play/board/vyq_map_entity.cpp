/*
 * Keeps the lists of a level's blocks, doors and gates and decides from them when the level is won
 * or lost. OnShow empties the lists, the pieces register at the next frame's start, and after that
 * BecomeReady opens the board for play. Removing a block tests for the win at once, while a door
 * event only marks the loss test, which LateUpdate then runs. Other game events lead to the prop,
 * key flight, revive and exit steps. The subscription made in OnShow is undone by OnHide or
 * OnDestroy, whichever comes first.
 */
#include "play/board/vyq_map_entity.h"

#include <algorithm>

#include "core/collections/vyq_list_pool.h"
#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_notification.h"
#include "core/entry/vyq_timer.h"
#include "core/log/vyq_debug.h"
#include "core/math/vyq_math.h"
#include "engine/physics/physics2d.h"
#include "engine/prefab/prefab.h"
#include "engine/render/camera.h"
#include "engine/runtime/engine.h"
#include "engine/tween/tween.h"
#include "framework/entity/entity.h"
#include "framework/entity/entity_component.h"
#include "framework/event/event_component.h"
#include "play/board/vyq_block.h"
#include "play/board/vyq_board_pieces.h"
#include "play/board/vyq_door.h"
#include "play/forms/vyq_game_form.h"
#include "play/level/vyq_game_service.h"
#include "play/level/vyq_jgame_service.h"
#include "play/level/play_fx.h"

namespace {
// The two dark colours neither hold up a win nor cause a loss.
bool IsCounted(BlockColor c) { return c != BlockColor::Dark && c != BlockColor::DarkNoMove; }
}  // namespace

// ---- lists -------------------------------------------------------------------------------------

void VYQMapEntity::AddBlock(VYQBlockInt* block) {
  // Null and repeated registrations are ignored, so one erase in RemoveBlock is enough to forget a
  // block.
  if (block && std::find(blocks_.begin(), blocks_.end(), block) == blocks_.end()) blocks_.push_back(block);
}

void VYQMapEntity::AddDoor(VYQDoor* door) {
  if (door && std::find(doors_.begin(), doors_.end(), door) == doors_.end()) doors_.push_back(door);
}

void VYQMapEntity::AddGd(VYQGD* gate) {
  if (gate && std::find(gates_.begin(), gates_.end(), gate) == gates_.end()) gates_.push_back(gate);
}

void VYQMapEntity::RemoveBlock(VYQBlockInt* block) {
  std::erase(blocks_, block);
  // Tested after the erase, so the block now leaving no longer counts. With a red and a dark block
  // on the board, removing the red one leaves only the dark one and wins; an empty list wins as
  // well.
  const bool won = std::none_of(blocks_.begin(), blocks_.end(), [](VYQBlockInt* b) { return IsCounted(b->GetSorvane()); });
  if (won) {
    VYQDebug::Log("游戏胜利");
    if (VYQGameForm* form = VYQGameForm::Current()) form->OnGameWin();
    VYQJGameService::Instance()->RequestGameStatus(GameEnumStatus::GameWin);
  } else if (VYQJGameService::Instance()->GameData().IsGuide()) {
    if (VYQGameForm* form = VYQGameForm::Current()) form->ShowGuideFinger();
  }
}

bool VYQMapEntity::AnyDoorCanTakeABlock() const {
  // The lists are empty between OnShow and the pieces' registration; answering true there keeps an
  // early check from declaring a loss.
  if (doors_.empty() || blocks_.empty()) return true;
  bool anyLeft = false;
  for (VYQBlockInt* b : blocks_) {
    // Dark blocks never need to leave, so they cannot make a level lost either.
    if (b->IsBroken() || !IsCounted(b->GetSorvane())) continue;
    anyLeft = true;
    for (VYQDoor* d : doors_)
      if (d->IsOpen() && ColorRules::DoorTakes(b->GetSorvane(), d->colorDoor)) return true;
  }
  return !anyLeft;
}

void VYQMapEntity::CheckClosedDoors() {
  // Several door events in one frame set the same flag, so they lead to a single check.
  closedDoorCheckPending_ = false;
  if (AnyDoorCanTakeABlock()) return;
  VYQJGameService::Instance()->RequestGameStatus(GameEnumStatus::GameLose, GameRestartType::DoorCloseLose);
}

// ---- showing -----------------------------------------------------------------------------------

void VYQMapEntity::OnInit(const fw::UserData& userData) {
  Entity::OnInit(userData);
  if (eng::Engine* e = eng::Engine::Current()) e->set_targetFrameRate(60);
}

void VYQMapEntity::OnShow(const fw::UserData& userData) {
  Entity::OnShow(userData);
  s_current = this;
  const auto* data = userData.As<VYQMapEntityData>();
  if (data && data->Animate) {
    transform()->set_localScale({0, 0, 0});
    eng::DoScale(transform(), 1.0f, 0.4f);
  } else {
    transform()->set_localScale({1, 1, 1});
  }
  // The flag keeps a second showing without a hide between from adding the handler twice, which
  // would handle each event twice.
  if (!subscribed_) {
    VYQNotification::AddNotification(kGameChannel, fw::EventHandler::Of<&VYQMapEntity::OnGameEvent>(this));
    subscribed_ = true;
  }
  auto* game = VYQJGameService::Instance();
  if (game->GameData().IsGuide())
    if (fw::EventComponent* events = VYQGameEntryBase::Event())
      events->Fire(this, UpdateResourceEventArgs::Create(UpdateResourceEventType::LoadingDone));
  game->SetPendingStatus(GameEnumStatus::None);
  // Drops the pointers of an earlier showing. This must happen before the new pieces register, or
  // their entries would be lost.
  blocks_.clear();
  doors_.clear();
  gates_.clear();
  closedDoorCheckPending_ = false;
  ready_ = false;
  StartCoroutine(ReadyNextFrame());
}

eng::Routine VYQMapEntity::ReadyNextFrame() {
  // The pieces register in their Start, which runs at the next frame's start.
  co_await eng::NextFrame{};
  // A board made while the load form still covers it waits for the form to uncover it.
  VYQGameForm* form = VYQGameForm::Current();
  // True means that the form takes over and calls BecomeReady itself when it uncovers the board.
  if (form && form->OnBoardMade(this)) co_return;
  BecomeReady();
}

void VYQMapEntity::BecomeReady() {
  if (ready_) return;
  ready_ = true;
  VYQJGameService::Instance()->SetGameStatus(GameEnumStatus::GameReady);
  if (VYQGameForm* form = VYQGameForm::Current()) form->ShowGuideFinger();
}

void VYQMapEntity::OnHide(bool isShutdown, const fw::UserData& userData) {
  Entity::OnHide(isShutdown, userData);
  if (subscribed_) {
    VYQNotification::RemoveNotification(kGameChannel, fw::EventHandler::Of<&VYQMapEntity::OnGameEvent>(this));
    subscribed_ = false;
  }
  closedDoorCheckPending_ = false;
  ready_ = false;
  // Another board may have been shown already and taken the reference, so it is cleared only while
  // it still points here.
  if (s_current.get() == this) s_current = nullptr;
}

void VYQMapEntity::OnUpdate(float elapsed, float realElapsed) { Entity::OnUpdate(elapsed, realElapsed); }

void VYQMapEntity::LateUpdate() {
  // Every handler has seen this frame's removals by now (locks flipped, ice cracked).
  if (closedDoorCheckPending_ && available()) CheckClosedDoors();
}

void VYQMapEntity::OnDestroy() {
  // Covers a board destroyed without being hidden; after OnHide the flag is already false and
  // nothing is removed twice.
  if (subscribed_) {
    VYQNotification::RemoveNotification(kGameChannel, fw::EventHandler::Of<&VYQMapEntity::OnGameEvent>(this));
    subscribed_ = false;
  }
  blocks_.clear();
  doors_.clear();
  gates_.clear();
  if (s_current.get() == this) s_current = nullptr;
}

// ---- events ------------------------------------------------------------------------------------

void VYQMapEntity::OnGameEvent(const void*, const fw::GameEventArgs& e) {
  // Events of another type or channel are dropped here. Below, a payload of an unexpected type
  // gives null and its event is ignored.
  auto* args = dynamic_cast<const VYQEventArgs*>(&e);
  if (!args || args->m_eventId != kGameChannel) return;
  const std::string& name = args->EventType;
  if (name == "Game_EnterDoor") {
    closedDoorCheckPending_ = true;
  } else if (name == "Game_End") {
    if (const bool* won = args->UserData.Get<bool>(); won && *won) ExitOnWin();
  } else if (name == "Game_ActiveProp") {
    if (const auto* p = args->UserData.Get<PropActive>()) ActivePropHighlight(*p);
  } else if (name == "Game_UseProp") {
    if (const auto* p = args->UserData.Get<PropUseData>()) UseCleaner(*p);
  } else if (name == "Game_BrokenKey_Fly") {
    // The sender may pass the key as a game object or as one of its components.
    eng::GameObject* key = args->UserData.As<eng::GameObject>();
    if (!key)
      if (auto* c = args->UserData.As<eng::Component>()) key = c->gameObject();
    if (key) FlyKey(key);
  } else if (name == "Game_DoorRevive") {
    for (VYQDoor* d : doors_) d->ToggleLock();
  } else if (name == "Game_BombRevive") {
    for (VYQBlockInt* b : blocks_)
      if (auto* block = dynamic_cast<VYQBlock*>(b)) block->ResetBombed();
  }
}

// Blocks under a chain lock are left out for both props, and blocks in ice for the cleaner too,
// matching the choice of targets in UseCleaner.
void VYQMapEntity::ActivePropHighlight(const PropActive& p) {
  if (p.prop == LevelProps::Hammer) {
    for (VYQBlockInt* b : blocks_)
      if (b->ChainLockerKeyType() != ChainLock_KeyType::ChainLock) b->ActiveHighlight(p.active);
  } else if (p.prop == LevelProps::Cleaner) {
    for (VYQBlockInt* b : blocks_)
      if (!b->IsIceBlock() && b->ChainLockerKeyType() != ChainLock_KeyType::ChainLock) b->ActiveHighlight(p.active);
  }
}

void VYQMapEntity::UseCleaner(const PropUseData& p) {
  if (p.prop != LevelProps::Cleaner) return;
  eng::Vector3 start = VYQGameService::Instance()->CleanerStartPoint();
  eng::Camera* ui = VYQGameEntryBase::UICamera();
  eng::Camera* cam = eng::Camera::main();
  if (ui && cam) {
    // The start point lies in the UI camera's world, so it goes to the screen and back through the
    // main camera. The depth is the main camera's distance from z = 0: a camera at z -10 gives 10,
    // and a value below 1 is raised to 1.
    eng::Vector3 screen = ui->WorldToScreenPoint(start);
    screen.z = std::max(1.0f, -cam->transform()->position().z);
    start = cam->ScreenToWorldPoint(screen);
  }
  eng::GameObject* fx = PlayFx::Spawn("Key_Cleaner", start);
  PlayFx::PlaySound(20);
  PlayFx::DisableAfter(fx, 1.0f, [] { VYQNotification::Push(nullptr, kGameChannel, "Game_UsePropEnd"); });
  // The targets are gathered before any animation starts, so a block that leaves blocks_ during
  // those calls cannot upset the loop over it.
  auto list = VYQListPool<VYQBlockInt*>::Spawn();
  for (VYQBlockInt* b : blocks_)
    if (b->GetSorvane() == p.color && !b->IsIceBlock() && b->ChainLockerKeyType() != ChainLock_KeyType::ChainLock)
      list->push_back(b);
  for (VYQBlockInt* b : *list) b->CleanerAnim(p.position, VYQMath::RandomFloatRange(0.2f, 0.3f), false);
  VYQListPool<VYQBlockInt*>::Despawn(std::move(list));
}

// Flies the key to the first chain-locked block in list order. Each way out tells
// "Game_BrokenKey", at once when there is no lock or nothing to fly, otherwise when the flight
// lands, because the locks count keys by that event.
void VYQMapEntity::FlyKey(eng::GameObject* key) {
  key->SetActive(false);
  VYQBlockInt* locked = nullptr;
  for (VYQBlockInt* b : blocks_)
    if (b->ChainLockerKeyType() == ChainLock_KeyType::ChainLock) {
      locked = b;
      break;
    }
  auto* block = dynamic_cast<VYQBlock*>(locked);
  if (!block) {
    // No lock left to count it (or none that can take the flight): told at once all the same.
    VYQNotification::Push(this, kGameChannel, "Game_BrokenKey");
    return;
  }
  const eng::Vector3 K = key->transform()->position();
  eng::GameObject* flyer = PlayFx::Spawn("Key_Key", K);
  bool ownFlyer = false;
  if (!flyer)
    // Without the pooled key, a copy of the key's own look flies.
    if (eng::GameObject* look = key->FindChild("Look")) {
      flyer = eng::Instantiate(look, nullptr, true);
      flyer->transform()->set_position(K);
      flyer->SetActive(true);
      ownFlyer = true;
    }
  if (!flyer) {
    // No key to fly: the lock still counts it, so the level can go on.
    VYQNotification::Push(this, kGameChannel, "Game_BrokenKey");
    return;
  }
  eng::GameObject* anchor = block->GetChainLockKeyTF(ChainLock_KeyType::Locker);
  const eng::Vector3 L = anchor ? anchor->transform()->position() : block->transform()->position();
  eng::Vector3 u = K - L;
  // A key lying right on the lock has no direction; the zero vector then puts P1 straight over the
  // lock.
  u = u.magnitude() > 1e-5f ? u.normalized() : eng::Vector3();
  // P1 is a point beside the lock on the key's side and raised toward negative z, P2 the end just
  // in front of the lock. For K (3, 4, 0) and L (0, 0, 0), u is (0.6, 0.8, 0), P1 (0.6, 0.8, -2.5)
  // and P2 (0, 0, -0.5).
  const eng::Vector3 P1{L.x + u.x, L.y + u.y, L.z - 2.5f}, P2{L.x, L.y, L.z - 0.5f};
  const float length = (P1 - K).magnitude() + (P2 - P1).magnitude();
  // Ten units a second, capped at 0.8 s, which a length of 8 reaches. The example above measures
  // about 4.72 + 2.24 = 6.96 and takes about 0.7 s.
  const float duration = std::min(length / 10.0f, 0.8f);
  eng::Camera* cam = eng::Camera::main();
  const eng::Quaternion C = cam ? cam->transform()->rotation() : eng::Quaternion::identity();
  const eng::Vector3 r = cam ? cam->transform()->right() : eng::Vector3(1, 0, 0);
  const eng::Vector3 up = cam ? cam->transform()->up() : eng::Vector3(0, 1, 0);
  eng::Transform* t = flyer->transform();
  eng::Sequence seq = eng::Tweens::NewSequence();
  seq.Append(eng::DoPath(t, {K, P1, P2}, duration).SetEase(eng::Ease::InSine));
  // Inserted at 0.1 s, so the key tilts while it is still on its path.
  seq.Insert(0.1f, eng::DoRotateQuaternion(t, C * eng::Quaternion::AngleAxis(-70, r) * eng::Quaternion::AngleAxis(0, up), 0.3f));
  // Appended after the path and before the last turn, so the lock hears of the key on arrival and
  // not 0.3 s later.
  seq.AppendCallback([this] { VYQNotification::Push(this, kGameChannel, "Game_BrokenKey"); });
  seq.Append(eng::DoRotateQuaternion(t, C * eng::Quaternion::AngleAxis(-70, r) * eng::Quaternion::AngleAxis(120, up), 0.3f));
  // Disabling the flyer kills the sequence, so it cannot go on moving a pooled key that has been
  // handed back.
  seq.SetLink(flyer, eng::LinkBehaviour::KillOnDisable);
  // A copy made here is destroyed, while a spawned key is only disabled.
  if (ownFlyer) seq.OnComplete([flyer] { eng::Destroy(flyer, 0.1f); });
  else seq.OnComplete([flyer] { PlayFx::DisableAfter(flyer, 0.1f, nullptr); });
}

void VYQMapEntity::ExitOnWin() {
  // Nothing is played on a won board: its colliders leave the world before it shrinks away.
  std::vector<eng::Collider2D*> colliders;
  gameObject()->GetComponentsInChildren(colliders, true);
  for (eng::Collider2D* c : colliders) c->set_enabled(false);
  // The callback keeps the id and not the board, and asks HasEntity first, since the board may
  // have been hidden during the 0.4 s shrink.
  const int id = Id();
  eng::DoScale(transform(), 0.0f, 0.4f).SetEase(eng::Ease::InQuart).OnComplete([id] {
    if (fw::EntityComponent* entities = VYQGameEntryBase::Entity())
      if (entities->HasEntity(id)) entities->HideEntity(id);
  });
}
