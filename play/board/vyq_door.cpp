/*
 * Builds a door's trigger and look, decides which blocks it takes, and plays its dip, lock and ice
 * changes. Awake creates the parts that the layout left unset and then shows the current state;
 * Start registers the door with the board. Physics contacts run through TryTake, which hands an
 * accepted block its break call and starts the dip, with canEnter holding off further blocks until
 * the door is back up. Game events flip the lock through ToggleLock, which shares doorStatus with
 * TryTake and ApplyLockState.
 */
#include "play/board/vyq_door.h"

#include "core/entry/vyq_notification.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/layers.h"
#include "play/board/vyq_block.h"
#include "play/board/board_look.h"
#include "play/board/vyq_board_pieces.h"
#include "play/level/vyq_jgame_service.h"
#include "play/board/vyq_map_entity.h"

namespace {
// An unset reference is skipped, and an object already in the wanted state is left alone.
void SetActive(const eng::Ref<eng::GameObject>& go, bool on) {
  if (eng::GameObject* g = go.get())
    if (g->activeSelf() != on) g->SetActive(on);
}
}  // namespace

// Bottom falls to the default and needs no turn, so a door is modelled facing that way.
float DirectionAngle(DirectionRotation d) {
  switch (d) {
    case DirectionRotation::Top: return -180;
    case DirectionRotation::Left: return -90;
    case DirectionRotation::Right: return 90;
    default: return 0;
  }
}

// ---- lock --------------------------------------------------------------------------------------

void VYQDoorLock::SetClosed(bool closed) {
  const eng::Vector3 s = closed ? eng::Vector3(1, 1, 1) : eng::Vector3(minScaleX, 1, 1);
  if (auto* l = doorLockL.get()) l->transform()->set_localScale(s);
  if (auto* r = doorLockR.get()) r->transform()->set_localScale(s);
}

// The old tweens are killed first so that a flip within the 0.5 s run continues from the current
// scale, with no second tween writing to the same half.
void VYQDoorLock::AnimateClosed(bool closed) {
  tweenL_.Kill();
  tweenR_.Kill();
  const float x = closed ? 1.0f : minScaleX;
  if (auto* l = doorLockL.get()) tweenL_ = eng::DoScaleX(l->transform(), x, 0.5f);
  if (auto* r = doorLockR.get()) tweenR_ = eng::DoScaleX(r->transform(), x, 0.5f);
}

// ---- door --------------------------------------------------------------------------------------

int VYQDoor::GetDoorId() const { return gameObject()->GetInstanceID(); }

void VYQDoor::Awake() {
  static const int doorLayer = eng::Layers::Define("Door");
  gameObject()->set_layer(doorLayer);
  // Clamped before any width is derived, since the trigger and every mesh are sized from it.
  if (cells < 1) cells = 1;
  const float w = 2.0f * float(cells);
  // The trigger: the rim in front of the door's cells, reaching 0.05 into the board.
  auto* box = GetComponent<eng::BoxCollider2D>();
  if (!box) box = gameObject()->AddComponent<eng::BoxCollider2D>();
  box->set_isTrigger(true);
  // With cells = 2, w is 4: the box is 3.9 wide, centred at x = 1, and spans -0.95 to 2.95, just
  // short of the door's ends. In y it runs from 0 to 1.05.
  box->set_size({w - 0.1f, 1.05f});
  box->set_offset({float(cells) - 1.0f, 0.525f});
  // Must come before UpdateDisplay, which sets materials on the renderers and switches the star,
  // lock and ice objects made here.
  BuildLook();
  // Our layouts keep colours, not baked materials: the door takes its look now.
  UpdateDisplay();
}

namespace {
/// Pieces of the door's faces, so the star on top is never drawn under the frame's long triangles
/// (the renderer orders triangles by their centres).
constexpr float kDoorTile = 0.3f;
}  // namespace

