/*
 * Runs the items attached to blocks and doors, from building their look to releasing their piece.
 * Awake builds whatever parts the layout did not supply, OnEnable subscribes and OnDisable
 * unsubscribes. Ice and chain locks count down on game notifications and bombs on a clock tick; at
 * zero the item tells its block or door first and then hides itself. Flashes and delayed endings
 * run as routines on the item, so they need its object to be active.
 */
#include "play/board/vyq_special_items.h"

#include <cmath>

#include "core/entry/vyq_notification.h"
#include "core/log/vyq_debug.h"
#include "engine/render/material.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tween.h"
#include "play/board/vyq_block.h"
#include "play/board/board_look.h"
#include "play/board/vyq_door.h"
#include "play/level/vyq_jgame_service.h"
#include "play/level/play_fx.h"
#include "play/level/play_sounds.h"

namespace {

using eng::Vector2;
using eng::Vector3;
using namespace BoardLook;

// Accepts a null object and skips a switch that would change nothing.
void SetActive(eng::GameObject* g, bool on) {
  if (g && g->activeSelf() != on) g->SetActive(on);
}

// The cast gives null for any other kind of event arguments, so foreign events are rejected before
// their fields are read. Channel and type must both match.
bool IsGameEvent(const fw::GameEventArgs& e, const char* name) {
  auto* args = dynamic_cast<const VYQEventArgs*>(&e);
  return args && args->m_eventId == kGameChannel && args->EventType == name;
}

/// Counts and labels on the board draw over every piece, leaving ones included.
std::shared_ptr<eng::Material> LabelMaterial() {
  // One material is shared by every label. It is a clone, so raising its render queue does not
  // touch the default sprite material.
  static std::shared_ptr<eng::Material> m;
  if (!m) {
    m = eng::Material::DefaultSprite()->Clone();
    m->set_name("BoardLabel");
    m->set_renderQueue(3006);
  }
  return m;
}

// Sets the world rotation, which cancels whatever turn the parents have.
void Upright(eng::GameObject* go) { go->transform()->set_rotation(eng::Quaternion::identity()); }

}  // namespace

// ---- shared by items on blocks and doors -------------------------------------------------

void SpecialPiece::PlayEffect(float delaytime, float durationtime, std::function<void()> action) {
  // On an inactive object nothing starts and `action` is never called, so nothing essential may
  // depend on it there.
  if (gameObject()->activeInHierarchy()) StartCoroutine(EffectRoutine(delaytime, durationtime, std::move(action)));
}

// The arguments are taken by value because the routine outlives the call that started it. It shows
// the effect but does not hide it: callers pass an action that calls HideEffect.
eng::Routine SpecialPiece::EffectRoutine(float delaytime, float durationtime, std::function<void()> action) {
  co_await eng::WaitForSeconds(delaytime);
  SetActive(gameEffectTransform.get(), true);
  co_await eng::WaitForSeconds(durationtime);
  if (action) action();
}

void SpecialPiece::PlayAni(float delaytime, float durationtime, SpecialAnimationType type,
                             std::function<void()> action) {
  if (gameObject()->activeInHierarchy()) StartCoroutine(AniRoutine(delaytime, durationtime, type, std::move(action)));
}

eng::Routine SpecialPiece::AniRoutine(float delaytime, float durationtime, SpecialAnimationType type,
                                        std::function<void()> action) {
  co_await eng::WaitForSeconds(delaytime);
  // A missing animation only skips the playing. The wait and the action still happen, and the
  // chain lock relies on that to switch itself off.
  auto it = specialAnimation.find(type);
  if (it != specialAnimation.end())
    if (eng::Animation* a = it->second.get()) a->Play();
  co_await eng::WaitForSeconds(durationtime);
  if (action) action();
}

void SpecialPiece::HideEffect() { SetActive(gameEffectTransform.get(), false); }

void SpecialPiece::EnsureEffect(eng::Color color, float radius, float z, const std::string& materialName) {
  if (!gameEffectTransform) {
    // Without a given name, red and green make one: (1, 0.55, 0.2) gives "BoardItemFlash255140".
    // Blue and alpha play no part, so colours that differ only there get the same name.
    const std::string name = !materialName.empty() ? materialName
                                                   : "BoardItemFlash" + std::to_string(int(color.r * 255)) +
                                                         std::to_string(int(color.g * 255));
    auto mat = SolidMaterial(name, color, 3004);
    gameEffectTransform = MeshChild(gameObject(), "Effect", Star(radius, 0.05f), mat, {0, 0, z})->gameObject();
  }
  // Also hides an effect that came with the layout, so each item starts without its flash.
  SetActive(gameEffectTransform.get(), false);
}