// Each part is built only when its reference is empty, so parts set by the layout are kept.
// Everything is laid out in the door's local space, and ApplyDirection turns it as a whole.
void VYQDoor::BuildLook() {
  using namespace BoardLook;
  const float w = 2.0f * float(cells);
  const float cx = float(cells) - 1.0f;
  if (!meshDoorTF) {
    auto* r = MeshChild(gameObject(), "Mesh", BevelBox({w - 0.16f, 0.9f}, {0, 0}, 1.0f, 0.22f, kDoorTile), nullptr,
                        {cx, 0.5f, 0});
    // The box is one unit deep, so the z scale gives it the door's height; children such as the
    // star at z = -1 end up on its front face.
    r->transform()->set_localScale({1, 1, kDoorHeight});
    r->gameObject()->AddComponent<FloorClip>()->height = kDoorHeight;
    meshDoorTF = r->gameObject();
    if (renderersDoor.empty()) renderersDoor.push_back(r);
    // A lighter strip on the board's side shows where blocks go out.
    // A film just above the front, cut like the frame, so it sorts above the frame's pieces.
    auto* lip = MeshChild(r->gameObject(), "Lip", FloorQuad({w - 0.5f, 0.18f}, {0, 0.28f}, -1.06f, kDoorTile),
                          SolidMaterial("BoardDoorLip", {1, 1, 1, 0.45f}, 3000));
    (void)lip;
  }
  if (!starlayerTransform)
    starlayerTransform = MeshChild(meshDoorTF.get(), "Star", Star(0.38f, 0.16f), SolidMaterial("BoardStar", {1.0f, 0.878f, 0.4f, 1}),
                                   {0, 0, -1.0f})
                             ->gameObject();
  if (!doorLock) {
    eng::GameObject* lock = eng::GameObject::Create("Lock", transform());
    lock->transform()->set_localPosition({cx, 0.5f, 0});
    auto* dl = lock->AddComponent<VYQDoorLock>();
    auto grey = SolidMaterial("BoardDoorLock", {0.46f, 0.47f, 0.56f, 1});
    auto latch = SolidMaterial("BoardDoorLatch", {1.0f, 0.8f, 0.24f, 1});
    // The halves meet in the middle: with w = 2, half is 0.92, the left hinge stands at -0.92 from
    // the lock's centre and its bar reaches 0. Scaled to 0.15 it is 0.138 long.
    const float half = w / 2 - 0.08f;
    // Each half hinges at its outer end, so an open half shrinks toward its post.
    eng::GameObject* l = eng::GameObject::Create("L", lock->transform());
    l->transform()->set_localPosition({-w / 2 + 0.08f, 0, 0});
    MeshChild(l, "Bar", BevelBox({half, 0.7f}, {half / 2, 0}, kDoorHeight + 0.25f, 0.14f, kDoorTile), grey);
    MeshChild(l, "Latch", Disc(0.2f, 0.12f), latch, {half - 0.25f, 0, -kDoorHeight - 0.25f});
    eng::GameObject* r = eng::GameObject::Create("R", lock->transform());
    r->transform()->set_localPosition({w / 2 - 0.08f, 0, 0});
    MeshChild(r, "Bar", BevelBox({half, 0.7f}, {-half / 2, 0}, kDoorHeight + 0.25f, 0.14f, kDoorTile), grey);
    MeshChild(r, "Latch", Disc(0.2f, 0.12f), latch, {-half + 0.25f, 0, -kDoorHeight - 0.25f});
    dl->doorLockL = l;
    dl->doorLockR = r;
    doorLock = dl;
  }
  if (!iceDoorTransform)
    iceDoorTransform = MeshChild(gameObject(), "Ice", BevelBox({w - 0.1f, 0.95f}, {0, 0}, kDoorHeight + 0.12f, 0.1f),
                                 SolidMaterial("BoardDoorIce", {0.86f, 0.95f, 1.0f, 0.55f}, 3000), {cx, 0.5f, 0})
                           ->gameObject();
}

void VYQDoor::Start() {
  if (VYQMapEntity* board = VYQMapEntity::Current()) board->AddDoor(this);
}

void VYQDoor::OnEnable() {
  // The flag keeps one subscription per door, because a doubled handler would flip the lock twice
  // for one event and leave it unchanged.
  if (subscribed_) return;
  VYQNotification::AddNotification(kGameChannel, fw::EventHandler::Of<&VYQDoor::OnGameEvent>(this));
  subscribed_ = true;
}

void VYQDoor::OnDisable() {
  if (!subscribed_) return;
  VYQNotification::RemoveNotification(kGameChannel, fw::EventHandler::Of<&VYQDoor::OnGameEvent>(this));
  subscribed_ = false;
}

void VYQDoor::OnGameEvent(const void*, const fw::GameEventArgs& e) {
  auto* args = dynamic_cast<const VYQEventArgs*>(&e);
  if (!args || args->m_eventId != kGameChannel || args->EventType != "Game_EnterDoor") return;
  ToggleLock();
}

// A door with status None has no lock and stays as it is. Otherwise the status changes at once
// while the halves still move, so TryTake follows the new state immediately.
void VYQDoor::ToggleLock() {
  switch (doorStatus) {
    case DoorStatus::Lock:
      doorStatus = DoorStatus::Open;
      if (auto* l = doorLock.get()) l->AnimateClosed(false);
      break;
    case DoorStatus::Open:
      doorStatus = DoorStatus::Lock;
      if (auto* l = doorLock.get()) l->AnimateClosed(true);
      break;
    default:
      break;
  }
}