// Looks for a child of that name before making one, so repeated calls do not stack texts. Position
// applies only to a new child and style only to a new text renderer; a layout's own settings stay.
eng::TextRenderer* SpecialPiece::MakeText(const std::string& name, Vector3 localPosition, float height,
                                             eng::Color color) {
  eng::GameObject* go = gameObject()->FindChild(name);
  if (!go) {
    go = eng::GameObject::Create(name, transform());
    go->transform()->set_localPosition(localPosition);
  }
  auto* t = go->GetComponent<eng::TextRenderer>();
  if (!t) {
    t = go->AddComponent<eng::TextRenderer>();
    t->fontSize = 64;
    t->fontStyle = eng::FontStyle::Bold;
    // Cancels the font size, so `height` sets the final scale: 0.75 / 64 is about 0.0117, and 64
    // times that is 0.75 again.
    t->characterSize = height / 64.0f;
    t->rectSize = {3, 1.5f};
    t->horizontalOverflow = eng::HorizontalWrapMode::Overflow;
    t->color = color;
    t->set_sharedMaterial(LabelMaterial());
  }
  return t;
}

// ---- ice on a block or a door ------------------------------------------------------------------

template <class Piece>
void IceCover<Piece>::EnsureIceLook(float flashRadius, float flashZ, const std::string& flashMaterial,
                                       Vector3 countPosition, float countHeight) {
  // The base class depends on the template parameter, so inherited members are found only through
  // `this->`.
  this->EnsureEffect({1, 1, 1, 0.9f}, flashRadius, flashZ, flashMaterial);
  if (!iceTxt) iceTxt = this->MakeText("Count", countPosition, countHeight, {0.16f, 0.36f, 0.62f, 1});
}

template <class Piece>
void IceCover<Piece>::ShowCount() {
  if (eng::TextRenderer* t = iceTxt.get()) t->SetText(std::to_string(iceNum));
}

template <class Piece>
void IceCover<Piece>::OnItemEdited() {
  // The piece is looked up first, then the count is written; this also carries an edited iceNum to
  // the text.
  Piece::OnItemEdited();
  ShowCount();
}

template <class Piece>
void IceCover<Piece>::OnEnable() {
  // A second subscription would make one removal crack the ice twice.
  if (subscribed_) return;
  VYQNotification::AddNotification(kGameChannel, fw::EventHandler::Of<&IceCover::OnGameEvent>(this));
  subscribed_ = true;
}

template <class Piece>
void IceCover<Piece>::OnDisable() {
  if (!subscribed_) return;
  // The handler must name the same method and object as the one added in OnEnable.
  VYQNotification::RemoveNotification(kGameChannel, fw::EventHandler::Of<&IceCover::OnGameEvent>(this));
  subscribed_ = false;
}

template <class Piece>
void IceCover<Piece>::OnGameEvent(const void*, const fw::GameEventArgs& e) {
  if (IsGameEvent(e, "Game_EnterDoor")) Crack();
}

// With iceNum 2, the first removal shows 1 with a flash and sound 21; the second shows 0, plays
// sound 22 and thaws. A count already at 0 or below goes on falling without thawing again.
template <class Piece>
void IceCover<Piece>::Crack() {
  --iceNum;
  ShowCount();
  if (iceNum > 0) {
    this->PlayEffect(0, 0.5f, [this] { this->HideEffect(); });
    PlayFx::PlaySound(21);
  } else if (iceNum == 0) {
    PlayFx::PlaySound(22);
    // The piece is freed while the ice is still active; switching the object off comes last.
    OnThawed();
    this->gameObject()->SetActive(false);
  }
}

// The ice's members are defined here for its two pieces only.
template class IceCover<VYQSpecialItem>;
// A further kind of piece needs its own instantiation here, or its users will not link.
template class IceCover<VYQSpecialDoor>;

// ---- base item ---------------------------------------------------------------------------------

void VYQSpecialItem::OnItemStart() {
  if (!block) FindBlock();
}

void VYQSpecialItem::OnItemEdited() {
  if (!block) FindBlock();
}

// An item without a parent is left alone silently. The error is logged only when there is a parent
// but no block is found.
void VYQSpecialItem::FindBlock() {
  if (!transform()->parent()) return;
  block = GetComponentInParent<VYQBlock>(true);
  if (!block) VYQDebug::LogError("Null Blockbase in " + gameObject()->name());
}


// ---- ice on a block ----------------------------------------------------------------------------

void VYQIceBlock::Awake() {
  EnsureIceLook(0.9f, -0.2f, "", {0, 0, -0.12f}, 0.75f);
  // Comes after the look is built, because it writes the count into the text made there.
  OnItemEdited();
}

void VYQIceBlock::OnThawed() {
  if (VYQBlock* b = block.get()) b->SetBrokenIce();
}

// ---- chain lock --------------------------------------------------------------------------------

namespace {

/// A chain of alternating links from a to b (item-local), lying on the block's top face.
void ChainLine(eng::GameObject* parent, const std::string& name, Vector2 a, Vector2 b) {
  const Vector2 d = b - a;
  const float len = d.magnitude();
  // Too short for a chain, and it keeps a zero-length line out of the angle calculation.
  if (len < 0.1f) return;
  const float angle = std::atan2(d.y, d.x) * eng::Mathf::Rad2Deg;
  // One link for each full 0.34 of length, at least two. The default box from (-0.9, -0.9) to
  // (0.9, 0.9) has a diagonal of 2.55, which gives 7 links.
  const int links = std::max(2, int(len / 0.34f));
  auto light = SolidMaterial("BoardChainLink", {0.62f, 0.64f, 0.7f, 1});
  auto dark = SolidMaterial("BoardChainLinkDark", {0.42f, 0.44f, 0.5f, 1});
  auto flat = BevelBox({0.42f, 0.2f}, {0, 0}, 0.1f, 0.05f);
  auto edge = BevelBox({0.38f, 0.1f}, {0, 0}, 0.14f, 0.03f);
  for (int i = 0; i < links; ++i) {
    // Centres each link in its own share of the line, leaving half a step free at both ends: with
    // 7 links t runs from 0.07 to 0.93.
    const float t = (float(i) + 0.5f) / float(links);
    const Vector2 p = a + d * t;
    // Links turn every other one, so the line reads as a chain.
    auto* r = MeshChild(parent, name + "_" + std::to_string(i), i % 2 ? edge : flat, i % 2 ? dark : light,
                        {p.x, p.y, -0.02f});
    r->transform()->set_localEulerAngles({0, 0, angle});
  }
}

}  // namespace

void VYQChainLock::Awake() {
  EnsureEffect({1, 0.95f, 0.7f, 0.9f}, 0.8f);
  // An existing "Look" child is kept as it is, so a layout can bring its own.
  if (!gameObject()->FindChild("Look")) {
    eng::GameObject* look = eng::GameObject::Create("Look", transform());
    // Chains across the block's outline (both diagonals), then a padlock with the count.
    VYQBlock* b = GetComponentInParent<VYQBlock>(true);
    // Used when there is no block above the lock; otherwise the first cell replaces both corners.
    Vector2 lo{-0.9f, -0.9f}, hi{0.9f, 0.9f};
    if (b) {
      const Vector3 me = transform()->position();
      bool first = true;
      for (eng::Vector2Int c : b->cells) {
        const Vector2 cc = CellCenter(c);
        // Cell centres go through world space because the lock need not sit at the block's origin.
        // Subtracting only the position treats the lock's axes as the world's axes.
        const Vector3 w = b->transform()->TransformPoint({cc.x, cc.y, 0});
        const Vector2 rel{w.x - me.x, w.y - me.y};
        // Starts the box at the first cell, so the default corners do not widen it.
        if (first) lo = hi = rel;
        lo = {std::min(lo.x, rel.x), std::min(lo.y, rel.y)};
        hi = {std::max(hi.x, rel.x), std::max(hi.y, rel.y)};
        first = false;
      }
      // Widens the box from cell centres towards the block's edges. Centres at (0, 0) and (2, 0)
      // give corners (-0.62, -0.62) and (2.62, 0.62), with the padlock in the middle at (1, 0).
      lo = lo - Vector2(0.62f, 0.62f);
      hi = hi + Vector2(0.62f, 0.62f);
    }
    ChainLine(look, "ChainA", lo, hi);
    ChainLine(look, "ChainB", {lo.x, hi.y}, {hi.x, lo.y});
    auto body = SolidMaterial("BoardPadlock", {0.95f, 0.72f, 0.2f, 1});
    auto shackle = SolidMaterial("BoardPadlockShackle", {0.7f, 0.72f, 0.78f, 1});
    // The padlock hangs where the chains cross.
    const Vector2 mid = (lo + hi) * 0.5f;
    MeshChild(look, "Shackle", BevelBox({0.56f, 0.5f}, {mid.x, mid.y + 0.28f}, 0.14f, 0.12f), shackle, {0, 0, -0.05f});
    MeshChild(look, "Padlock", BevelBox({0.86f, 0.72f}, {mid.x, mid.y - 0.1f}, 0.3f, 0.12f), body, {0, 0, -0.05f});
    if (!lockedText) lockedText = MakeText("Count", {mid.x, mid.y - 0.1f, -0.4f}, 0.55f, {0.35f, 0.2f, 0.02f, 1});
  }
  // Takes effect only when the look was already there without a count text; a look built above has
  // placed its count on the padlock.
  if (!lockedText) lockedText = MakeText("Count", {0, -0.1f, -0.4f}, 0.55f, {0.35f, 0.2f, 0.02f, 1});
  OnItemEdited();
}