// Runs for the first contact and again for each stay, so a block refused at first can be taken
// later without leaving the trigger. The ray test over the block's cells comes last, after the
// cheaper state and colour tests.
void VYQDoor::TryTake(eng::Collider2D* other, bool arrival) {
  if (doorStatus == DoorStatus::Lock || isIceDoor) return;
  static const int blockLayer = eng::Layers::Define("Block");
  if (!other || other->gameObject()->layer() != blockLayer) return;
  VYQBlock* block = other->gameObject()->GetComponentInParent<VYQBlock>(true);
  if (!block) return;
  if (!canEnter || block->IsBroken()) return;
  // A first contact needs a block being dragged; a stay asks the block itself whether it still
  // accepts a door.
  if (arrival ? !block->IsDrag() : !block->IsAcceptTriggerDoor()) return;
  if (!ColorRules::DoorTakes(block->GetSorvane(), colorDoor)) return;
  if (!block->IsAllRaycastToDoor(this)) return;
  block->BrokenBlockByDoor(this);
  SinkAndReturn();
}

void VYQDoor::SinkAndReturn() {
  // Cleared before the tween starts and set again in OnRiseDone, so the door refuses blocks for
  // the whole second of sinking and rising.
  canEnter = false;
  eng::DoLocalMoveZ(transform(), 0.75f, 0.5f).SetEase(eng::Ease::InSine).OnComplete([this] { RiseBack(); });
}

void VYQDoor::RiseBack() {
  eng::DoLocalMoveZ(transform(), 0.0f, 0.5f).SetEase(eng::Ease::OutSine).OnComplete([this] { OnRiseDone(); });
}

void VYQDoor::PlayBreakParticles() {
  std::vector<eng::ParticleSystem*> systems;
  gameObject()->GetComponentsInChildren(systems, true);
  // Inactive children are included. Clearing first drops particles left from an earlier burst, so
  // each play starts empty.
  for (eng::ParticleSystem* p : systems) {
    p->Clear();
    p->Play();
  }
}

void VYQDoor::BreakIce() {
  // The flag goes first because both refreshes below read it: one hides the cover, the other
  // returns from the ice material to the door's colour.
  isIceDoor = false;
  PlayEffect(GameEffectType::EffectType_BrokenIce, 0, 0.5f, [this] { HideBrokenIceEffect(); });
  RefreshIce();
  RefreshMaterial();
}

void VYQDoor::PlayEffect(GameEffectType type, float delay, float duration, std::function<void()> action) {
  StartCoroutine(PlayEffectRoutine(type, delay, duration, std::move(action)));
}

// The effect object is looked up once, before the waits. With no entry for the type nothing is
// shown, yet both waits pass and the action still runs. Hiding it first means it is switched on
// afresh after the delay.
eng::Routine VYQDoor::PlayEffectRoutine(GameEffectType type, float delay, float duration, std::function<void()> action) {
  auto it = gameEffectTransform.find(type);
  eng::Ref<eng::GameObject> point = it == gameEffectTransform.end() ? eng::Ref<eng::GameObject>() : it->second;
  SetActive(point, false);
  co_await eng::WaitForSeconds(delay);
  SetActive(point, true);
  co_await eng::WaitForSeconds(duration);
  if (action) action();
}

void VYQDoor::HideEffect(GameEffectType type) {
  const int t = int(type);
  if (t < 1 || t > 4) return;
  auto it = gameEffectTransform.find(type);
  if (it != gameEffectTransform.end()) SetActive(it->second, false);
}

// ---- display -----------------------------------------------------------------------------------

void VYQDoor::UpdateDisplay() {
  SnapToGrid();
  ApplyDirection();
  RefreshMaterial();
  RefreshIce();
  ApplyLockState();
}

void VYQDoor::ApplyDirection() {
  // Our ice cover is shaped like the door, so it turns with it instead of standing upright.
  transform()->set_localEulerAngles({0, 0, DirectionAngle(directionDoor)});
}

// A colour without an entry leaves the renderers with the material they had. Ice takes precedence
// over the colour, but the star follows the colour alone.
void VYQDoor::RefreshMaterial() {
  VYQGameMaterial* mats = VYQJGameService::Instance()->Material().get();
  if (!mats) return;
  auto m = isIceDoor ? mats->iceMaterial : VYQGameMaterial::Find(mats->MaterialGroups, colorDoor);
  if (m)
    for (auto& r : renderersDoor)
      if (r) r->set_sharedMaterial(m);
  SetActive(starlayerTransform, ColorRules::IsStar(colorDoor));
}

void VYQDoor::RefreshIce() { SetActive(iceDoorTransform, isIceDoor); }

// Sets the halves at once, with no tween, for showing a state from the layout; ToggleLock animates
// the same two poses during play.
void VYQDoor::ApplyLockState() {
  VYQDoorLock* lock = doorLock.get();
  if (!lock) return;
  switch (doorStatus) {
    case DoorStatus::None: lock->gameObject()->SetActive(false); break;
    case DoorStatus::Lock:
      lock->gameObject()->SetActive(true);
      lock->SetClosed(true);
      break;
    case DoorStatus::Open:
      lock->gameObject()->SetActive(true);
      lock->SetClosed(false);
      break;
  }
}