void VYQChainLock::OnItemEdited() {
  VYQSpecialItem::OnItemEdited();
  if (eng::TextRenderer* t = lockedText.get()) t->SetText(std::to_string(unlockValue));
}

void VYQChainLock::OnEnable() {
  // Keeps one subscription at a time, so each key lowers the count once.
  if (subscribed_) return;
  VYQNotification::AddNotification(kGameChannel, fw::EventHandler::Of<&VYQChainLock::OnGameEvent>(this));
  subscribed_ = true;
}

void VYQChainLock::OnDisable() {
  if (!subscribed_) return;
  VYQNotification::RemoveNotification(kGameChannel, fw::EventHandler::Of<&VYQChainLock::OnGameEvent>(this));
  subscribed_ = false;
}

void VYQChainLock::OnGameEvent(const void*, const fw::GameEventArgs& e) {
  if (!IsGameEvent(e, "Game_BrokenKey")) return;
  --unlockValue;
  if (eng::TextRenderer* t = lockedText.get()) t->SetText(std::to_string(unlockValue));
  PlayFx::PlaySound(23);
  PlayEffect(0, 0.5f, [this] { HideEffect(); });
  // Only the step to exactly 0 opens the lock. From 2, the first key flashes and shows 1; the
  // second goes on to the opening below. Keys arriving later push the count below 0 and stop here.
  if (unlockValue != 0) return;
  // The block is released at once, without waiting for the opening to finish.
  if (VYQBlock* b = block.get()) b->SetBokenChainLock();
  // The chains fall away while the lock opens.
  if (eng::GameObject* look = gameObject()->FindChild("Look"))
    eng::DoScale(look->transform(), 0.01f, 0.6f).SetEase(eng::Ease::InBack).SetLink(look);
  // The wait of 0.8 seconds outlasts the 0.6 second shrink, so the object does not vanish halfway
  // through it.
  PlayAni(0, 0.8f, SpecialAnimationType::Open, [this] { gameObject()->SetActive(false); });
  PlayFx::PlaySound(24);
}

// ---- key ---------------------------------------------------------------------------------------

void VYQKey::Awake() {
  if (!gameObject()->FindChild("Look")) {
    eng::GameObject* look = eng::GameObject::Create("Look", transform());
    auto gold = SolidMaterial("BoardKeyGold", {1.0f, 0.78f, 0.18f, 1});
    auto hole = SolidMaterial("BoardKeyHole", {0.6f, 0.4f, 0.05f, 1});
    MeshChild(look, "Head", Disc(0.34f, 0.16f, 18), gold, {0, 0.3f, 0});
    MeshChild(look, "Hole", Disc(0.13f, 0.18f, 12), hole, {0, 0.3f, 0});
    MeshChild(look, "Shaft", BevelBox({0.16f, 0.78f}, {0, -0.3f}, 0.14f, 0.04f), gold);
    MeshChild(look, "ToothA", BevelBox({0.22f, 0.1f}, {0.17f, -0.56f}, 0.14f, 0.03f), gold);
    MeshChild(look, "ToothB", BevelBox({0.16f, 0.1f}, {0.14f, -0.36f}, 0.14f, 0.03f), gold);
    // Tilts the whole key at once, since all its parts are children of the look.
    look->transform()->set_localEulerAngles({0, 0, -30});
  }
}

void VYQKey::OnItemStart() {
  VYQSpecialItem::OnItemStart();
  VYQBlock* b = block.get();
  // Without a block there is nothing to listen to, and listening twice to the same block would
  // announce the key twice.
  if (!b || listened_.get() == b) return;
  listenId_ = b->onBrokenBlock.AddListener(this, &VYQKey::OnBlockBroken);
  listened_ = b;
}

void VYQKey::OnDestroy() {
  // The listener is removed so the block cannot call a key that is gone. If the block went first,
  // the reference is empty and nothing is left to remove.
  if (VYQBlock* b = listened_.get()) b->onBrokenBlock.RemoveListener(listenId_);
  listened_ = nullptr;
}

// Sends the key itself along, so the receiver knows which one is to fly.
void VYQKey::OnBlockBroken() { VYQNotification::Push(this, kGameChannel, "Game_BrokenKey_Fly", static_cast<VYQKey*>(this)); }

// ---- bomb --------------------------------------------------------------------------------------

int VYQBomb::ShownSeconds(float t) { return int(std::nearbyint(t)); }

void VYQBomb::Awake() {
  eng::GameObject* node = gameObject()->FindChild("Node");
  if (!node) {
    node = eng::GameObject::Create("Node", transform());
    auto black = SolidMaterial("BoardBomb", {0.16f, 0.16f, 0.2f, 1});
    auto shine = SolidMaterial("BoardBombShine", {0.5f, 0.52f, 0.6f, 1});
    auto fuse = SolidMaterial("BoardBombFuse", {0.86f, 0.62f, 0.3f, 1});
    auto spark = SolidMaterial("BoardBombSpark", {1.0f, 0.45f, 0.15f, 1});
    MeshChild(node, "Body", Disc(0.62f, 0.5f, 24), black);
    MeshChild(node, "Shine", Disc(0.14f, 0.52f, 10), shine, {-0.3f, 0.3f, 0});
    MeshChild(node, "Cap", BevelBox({0.3f, 0.22f}, {0.36f, 0.5f}, 0.42f, 0.05f), shine);
    MeshChild(node, "Fuse", BevelBox({0.08f, 0.3f}, {0.46f, 0.72f}, 0.4f, 0.02f), fuse);
    MeshChild(node, "Spark", Star(0.2f, 0.44f), spark, {0.48f, 0.9f, 0});
  }
  // Remembered so that Explode can hide the bomb's body and SetTimer can bring it back.
  node_ = node;
  if (!timerText) {
    timerText = MakeText("Count", {0, -0.02f, -0.56f}, 0.62f, {1, 1, 1, 1});
    // Under the node the count disappears together with the body when the bomb explodes.
    timerText->transform()->SetParent(node->transform(), true);
  }
  // The effect hangs on the item and not on the node, so the flash still shows once the body is
  // hidden.
  EnsureEffect({1, 0.55f, 0.2f, 0.9f}, 0.9f);
  // A bomb that gives no time takes the game's default.
  if (timerExplosion < 0) timerExplosion = VYQJGameService::Instance()->BombTime();
  // Runs after the default time is filled in, so the text never starts from a negative value.
  OnItemEdited();
}

void VYQBomb::OnItemEdited() {
  VYQSpecialItem::OnItemEdited();
  ShowTime();
}

void VYQBomb::ShowTime() {
  if (eng::TextRenderer* t = timerText.get()) t->SetText(std::to_string(ShownSeconds(timerExplosion)));
}

void VYQBomb::OnEnable() {
  // The block is needed before listening, otherwise its breaking would go unnoticed.
  if (!block) FindBlock();
  Listen(true);
}

void VYQBomb::OnDisable() { Listen(false); }

// An id of 0 means not listening. Both directions can be repeated: each listener is added only
// while its id is 0, and removal sets the ids back to 0.
void VYQBomb::Listen(bool on) {
  if (on) {
    if (!tickId_) tickId_ = VYQJGameService::BombTick.AddListener(this, &VYQBomb::Tick);
    if (VYQBlock* b = block.get(); b && !brokenId_) {
      brokenId_ = b->onBrokenBlock.AddListener(this, &VYQBomb::OnBlockBroken);
      listened_ = b;
    }
    return;
  }
  if (tickId_) VYQJGameService::BombTick.RemoveListener(tickId_);
  // Uses the block that was listened to, since `block` may point elsewhere by now.
  if (VYQBlock* b = listened_.get(); b && brokenId_) b->onBrokenBlock.RemoveListener(brokenId_);
  tickId_ = brokenId_ = 0;
  listened_ = nullptr;
}

void VYQBomb::Tick(float delta) {
  VYQBlock* b = block.get();
  // A bomb without a block counts all the time.
  const bool counts = !b || (!b->isIceBlock && !b->IsChainLock());
  // A timer at 0 no longer ticks, so the bomb explodes only once.
  if (timerExplosion <= 0 || !counts) return;
  const int shownBefore = ShownSeconds(timerExplosion);
  // From 3.6 (shown as 4) a delta of 0.2 leaves 3.4 (shown as 3), and this change of the shown
  // number triggers the tick sound if 3 is within the limit. At 0.4 the text already reads 0, but
  // the bomb has not exploded yet and no tick sounds.
  timerExplosion -= delta;
  if (timerExplosion <= 0) {
    // Clamped so that the text ends on 0 even when the last delta overshoots.
    timerExplosion = 0;
    Explode();
  } else if (const int shown = ShownSeconds(timerExplosion);
             shown != shownBefore && shown > 0 && shown <= PlaySounds::kBombTickFromSeconds) {
    // One tick a whole second of the last few; the explosion follows the step to 0.
    PlayFx::PlaySound(PlaySounds::kBombTickSound);
  }
  ShowTime();
}

void VYQBomb::Explode() {
  if (VYQBlock* b = block.get()) b->SetBrokenBomb();
  // Hides only the node. The item has to stay active for the flash below to start and later be
  // hidden.
  SetActive(node_.get(), false);
  PlayEffect(0, 0.5f, [this] { HideEffect(); });
  PlayFx::PlaySound(PlaySounds::kBombExplodeSound);
  VYQJGameService::Instance()->LoseByBombDelayed();
}

// Also revives an exploded bomb: the body returns and, with a time above 0, Tick counts again,
// because exploding leaves the listeners in place.
void VYQBomb::SetTimer(float seconds) {
  SetActive(node_.get(), true);
  timerExplosion = seconds;
  ShowTime();
}

// Switching the object off leads to OnDisable, which ends the countdown and drops the listeners.
void VYQBomb::OnBlockBroken() { gameObject()->SetActive(false); }

// ---- items on doors ----------------------------------------------------------------------------

void VYQSpecialDoor::OnItemEdited() {
  if (!door) FindDoor();
}

void VYQSpecialDoor::OnItemStart() {
  if (!door) FindDoor();
}

// Like FindBlock, it stays silent without a parent and logs an error only when a parent exists but
// no door is found.
void VYQSpecialDoor::FindDoor() {
  if (!transform()->parent()) return;
  door = GetComponentInParent<VYQDoor>(true);
  if (!door) VYQDebug::LogError("Null Doorbase in " + gameObject()->name());
}


void VYQIceDoor::Awake() {
  // Finds the door first, since the placement below depends on its size. The count text may not
  // exist yet, which ShowCount tolerates.
  OnItemEdited();
  // The count stands on the door's ice, upright whichever side the door faces.
  if (VYQDoor* d = door.get()) {
    // Moves the ice along the door with its length: 1 cell gives x 0, 3 cells give x 2.
    transform()->set_localPosition({float(d->cells) - 1.0f, 0.5f, -kDoorHeight - 0.14f});
    Upright(gameObject());
  }
  EnsureIceLook(0.8f, -0.05f, "BoardDoorIceFlash", {0, 0, 0}, 0.62f);
  // Needed again here because a text just made by EnsureIceLook has no count in it yet.
  ShowCount();
}

// Called by Crack when the count reaches 0, just before the ice object turns off.
void VYQIceDoor::OnThawed() {
  if (VYQDoor* d = door.get()) d->BreakIce();
}
