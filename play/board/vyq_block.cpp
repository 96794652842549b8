/*
 * Carries one puzzle block from creation through dragging to removal. Awake finds or makes the
 * body, the cell colliders and the visual children; the display methods then switch those children
 * and their materials to match the block's fields. A press makes the body dynamic and records a
 * target, FixedUpdate moves the body toward it, and the release makes it kinematic again and
 * tweens it onto the grid. Door, hammer and cleaner each end the drag, leave a lower-layer copy if
 * there is a top layer, switch the cells off and finish in OnDestroyBlock, while a hammer on ice
 * stops at cracking it. A member of a linked group has no body and leaves its drag to the group
 * until SetLinkStatus frees it.
 */
#include "play/board/vyq_block.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_notification.h"
#include "core/log/vyq_debug.h"
#include "core/math/vyq_math.h"
#include "engine/prefab/prefab.h"
#include "engine/render/camera.h"
#include "engine/runtime/time.h"
#include "engine/scene/layers.h"
#include "play/board/board_look.h"
#include "play/board/vyq_board_pieces.h"
#include "play/board/vyq_door.h"
#include "play/forms/vyq_game_form.h"
#include "play/level/vyq_game_service.h"
#include "play/level/vyq_jgame_service.h"
#include "play/board/vyq_link_block.h"
#include "play/board/vyq_outline.h"
#include "play/board/vyq_special_items.h"
#include "play/board/vyq_map_entity.h"
#include "play/level/play_fx.h"

namespace {

using eng::Vector2;
using eng::Vector3;

// The layer is defined on the first call and not during static start-up, then the same number is
// reused.
int BlockLayer() {
  static const int layer = eng::Layers::Define("Block");
  return layer;
}

// Hands out a raw pointer without ownership, and it can be null: callers test it before they look
// up a material.
VYQGameMaterial* Materials() { return VYQJGameService::Instance()->Material().get(); }

// A null material leaves the renderer with what it had, so a lookup that finds nothing does not
// blank the part.
void SetMaterial(eng::MeshRenderer* r, const std::shared_ptr<eng::Material>& m) {
  if (r && m) r->set_sharedMaterial(m);
}

// Accepts an empty reference, so the display methods can pass parts that a block does not have. It
// writes only on a real change.
void SetActive(const eng::Ref<eng::GameObject>& go, bool on) {
  if (eng::GameObject* g = go.get())
    if (g->activeSelf() != on) g->SetActive(on);
}

/// The object's world rotation back to none (items stay upright when the block turns).
void Upright(const eng::Ref<eng::GameObject>& go) {
  if (eng::GameObject* g = go.get()) g->transform()->set_rotation(eng::Quaternion::identity());
}

bool InGuide() { return VYQJGameService::Instance()->GameData().IsGuide(); }

}  // namespace

// ---- creation ----------------------------------------------------------------------------------

void VYQBlock::Awake() {
  // A block without a template is its own template, so MakeLowerLayerCopy clones this very object.
  if (!blockTemplate) blockTemplate = this;
  if (eng::Transform* parent = transform()->parent())
    if (auto* group = parent->gameObject()->GetComponent<VYQLinkBlock>()) mLinkBlock = group;
  // The link flag means that a group owns the body. Left set without a group, it would skip the
  // body creation below and FixedUpdate would refuse to move the block.
  if (!mLinkBlock) isLink = false;
  if (!rigidBody) rigidBody = GetComponent<eng::Rigidbody2D>();
  // A linked member has no body of its own: its cells join the group's.
  if (!rigidBody && !isLink) {
    // Layouts normally carry the body; a block without one makes its own.
    auto* rb = gameObject()->AddComponent<eng::Rigidbody2D>();
    // Kinematic is the resting state; OnTouchDown makes the body dynamic for the length of a drag.
    rb->set_bodyType(eng::RigidbodyType2D::Kinematic);
    rb->set_collisionDetectionMode(eng::CollisionDetectionMode2D::Continuous);
    // Without a material of its own the block gets zero friction and zero bounce, so it slides
    // along walls instead of sticking to them or springing back.
    rb->set_sharedMaterial(physicsMaterial2D.value_or(eng::PhysicsMaterial2D{0, 0}));
    rigidBody = rb;
  }
  // Applies to a body from the layout too; with gravity a dynamic body would sink down the board
  // during a drag.
  if (auto* rb = rigidBody.get()) rb->set_gravityScale(0);
  // Cells and look must exist before UpdateDisplay, which only switches and paints parts that are
  // already there.
  MakeCells();
  BuildLook();
  originalScale = transform()->localScale();
  // Our layouts keep colours, not baked materials: the block takes its look now.
  UpdateDisplay();
  // Comes after the snap and the turn in UpdateDisplay, because the pieces are placed in world
  // space; a later turn of the block would carry them off their joints.
  MakeChainPieces();
}

// Cells already among the children, switched-off ones included, are kept as they are. This covers
// layouts that bring their own and clones that arrive with the cells of their source.
void VYQBlock::MakeCells() {
  std::vector<VYQColliderBlock*> existing;
  gameObject()->GetComponentsInChildren(existing, true);
  if (existing.empty()) {
    eng::GameObject* holder = gameObject()->FindChild("Cells");
    if (!holder) holder = eng::GameObject::Create("Cells", transform());
    holder->set_layer(BlockLayer());
    int i = 0;
    for (eng::Vector2Int c : cells) {
      eng::GameObject* cell = eng::GameObject::Create("Cell_" + std::to_string(i++), holder->transform());
      cell->set_layer(BlockLayer());
      // The press ray meets the cell at the block's top face, where the player sees it.
      Vector2 p = BoardLook::CellCenter(c);
      cell->transform()->set_localPosition({p.x, p.y, -BoardLook::kBlockHeight});
      auto* box = cell->AddComponent<eng::BoxCollider2D>();
      box->set_size({BoardLook::kCellCollider, BoardLook::kCellCollider});
      existing.push_back(cell->AddComponent<VYQColliderBlock>());
    }
  }
  // A list filled by the layout is left alone. The door test and DeactivateCells work from this
  // list, so a cell missing from it is neither tested nor switched off there.
  if (colliderBlocks.empty())
    for (VYQColliderBlock* c : existing) colliderBlocks.push_back(c);
  MakeSeams();
}

// An existing "Seams" child ends the method, so a clone that brought its seams along does not get
// a second set.
void VYQBlock::MakeSeams() {
  // The cell colliders keep a clearance round each cell so blocks slide past each other; inside a
  // block that leaves dead strips between its own cells, just where players press. Press-only
  // pieces fill them; they lie inside the block's footprint, so the clearance outside stays.
  if (gameObject()->FindChild("Seams")) return;
  eng::GameObject* holder = eng::GameObject::Create("Seams", transform());
  holder->set_layer(BlockLayer());
  auto has = [this](eng::Vector2Int c) { return std::find(cells.begin(), cells.end(), c) != cells.end(); };
  // With a 2-unit cell and a 1.8 collider the strip between two neighbours is 0.2 wide and 1.8
  // long.
  const float gap = BoardLook::kCell - BoardLook::kCellCollider;
  const float side = BoardLook::kCellCollider;
  int i = 0;
  // Seams carry a plain box and no VYQColliderBlock, so they stay out of colliderBlocks and the
  // door test does not count them as cells.
  auto piece = [&](eng::Vector2 at, eng::Vector2 size) {
    eng::GameObject* go = eng::GameObject::Create("Seam_" + std::to_string(i++), holder->transform());
    go->set_layer(BlockLayer());
    go->transform()->set_localPosition({at.x, at.y, -BoardLook::kBlockHeight});
    go->AddComponent<eng::BoxCollider2D>()->set_size(size);
  };
  // Looking only right and up visits each pair of neighbours once. A 2x2 block gets two upright
  // strips, two level ones and one centre square, five pieces in all.
  for (eng::Vector2Int c : cells) {
    const Vector2 p = BoardLook::CellCenter(c);
    const eng::Vector2Int right{c.x + 1, c.y}, up{c.x, c.y + 1}, corner{c.x + 1, c.y + 1};
    const Vector2 pr = BoardLook::CellCenter(right), pu = BoardLook::CellCenter(up);
    if (has(right)) piece({(p.x + pr.x) / 2, p.y}, {gap, side});
    if (has(up)) piece({p.x, (p.y + pu.y) / 2}, {side, gap});
    // The small square where four cells meet is filled only if all four belong to the block. In an
    // L of three cells that square borders the open corner, and filling it would reach into the
    // clearance there.
    if (has(right) && has(up) && has(corner)) piece({(p.x + pr.x) / 2, (p.y + pu.y) / 2}, {gap, gap});
  }
}

void VYQBlock::BuildLook() {
  using namespace BoardLook;
  // Each part below is made only where its field is still empty, so whatever the layout has
  // supplied is kept. The child is also looked up by name before a new one is made.
  eng::GameObject* center = centerBlockTransform.get();
  if (!center) {
    center = gameObject()->FindChild("Center");
    if (!center) center = eng::GameObject::Create("Center", transform());
    centerBlockTransform = center;
  }
  // The body gets no material here; SetupSorvane and ToggleIceStatus choose it from the colour and
  // the ice state.
  if (!meshBlock) meshBlock = MeshChild(center, "Mesh", BlockBody(cells), nullptr);

  // Screws at the shape's outer corners, under "Screws" of the body.
  eng::GameObject* body = meshBlock->gameObject();
  eng::GameObject* screws = body->FindChild("Screws");
  if (!screws) {
    screws = eng::GameObject::Create("Screws", body->transform());
    int i = 0;
    for (Vector2 p : ScrewPoints(cells))
      MeshChild(screws, "Screw_" + std::to_string(i++), Disc(0.2f, 0.1f), nullptr, {p.x, p.y, -kBlockHeight});
  }
  if (!ScrewTransform) ScrewTransform = screws;

  // Star, nail, marks and items all share this point on the middle cell, at the body's front face.
  const Vector2 mid = CellCenter(MiddleCell(cells));
  const Vector3 onTop{mid.x, mid.y, -kBlockHeight};
  if (!toplayerTransform) {
    eng::GameObject* top = center->FindChild("TopLayer");
    if (!top) top = eng::GameObject::Create("TopLayer", center->transform());
    toplayerTransform = top;
  }
  if (!meshTopBlock) meshTopBlock = MeshChild(toplayerTransform.get(), "TopMesh", TopLayer(cells), nullptr);
  if (!starlayerTransform)
    starlayerTransform =
        MeshChild(center, "Star", Star(0.62f, 0.16f), SolidMaterial("BoardStar", {1.0f, 0.878f, 0.4f, 1}), onTop)
            ->gameObject();
  if (!DingTransform)
    DingTransform =
        MeshChild(center, "Ding", Disc(0.42f, 0.28f, 16), SolidMaterial("BoardNail", {0.72f, 0.72f, 0.78f, 1}), onTop)
            ->gameObject();
  // The cover's front lies at -1.28 and its back at -1.18, so it stands 0.08 proud of the body's
  // face at -1.2 and sinks 0.02 into it, leaving no slit between them.
  if (!iceCover_)
    iceCover_ = MeshChild(center, "IceCover", Cover(cells, -kBlockHeight - 0.08f, 0.1f),
                          SolidMaterial("BoardIceCover", {0.86f, 0.95f, 1.0f, 0.55f}, 3001))
                    ->gameObject();
  // Must run after the ice cover exists, since the adoption test compares with it, and before the
  // fallbacks below, which fill the slots that no item has taken.
  AdoptItems(onTop);
  // Without an ice item the cover stands in for it, and ToggleIceStatus then simply sets the same
  // object twice.
  if (!iceBlockTransform) iceBlockTransform = iceCover_;
  if (!center->FindChild("Shadow")) {
    // A soft shadow on the floor, drawn after the floor and before every piece.
    auto shadow = SolidMaterial("BoardShadow", {0.12f, 0.1f, 0.25f, 0.16f}, 1500);
    shadow->set_shader(eng::ShaderKind::Unlit);
    MeshChild(center, "Shadow", Shadow(cells, {0.18f, -0.22f}, -0.01f), shadow);
  }
  // The highlight's front at -1.24 lies between the body's face at -1.2 and the ice cover's at
  // -1.28.
  if (!highlightTransform)
    highlightTransform = MeshChild(center, "Highlight", Cover(cells, -kBlockHeight - 0.04f, 0.04f),
                                   SolidMaterial("BoardHighlight", {1, 1, 1, 0.35f}, 3001))
                             ->gameObject();
  // The marks are taken whole or not at all: a single entry from the layout keeps both default
  // arrows from being made.
  if (movementConstraintTransform.empty()) {
    auto mark = SolidMaterial("BoardMark", {1, 1, 1, 0.85f});
    // XLocked: the block moves along y only; YLocked: along x only.
    auto* markX = MeshChild(center, "MarkXLocked", Arrow(1.5f, 0.1f), mark, onTop);
    auto* markY = MeshChild(center, "MarkYLocked", Arrow(1.5f, 0.1f), mark, onTop);
    // Arrow builds its mesh along y, so a quarter turn lays this one along x.
    markY->transform()->set_localEulerAngles({0, 0, 90});
    movementConstraintTransform[MoveConstraint::XLocked] = markX->gameObject();
    movementConstraintTransform[MoveConstraint::YLocked] = markY->gameObject();
  }
  if (!BombedTransform) {
    // A bomb without its item in the layout counts from the game's default time.
    eng::GameObject* bomb = eng::GameObject::Create("Bomb", transform());
    // The node is made for unbombed blocks too, so that ToggleBombed has something to switch;
    // without the component, Bomb() returns null for it.
    bomb->transform()->set_localPosition(onTop);
    if (isBombed) bomb->AddComponent<VYQBomb>();
    BombedTransform = bomb;
  }
  // Effect points: the burst of a bomb, the shards of broken ice, where the hammer strikes.
  if (!gameEffectTransform.count(GameEffectType::EffectType_Bomb))
    gameEffectTransform[GameEffectType::EffectType_Bomb] =
        MeshChild(center, "EffectBomb", Star(1.0f, 0.1f), SolidMaterial("BoardBombBurst", {0.3f, 0.22f, 0.2f, 0.85f}, 3003),
                  {onTop.x, onTop.y, onTop.z - 0.02f})
            ->gameObject();
  if (!gameEffectTransform.count(GameEffectType::EffectType_BrokenIce))
    gameEffectTransform[GameEffectType::EffectType_BrokenIce] =
        MeshChild(center, "EffectBrokenIce", Star(1.1f, 0.06f), SolidMaterial("BoardIceShards", {0.92f, 0.98f, 1.0f, 0.9f}, 3003),
                  {onTop.x, onTop.y, onTop.z - 0.2f})
            ->gameObject();
  // This point has no renderer. It only marks a position 1 unit in front of the block's face,
  // which EffectPoint reads even while the node is switched off.
  if (!gameEffectTransform.count(GameEffectType::EffectType_Hammer)) {
    eng::GameObject* point = eng::GameObject::Create("EffectHammer", center->transform());
    point->transform()->set_localPosition({onTop.x, onTop.y, onTop.z - 1.0f});
    gameEffectTransform[GameEffectType::EffectType_Hammer] = point;
  }
  if (!chainlayerTransform) chainlayerTransform = eng::GameObject::Create("Chains", center->transform());
  for (auto type : {ChainLock_KeyType::Key, ChainLock_KeyType::ChainLock, ChainLock_KeyType::Locker})
    if (!chainLock_KeysTransform.count(type)) {
      auto* go = eng::GameObject::Create(std::string(eng::EnumToName(type)), center->transform());
      go->transform()->set_localPosition(onTop);
      // Key and ChainLock start hidden until ToggleChainLockKey picks one. It has no case for
      // Locker, so that node keeps the state given here.
      go->SetActive(type == ChainLock_KeyType::Locker);
      chainLock_KeysTransform[type] = go;
    }

  // The lists are rebuilt from the children, hidden ones included, so that screws from the layout
  // and screws made above are painted alike.
  screwNodes.clear();
  screwTopNodes.clear();
  if (eng::GameObject* s = body->FindChild("Screws")) s->GetComponentsInChildren(screwNodes, true);
  if (eng::MeshRenderer* top = meshTopBlock.get())
    if (eng::GameObject* s = top->gameObject()->FindChild("Screws")) s->GetComponentsInChildren(screwTopNodes, true);
}

void VYQBlock::AdoptItems(Vector3 onTop) {
  // Only direct children are looked at, and the first of each kind wins because it fills the slot.
  // The ice slot also counts as free while it holds the plain cover. A child that is not adopted
  // keeps its own place.
  for (int i = 0; i < transform()->childCount(); ++i) {
    eng::GameObject* child = transform()->GetChild(i)->gameObject();
    auto place = [&] { child->transform()->set_localPosition(onTop); };
    if (child->GetComponent<VYQIceBlock>() && (!iceBlockTransform || iceBlockTransform.get() == iceCover_.get())) {
      iceBlockTransform = child;
      place();
    } else if (child->GetComponent<VYQBomb>() && !BombedTransform) {
      BombedTransform = child;
      place();
    } else if (child->GetComponent<VYQChainLock>() && !chainLock_KeysTransform.count(ChainLock_KeyType::ChainLock)) {
      chainLock_KeysTransform[ChainLock_KeyType::ChainLock] = child;
      place();
    } else if (child->GetComponent<VYQKey>() && !chainLock_KeysTransform.count(ChainLock_KeyType::Key)) {
      chainLock_KeysTransform[ChainLock_KeyType::Key] = child;
      place();
    }
  }
}

namespace {
/// World centres of a block's cells, from its fields (its turn may not be applied yet).
std::vector<Vector2> WorldCells(const VYQBlock& b) {
  std::vector<Vector2> out;
  const Vector3 p = b.transform()->position();
  const float a = DirectionAngle(b.direction) * eng::Mathf::Deg2Rad;
  const float cs = std::cos(a), sn = std::sin(a);
  for (eng::Vector2Int c : b.cells) {
    const Vector2 l = BoardLook::CellCenter(c);
    // Rotates the local centre, then adds the position. With the block at (4, 2) and an angle of
    // 90 degrees, a centre at (2, 0) lands on (4, 4). Rounding drops the tiny remainders of cos
    // and sin, so cells of different blocks can be compared.
    out.push_back({std::round(p.x + l.x * cs - l.y * sn), std::round(p.y + l.x * sn + l.y * cs)});
  }
  return out;
}

// Expects a step along one axis: (0, 1) gives Top and (-1, 0) gives Left. The vertical part is
// tested first, and a zero vector falls through to Right.
DirectionRotation DirectionOf(Vector2 d) {
  if (d.y > 0.5f) return DirectionRotation::Top;
  if (d.y < -0.5f) return DirectionRotation::Bottom;
  return d.x < 0 ? DirectionRotation::Left : DirectionRotation::Right;
}
}  // namespace

void VYQBlock::MakeChainPieces() {
  VYQLinkBlock* group = mLinkBlock;
  eng::GameObject* layer = chainlayerTransform.get();
  // Chains already under the layer, from a layout or a clone, are kept and no second set is made.
  if (!group || !isLink || !layer || !layer->GetComponentsInChildren<VYQChain>(true).empty()) return;
  // Gathers the cells of the siblings that are still linked; a member that has been freed gets no
  // chain drawn toward it.
  std::vector<Vector2> others;
  for (int i = 0; i < group->transform()->childCount(); ++i) {
    auto* b = group->transform()->GetChild(i)->gameObject()->GetComponent<VYQBlock>();
    if (b && b != this && b->isLink)
      for (Vector2 w : WorldCells(*b)) others.push_back(w);
  }
  static const int chainLayer = eng::Layers::Define("Chain");
  using namespace BoardLook;
  auto metal = SolidMaterial("BoardLinkMetal", {0.8f, 0.82f, 0.88f, 1});
  auto rivet = SolidMaterial("BoardLinkRivet", {0.4f, 0.42f, 0.5f, 1});
  auto plate = BevelBox({0.62f, 0.5f}, {0, 0.05f}, 0.1f, 0.08f);
  auto bar = BevelBox({0.34f, 0.82f}, {0, -0.2f}, 0.22f, 0.08f);
  auto head = Disc(0.11f, 0.26f, 10);
  int n = 0;
  // One cell's distance in each of the four directions. Both members of a joint run this search,
  // so each side lays its own piece in its own colour.
  const Vector2 steps[4] = {{0, 2}, {-2, 0}, {2, 0}, {0, -2}};
  for (Vector2 w : WorldCells(*this))
    for (Vector2 s : steps) {
      const Vector2 next = w + s;
      bool linked = false;
      for (Vector2 o : others) linked |= std::fabs(o.x - next.x) < 0.1f && std::fabs(o.y - next.y) < 0.1f;
      if (!linked) continue;
      const Vector2 d = s * 0.5f;
      eng::GameObject* piece = eng::GameObject::Create("Chain_" + std::to_string(n++), layer->transform());
      piece->set_layer(chainLayer);
      // For a cell at (4, 2) with a linked neighbour at (6, 2), d is (1, 0) and the piece sits at
      // x = 4.75, a quarter unit short of the shared edge at 5. The small step in z keeps it in
      // front of the block's face.
      piece->transform()->set_position({w.x + d.x * 0.75f, w.y + d.y * 0.75f, -kBlockHeight - 0.02f});
      auto* chain = piece->AddComponent<VYQChain>();
      chain->colorChain = colorName;
      chain->directionChain = DirectionOf(d);
      chain->meshChainTF = piece;
      // The piece points from its own cell toward the neighbour it holds.
      piece->transform()->set_rotation(eng::Quaternion::Euler(0, 0, DirectionAngle(chain->directionChain)));
      auto* box = piece->AddComponent<eng::BoxCollider2D>();
      // A trigger reports overlaps without pushing, so chain pieces do not hold blocks apart.
      box->set_isTrigger(true);
      box->set_size({0.5f, 0.5f});
      // Only the plate is handed to the chain's renderer list, and it has no material until
      // RefreshMaterial below; bar and rivet stay metal whatever the colour.
      chain->renderersChain.push_back(MeshChild(piece, "Plate", plate, nullptr));
      MeshChild(piece, "Bar", bar, metal);
      MeshChild(piece, "Rivet", head, rivet, {0, 0.05f, 0});
      chain->RefreshMaterial();
    }
}

void VYQBlock::Start() {
  // A body that came with the layout may be of another type; at rest it must not be pushed by its
  // neighbours.
  if (auto* rb = rigidBody.get()) rb->set_bodyType(eng::RigidbodyType2D::Kinematic);
  // A lower-layer copy was already added by MakeLowerLayerCopy, so the board can be given the same
  // block twice.
  if (VYQMapEntity* board = VYQMapEntity::Current()) board->AddBlock(this);
  // Only the body draws the outline; the rest of the look keeps out of it.
  for (eng::Renderer* r : gameObject()->GetComponentsInChildren<eng::Renderer>(true))
    if (r != meshBlock.get() && r != meshTopBlock.get()) r->gameObject()->set_tag("Finish");
  // A linked member gets no outline here; SetLinkStatus adds one when the member comes free.
  if (!outline) outline = GetComponent<TestOutline>();
  if (!outline && !isLink) {
    auto* o = gameObject()->AddComponent<TestOutline>();
    o->lineWidth = kOutlineWidth;
    outline = o;
  }
  if (TestOutline* o = outline.get()) o->set_enabled(false);
}

void VYQBlock::OnPointerDown(eng::PointerEventData& eventData) {
  // A press on any member goes to the group, so the whole group is dragged and this block's own
  // touch handling is passed over.
  if (isLink && mLinkBlock) {
    mLinkBlock->OnPointerDown(eventData);
    return;
  }
  VYQDragHandler::OnPointerDown(eventData);
}

void VYQBlock::OnDestroy() { OnBlockDestroyed(); }

// ---- display -----------------------------------------------------------------------------------

void VYQBlock::UpdateDisplay() {
  VYQFrame::UpdateDisplay();
  ToggleLayerHolder();
  SnapToGrid();
  SetupDirectionRotation();
  ToggleMovementConstraint();
  // Must follow ToggleLayerHolder, which paints body and screws in the block's colour. In the
  // other order that colour would cover the ice material.
  ToggleIceStatus();
  ToggleChainLockKey();
  ToggleBombed();
}

// Also clears the highlight and every effect node, so calling this while an effect plays hides it.
void VYQBlock::ToggleLayerHolder() {
  SetupSorvane();
  SetActive(toplayerTransform, isHasTopLayer);
  if (isHasTopLayer) SetupColorTopLayer();
  ActiveHighlight(false);
  for (auto& [type, go] : gameEffectTransform) SetActive(go, false);
}

void VYQBlock::SetupSorvane() {
  // An immovable block shows the nail in place of its screws. This is set before the material
  // test, so it holds even when no materials are loaded.
  SetActive(ScrewTransform, colorName != BlockColor::DarkNoMove);
  SetActive(DingTransform, colorName == BlockColor::DarkNoMove);
  VYQGameMaterial* mats = Materials();
  if (!mats) {
    VYQDebug::Log("============GameMaterial数据为空", "FFCC00", {});
    return;
  }
  VYQDebug::Log("============GameMaterial有数据：" + std::to_string(mats->MaterialGroups.size()));
  SetMaterial(meshBlock.get(), VYQGameMaterial::Find(mats->MaterialGroups, colorName));
  SetActive(starlayerTransform, ColorRules::IsStar(colorName));
  auto screw = VYQGameMaterial::Find(mats->ScrewMaterialGroups, colorName);
  for (eng::MeshRenderer* r : screwNodes) SetMaterial(r, screw);
}

void VYQBlock::SetupColorTopLayer() {
  VYQGameMaterial* mats = Materials();
  if (!mats || !isHasTopLayer) return;
  SetMaterial(meshTopBlock.get(), VYQGameMaterial::Find(mats->MaterialGroups, colorTopLayer));
  auto screw = VYQGameMaterial::Find(mats->ScrewMaterialGroups, colorTopLayer);
  // BuildLook makes no screws for the top layer, so this list is filled only when the layout
  // brings them.
  for (eng::MeshRenderer* r : screwTopNodes) SetMaterial(r, screw);
}

// The turn comes first: the items are set upright in world space, and a turn made afterwards would
// tilt them again. The chain lock is left out and turns with its block.
void VYQBlock::SetupDirectionRotation() {
  transform()->set_localEulerAngles({0, 0, DirectionAngle(direction)});
  Upright(iceBlockTransform);
  Upright(BombedTransform);
  auto key = chainLock_KeysTransform.find(ChainLock_KeyType::Key);
  if (key != chainLock_KeysTransform.end()) Upright(key->second);
}

void VYQBlock::ToggleMovementConstraint() {
  // The marks are children of the block and turn with it, so on a quarter-turned block they trade
  // places. An XLocked block facing Left shows the YLocked arrow: it lies along local x, which now
  // points along world y, the axis still free.
  const bool turned = direction == DirectionRotation::Left || direction == DirectionRotation::Right;
  bool showX = false, showY = false;
  if (moveConstraint == MoveConstraint::XLocked) (turned ? showY : showX) = true;
  if (moveConstraint == MoveConstraint::YLocked) (turned ? showX : showY) = true;
  auto& marks = movementConstraintTransform;
  if (!marks.empty()) {
    auto x = marks.find(MoveConstraint::XLocked);
    if (x != marks.end()) SetActive(x->second, showX);
  }
  if (marks.size() > 1) {
    auto y = marks.find(MoveConstraint::YLocked);
    if (y != marks.end()) SetActive(y->second, showY);
  }
  ToggleMovementConstraintRigidBody();
}

// The body's constraints act on world axes, so here a turned block needs no swap. Rotation is
// frozen in each case, or a push off-centre would spin the block during a drag. A linked member
// has no body and returns early.
void VYQBlock::ToggleMovementConstraintRigidBody() {
  eng::Rigidbody2D* rb = rigidBody.get();
  if (!rb) return;
  using C = eng::RigidbodyConstraints2D;
  switch (moveConstraint) {
    case MoveConstraint::XLocked: rb->set_constraints(C::FreezePositionX | C::FreezeRotation); break;
    case MoveConstraint::YLocked: rb->set_constraints(C::FreezePositionY | C::FreezeRotation); break;
    default: rb->set_constraints(C::FreezeRotation); break;
  }
}

void VYQBlock::ToggleIceStatus() {
  SetActive(iceCover_, isIceBlock);
  SetActive(ScrewTransform, colorName != BlockColor::DarkNoMove);
  SetActive(DingTransform, colorName == BlockColor::DarkNoMove);
  VYQGameMaterial* mats = Materials();
  if (!mats) return;
  // Ice hides the block's colour on body and screws alike; once it is gone the colour is looked up
  // again from colorName, so nothing has to be remembered.
  if (isIceBlock) {
    SetMaterial(meshBlock.get(), mats->iceMaterial);
    for (eng::MeshRenderer* r : screwNodes) SetMaterial(r, mats->iceScrewMaterial);
  } else {
    SetMaterial(meshBlock.get(), VYQGameMaterial::Find(mats->MaterialGroups, colorName));
    auto screw = VYQGameMaterial::Find(mats->ScrewMaterialGroups, colorName);
    for (eng::MeshRenderer* r : screwNodes) SetMaterial(r, screw);
  }
  SetActive(iceBlockTransform, isIceBlock);
}

void VYQBlock::ToggleChainLockKey() {
  // A missing slot gives an empty reference, which SetActive ignores, so the cases below need no
  // checks of their own.
  auto find = [&](ChainLock_KeyType t) -> eng::Ref<eng::GameObject> {
    auto it = chainLock_KeysTransform.find(t);
    return it == chainLock_KeysTransform.end() ? eng::Ref<eng::GameObject>() : it->second;
  };
  switch (chainLocker_KeyType) {
    case ChainLock_KeyType::Key:
      SetActive(find(ChainLock_KeyType::Key), true);
      SetActive(find(ChainLock_KeyType::ChainLock), false);
      break;
    case ChainLock_KeyType::ChainLock:
      SetActive(find(ChainLock_KeyType::ChainLock), true);
      SetActive(find(ChainLock_KeyType::Key), false);
      break;
    case ChainLock_KeyType::None:
      SetActive(find(ChainLock_KeyType::ChainLock), false);
      SetActive(find(ChainLock_KeyType::Key), false);
      break;
    default:
      break;
  }
}

void VYQBlock::ToggleBombed() { SetActive(BombedTransform, isBombed); }

void VYQBlock::SetDirectionBlock(DirectionRotation d) {
  direction = d;
  SetupDirectionRotation();
}

void VYQBlock::SetUpStatusBlock() {
  if (moveConstraint == MoveConstraint::None || movementConstraintTransform.size() <= 1) return;
  auto it = movementConstraintTransform.find(moveConstraint);
  if (it != movementConstraintTransform.end()) SetActive(it->second, true);
}

// ---- snap rule ---------------------------------------------------------------------------------

Vector3 VYQBlock::RoundPostion(Vector3 p, float step) {
  // Splits off the whole steps and rounds the rest. With step 2, 5.2 is two steps and a rest of
  // 0.6, which rounds up to 6. Exact halves go to the even side under the default rounding mode,
  // here toward zero: 3 gives 2 and -3 gives -2. The step must not be zero.
  auto axis = [step](float v) {
    float q = std::trunc(v / step);
    float r = std::fmod(v, step) / step;
    return q * step + std::nearbyint(r) * step;
  };
  // Depth is dropped: the result lies at z = 0 whatever came in.
  return {axis(p.x), axis(p.y), 0};
}

// ---- dragging ----------------------------------------------------------------------------------

bool VYQBlock::IsDrag() const {
  // The order matters for linked blocks: a chain lock or the immovable colour refuses the drag
  // before the group is asked, and otherwise the group's answer replaces the block's own flag.
  if (!VYQJGameService::Instance()->IsPlaying()) return false;
  if (IsChainLock() || colorName == BlockColor::DarkNoMove) return false;
  if (isLink && mLinkBlock) return mLinkBlock->IsDrag();
  return isDragging;
}

// Iced blocks still accept the press, because OnTouchDown answers it with a wobble or a hammer
// blow.
bool VYQBlock::IsAcceptEventMouseDown() const {
  return !isBroken && !IsChainLock() && colorName != BlockColor::DarkNoMove && !isLink;
}

Vector3 VYQBlock::GetPointInput() const {
  eng::Ray ray = GetTouchRay(0);
  // A ray almost parallel to the floor would divide by nearly zero, so it yields the default point
  // instead.
  if (std::fabs(ray.direction.z) <= 0.0001f) return {};
  // Distance along the ray to the plane z = 0: from z = -10 with a direction of 0.5 in z, t is 20.
  float t = -ray.origin.z / ray.direction.z;
  return ray.origin + ray.direction * t;
}

void VYQBlock::OnTouchDown() {
  VYQDragHandler::OnTouchDown();
  auto* game = VYQJGameService::Instance();
  auto* flow = VYQGameService::Instance();
  // The first press on a waiting level starts play. It has to come before the drag, since IsDrag
  // refuses until the game is playing.
  if (game->Status() == GameEnumStatus::GameReady) {
    flow->SetPlayState(GameStatus::Playing);
    game->RequestGameStatus(GameEnumStatus::GamePlaying);
  }
  // An armed cleaner uses up the press even on an iced block, where it does nothing, so no drag
  // starts by accident.
  if (flow->ArmedProp() == LevelProps::Cleaner) {
    if (!isIceBlock) flow->UseCleanerOnBlock(colorName);
    return;
  }
  if (flow->ArmedProp() == LevelProps::Hammer) {
    BrokenBlockByHammer();
    flow->UseHammerOnBlock();
    return;
  }
  // Returns before the body is made dynamic; OnTouchUp has the matching early return.
  if (isIceBlock) {
    IceWobble();
    return;
  }
  // Only a dynamic body is stopped by walls and resting blocks; a kinematic one would be moved
  // straight through them.
  if (auto* rb = rigidBody.get()) rb->set_bodyType(eng::RigidbodyType2D::Dynamic);
  posTarget = GetPointInput();
  // Remembers where on the block the finger landed. With the block at (4, 2) and the finger at
  // (4.5, 2.3) the offset is (-0.5, -0.3), so the first goal is (4, 2) again and the block does
  // not jump.
  offsetTarget = transform()->position() - posTarget;
  offsetTarget.z = 0;
  sounds_.PickedUp(transform()->position());
  if (TestOutline* o = outline.get()) o->set_enabled(true);
  if (InGuide())
    if (VYQGameForm* form = VYQGameForm::Current()) form->HideGuideFinger();
  VYQJGameService::DragStarted.Invoke(this);
}

void VYQBlock::IceWobble() {
  eng::GameObject* c = centerBlockTransform.get();
  if (!c) return;
  eng::Transform* t = c->transform();
  const Vector3 back = originalScale;
  // Only the visual centre is squashed, by a different random factor on each axis; the cells hang
  // elsewhere and keep their size. The way back hangs on the y tween alone, so it starts once.
  eng::DoScaleX(t, VYQMath::RandomFloatRange(0.92f, 0.98f), 0.1f).SetEase(eng::Ease::OutBack, 2);
  eng::DoScaleY(t, VYQMath::RandomFloatRange(0.92f, 0.98f), 0.1f)
      .SetEase(eng::Ease::OutBack, 2)
      .OnComplete([t, back] { eng::DoScale(t, back, 0.3f).SetEase(eng::Ease::OutElastic, 3, 0.1f); });
}

void VYQBlock::OnDrag() {
  VYQDragHandler::OnDrag();
  // Only records the target. The body is moved in FixedUpdate, in step with the physics that
  // resolves the contacts.
  posTarget = GetPointInput();
}

void VYQBlock::FixedUpdate() {
  if (!IsDrag() || isIceBlock || isBroken || isLink) return;
  eng::Rigidbody2D* rb = rigidBody.get();
  if (!rb) return;
  // The share of the remaining distance covered in one step: a speed of 20 with a step of 0.02
  // would give 0.4, so the block eases toward the finger. The cap at 1 keeps a high speed from
  // overshooting the goal.
  const float t = eng::Mathf::Clamp(speed * eng::Time::fixedDeltaTime(), 0.0f, 1.0f);
  const Vector3 p = transform()->position();
  const Vector3 goal = posTarget + offsetTarget;
  // Called before the move and with exactly the move requested below, since the next call compares
  // it with the distance really covered. If 1 unit was asked and 0.1 covered, under a quarter, the
  // bump sounds once; it can sound again only after a step covers more than 0.6 of its request.
  sounds_.Step(p, {(goal.x - p.x) * t, (goal.y - p.y) * t});
  rb->MovePosition({p.x + (goal.x - p.x) * t, p.y + (goal.y - p.y) * t});
}

void VYQBlock::Update() {
  VYQDragHandler::Update();
  if (doorTriggerTimeAfterOutDrag > 0) doorTriggerTimeAfterOutDrag -= eng::Time::deltaTime();
}

void VYQBlock::LateUpdate() {
  VYQDragHandler::LateUpdate();
  // Repeated each frame while the block leaves, so that current planes are used and a renderer
  // added since the exit began is cut too.
  if (exitClipped_) ClipToBoard();
}

void VYQBlock::OnTouchUp() {
  if (isIceBlock) return;
  VYQDragHandler::OnTouchUp();
  // Kinematic before the tween starts, so that contacts do not push against the slide into the
  // cell.
  if (auto* rb = rigidBody.get()) rb->set_bodyType(eng::RigidbodyType2D::Kinematic);
  // The callback holds a checked reference, because the block may be gone before the 0.2 seconds
  // are over.
  eng::DoMove(transform(), GetSnappedPosition(), 0.2f).OnComplete([life = eng::Ref<VYQBlock>(this)] {
    if (VYQBlock* b = life.get()) b->sounds_.Settled(b->transform()->position());
  });
  // As long as the snap tween, so a block that the snap carries up to a door can still go out
  // through it; see IsAcceptTriggerDoor.
  doorTriggerTimeAfterOutDrag = 0.2f;
  if (TestOutline* o = outline.get()) o->set_enabled(false);
  if (InGuide())
    if (VYQGameForm* form = VYQGameForm::Current()) form->ShowGuideFinger();
  PlayFx::PlayUISound(3);
  VYQJGameService::DragEnded.Invoke(this);
}

// Ends a drag at once: SnapToGrid takes the place of the tween, and no sound or DragEnded is
// issued here. The removal paths call it before they copy or animate the block.
void VYQBlock::ResetDrag() {
  VYQDragHandler::ResetDrag();
  if (auto* rb = rigidBody.get()) rb->set_bodyType(eng::RigidbodyType2D::Kinematic);
  SnapToGrid();
  if (TestOutline* o = outline.get()) o->set_enabled(false);
}

bool VYQBlock::IsAcceptTriggerDoor() const {
  if (!VYQJGameService::Instance()->IsPlaying()) return false;
  return doorTriggerTimeAfterOutDrag > 0 || IsDrag();
}

// ---- doors -------------------------------------------------------------------------------------

bool VYQBlock::IsAllRaycastToDoor(const VYQDoorInt* door) const {
  if (!door) return false;
  const DirectionRotation d = door->GetDirection();
  // How far a cell lies toward the door, and the column (or row) it leads.
  auto ahead = [d](const VYQColliderBlock* c) {
    switch (d) {
      case DirectionRotation::Top: return c->posY();
      case DirectionRotation::Bottom: return -c->posY();
      case DirectionRotation::Left: return -c->posX();
      default: return c->posX();
    }
  };
  const bool byColumn = d == DirectionRotation::Top || d == DirectionRotation::Bottom;
  // A direction outside the four known values would be treated as Right by the switch above, so it
  // is refused.
  if (int(d) < 0 || int(d) > 3) return false;
  if (colliderBlocks.empty()) return false;
  // Keeps the foremost cell of each column or row. For cells (0,0), (1,0) and (0,1) facing a Top
  // door, column 0 is led by (0,1) and column 1 by (1,0); (0,0) is covered by the cell ahead of it
  // and is not tested.
  std::map<int, VYQColliderBlock*> leading;
  for (const auto& ref : colliderBlocks) {
    VYQColliderBlock* c = ref.get();
    if (!c) continue;
    const int key = byColumn ? c->posX() : c->posY();
    auto it = leading.find(key);
    if (it == leading.end()) leading[key] = c;
    else if (ahead(c) > ahead(it->second)) it->second = c;  // an earlier cell wins a tie
  }
  // If every reference was dead the loop below would have nothing to refuse and would let the
  // block out.
  if (leading.empty()) return false;
  const Vector2 v = CommonExtension::ToVector2(d);
  // One leading cell that misses the door is enough to keep the block in, as when the block is
  // wider than the door.
  for (auto& [key, cell] : leading)
    if (!cell->IsRayToDoor(v, door)) return false;
  return true;
}

void VYQBlock::BrokenBlockByDoor(VYQDoorInt* door) {
  // Set first, because FixedUpdate and the press test both look at it: from here on the block can
  // be neither moved by a drag nor grabbed.
  isBroken = true;
  // Frees the member and gives it a body of its own before the group's drag is ended and the exit
  // starts. The group pointer stays set, so EndDrag can still be reached.
  SetLinkStatus(false);
  if (mLinkBlock) mLinkBlock->EndDrag();
  if (door) door->PlayBreakParticles();
  OnBrokenBlockByDoor(door ? CommonExtension::ToVector2(door->GetDirection()) : Vector2(0, 1));
  PlayFx::PlaySound(16);
}

void VYQBlock::OnBrokenBlockByDoor(Vector2 v) {
  // Sent before anything changes, so listeners still find the block with its top layer and in its
  // place.
  VYQNotification::Push(this, kGameChannel, "Game_EnterDoor", static_cast<VYQBlock*>(this));
  VYQGameService::Instance()->CountDoorExit(eng::Time::time());
  eng::Tweens::Kill(transform());  // the release's snap gives way to the exit
  ResetDrag();
  // The clone must be taken before the lines below change render queues, clip planes and cells, or
  // it would start life with the leaving block's state.
  if (isHasTopLayer) MakeLowerLayerCopy();
  SetLeavingQueue(3002);
  // Past the door frame the block is gone; the picture behind the board shows there.
  exitClipped_ = true;
  ClipToBoard();
  isHasTopLayer = false;
  SetActive(toplayerTransform, false);
  // Without this the picture sliding out would still collide with other blocks and catch presses.
  DeactivateCells();
  const Vector3 p = transform()->position();
  // 6 units in half a second at an even pace; only at its end does the block leave the board.
  // onBrokenBlock below fires at the start of the slide.
  eng::DoMove(transform(), {p.x + v.x * BoardLook::kOutSlide, p.y + v.y * BoardLook::kOutSlide, p.z}, 0.5f)
      .SetEase(eng::Ease::Linear)
      .OnComplete([this] { OnDestroyBlock(); });
  onBrokenBlock.Invoke();
}

void VYQBlock::MakeLowerLayerCopy() {
  VYQBlock* tpl = blockTemplate ? blockTemplate.get() : this;
  eng::GameObject* copyGo = eng::Instantiate(tpl->gameObject(), transform()->parent());
  VYQBlock* copy = copyGo ? copyGo->GetComponent<VYQBlock>() : nullptr;
  if (!copy) return;
  copyGo->set_name(gameObject()->name() + "_Lower");
  copy->colorName = colorTopLayer;
  // The copy is the last layer. Left true, the flag would make each removal produce another copy.
  copy->isHasTopLayer = false;
  // From now on the copy is its own template and no longer depends on the block that is leaving.
  copy->blockTemplate = copy;
  copy->ToggleLayerHolder();
  lastCopy_ = copy;
  // The copy counts on the board at once, so this removal's win check sees it.
  if (VYQMapEntity* board = VYQMapEntity::Current()) board->AddBlock(copy);
}

void VYQBlock::SetLeavingQueue(int queue) {
  if (eng::MeshRenderer* r = meshBlock.get())
    if (eng::Material* m = r->material()) m->set_renderQueue(queue);
  for (eng::MeshRenderer* r : screwNodes)
    if (eng::Material* m = r->material()) m->set_renderQueue(queue);
  // The parts on top of the body (star, items, chains) leave with it, drawn over it.
  for (eng::MeshRenderer* r : gameObject()->GetComponentsInChildren<eng::MeshRenderer>(true)) {
    // Body and screws already have their queue; raising them again would put them level with the
    // parts that must be drawn over them.
    if (r == meshBlock.get() || std::find(screwNodes.begin(), screwNodes.end(), r) != screwNodes.end()) continue;
    // Raises a part only if it lies too low: with queue 3002 the ice cover goes from 3001 to 3003,
    // while an effect already at 3003 stays.
    if (eng::Material* m = r->material()) m->set_renderQueue(std::max(queue + 1, m->renderQueue()));
  }
}

void VYQBlock::ClipToBoard() {
  const VYQMapManager* board = GetComponentInParent<VYQMapManager>(true);
  if (!board) return;  // a block off any board has no rim to go out past
  const std::vector<eng::Plane> clip = board->ExitClip();
  for (eng::MeshRenderer* r : gameObject()->GetComponentsInChildren<eng::MeshRenderer>(true)) r->SetClipPlanes(clip);
}

// Cells are switched off, not destroyed, so the references to them stay valid. Seams are not in
// colliderBlocks and go off through their holder.
void VYQBlock::DeactivateCells() {
  for (auto& ref : colliderBlocks)
    if (VYQColliderBlock* c = ref.get()) c->gameObject()->SetActive(false);
  if (eng::GameObject* seams = gameObject()->FindChild("Seams")) seams->SetActive(false);
}

void VYQBlock::OnDestroyBlock() {
  // The removal can be reached from more than one path, such as the end of a tween and a hammer
  // blow; the flag lets the board hear of it once.
  if (removed_) return;
  removed_ = true;
  if (VYQMapEntity* board = VYQMapEntity::Current()) board->RemoveBlock(this);
  gameObject()->SetActive(false);
}

// ---- hammer ------------------------------------------------------------------------------------

namespace {
Vector3 EffectPoint(const VYQBlock& b, GameEffectType type) {
  auto it = b.gameEffectTransform.find(type);
  // Reads the position of a node that may be hidden, and falls back to the block itself when there
  // is none.
  if (it != b.gameEffectTransform.end() && it->second) return it->second->transform()->position();
  return b.transform()->position();
}
}  // namespace

void VYQBlock::BrokenBlockByHammer() {
  if (eng::GameObject* hammer = PlayFx::Spawn("Key_Hammer", EffectPoint(*this, GameEffectType::EffectType_Hammer)))
    PlayFx::DisableAfter(hammer, 0.5f, nullptr);
  PlayFx::PlaySound(18);
  // An iced block survives the blow and loses only ice, so it must stay unbroken or it could not
  // be dragged afterwards.
  if (!isIceBlock) isBroken = true;
  // The break comes at 0.45 seconds, just before the hammer disappears at 0.5, so the two are seen
  // together.
  BrokenBlockByProp(0.45f, "Key_HammerEffect");
}

void VYQBlock::BrokenBlockByProp(float delay, const std::string& effectKey) {
  StartCoroutine(BrokenByPropRoutine(delay, effectKey));
}

// The key is taken by value: the routine goes on after its caller has returned, when a reference
// to the caller's string could be dangling.
eng::Routine VYQBlock::BrokenByPropRoutine(float delay, std::string effectKey) {
  co_await eng::WaitForSeconds(delay);
  if (effectKey == "Key_HammerEffect") {
    PlayFx::PlaySound(19);
    if (eng::GameObject* debris = PlayFx::Spawn("Key_HammerEffect", EffectPoint(*this, GameEffectType::EffectType_Hammer)))
      PlayFx::DisableAfter(debris, 1.0f, nullptr);
  }
  SetLinkStatus(false);
  if (mLinkBlock) mLinkBlock->EndDrag();
  OnBrokenBlock({});
  // Sent for iced blocks as well, so the use of the prop is closed whether or not the block went.
  VYQNotification::Push(this, kGameChannel, "Game_UsePropEnd");
}

void VYQBlock::OnBrokenBlock(Vector2) {
  if (isIceBlock) {
    // The ice item on the block cracks once; the block stays.
    if (eng::GameObject* go = iceBlockTransform.get())
      if (auto* ice = go->GetComponent<VYQIceBlock>()) ice->Crack();
    return;
  }
  ResetDrag();
  if (isHasTopLayer) MakeLowerLayerCopy();
  isHasTopLayer = false;
  SetActive(toplayerTransform, false);
  DeactivateCells();
  OnDestroyBlock();
  onBrokenBlock.Invoke();
  // Unlike the door exit, there is no slide here: the block is off the board and hidden before
  // listeners hear of it, and a lower layer has already been added.
  VYQNotification::Push(this, kGameChannel, "Game_EnterDoor", static_cast<VYQBlock*>(this));
}

void VYQBlock::EndHammer() {
  // OnBrokenBlock returns early on ice without sending this message, so it is sent here; other
  // blocks have sent it already.
  if (isIceBlock) VYQNotification::Push(this, kGameChannel, "Game_EnterDoor", static_cast<VYQBlock*>(this));
  isHasTopLayer = false;
  SetActive(toplayerTransform, false);
}

// ---- cleaner -----------------------------------------------------------------------------------

float VYQBlock::CleanerAnim(Vector3 target, float delay, bool finish) {
  // Zero tells the caller that no flight was started.
  if (isIceBlock) return 0;
  eng::Camera* cam = eng::Camera::main();
  eng::Transform* ct = cam ? cam->transform() : nullptr;
  const Vector3 pos = transform()->position();
  Vector3 S = pos;
  if (ct) {
    Vector3 local = ct->InverseTransformPoint(pos);
    // In camera space, 5 units less depth bring the start nearer to the viewer, lifting the block
    // clear of the board.
    local.z -= 5;
    S = ct->TransformPoint(local);
  }
  Vector3 E = target;
  if (cam) {
    Vector3 screen{target.x, target.y, 0};
    if (eng::Camera* ui = VYQGameEntryBase::UICamera()) screen = ui->WorldToScreenPoint(target);
    // The target comes from the UI camera, so it passes through screen space. Giving it the depth
    // of S along the view direction places the end point as far from the main camera as the start.
    screen.z = Vector3::Dot(S - ct->position(), ct->forward());
    E = cam->ScreenToWorldPoint(screen);
  }
  E.z = S.z - 1.5f;
  Vector3 up = ct ? ct->up() : Vector3(0, 1, 0);
  if (!finish) up = eng::Quaternion::AngleAxis(-30, {0, 1, 0}) * up;
  const Vector3 M = (S + E) * 0.5f + up * 0.25f;
  // The path length at 18 units a second, held between 0.3 and 0.6: 9 units take 0.5 seconds, 3
  // units are slowed to 0.3 and 18 are hurried to 0.6.
  const float T = eng::Mathf::Clamp(((M - S).magnitude() + (E - M).magnitude()) / 18.0f, 0.3f, 0.6f);

  // All of this happens at once, even with a delay, so a block waiting for its flight can no
  // longer be grabbed or stand in the way.
  isBroken = true;
  ResetDrag();
  if (isHasTopLayer) MakeLowerLayerCopy();
  SetLeavingQueue(3000);
  isHasTopLayer = false;
  SetActive(toplayerTransform, false);
  DeactivateCells();

  const eng::Quaternion turn =
      ct ? eng::Quaternion::AngleAxis(-15, ct->right()) * eng::Quaternion::AngleAxis(45, ct->up()) * ct->rotation()
         : eng::Quaternion::identity();
  eng::Transform* t = transform();
  eng::Sequence seq = eng::Tweens::NewSequence();
  seq.AppendInterval(delay);
  // Path and scaling run side by side after the delay; the turn is inserted at a fixed time, 0.1
  // seconds into the flight.
  seq.Append(eng::DoPath(t, {S, M, E}, T).SetEase(eng::Ease::InOutSine));
  seq.Join(eng::DoScale(t, 0.01f, T).SetEase(eng::Ease::InBack));
  seq.Insert(delay + 0.1f, eng::DoRotateQuaternion(t, turn, 0.3f));
  seq.SetLink(gameObject());
  seq.OnComplete([this] {
    SetLinkStatus(false);
    if (mLinkBlock) mLinkBlock->EndDrag();
    VYQNotification::Push(this, kGameChannel, "Game_EnterDoor", static_cast<VYQBlock*>(this));
    onBrokenBlock.Invoke();
    OnDestroyBlock();
  });
  // The delay is not included, so a caller that waits for the end has to add it.
  return T;
}

// ---- items and props ---------------------------------------------------------------------------

void VYQBlock::IgnoreCollistionCollider(eng::Collider2D*) {
  // The 2D world has no ignore per pair of colliders; nothing in the game calls this.
}

void VYQBlock::ActiveHighlight(bool on) {
  isActiveHighlight = on;
  SetActive(highlightTransform, on);
}

eng::GameObject* VYQBlock::GetChainLockKeyTF(ChainLock_KeyType type) const {
  auto it = chainLock_KeysTransform.find(type);
  return it == chainLock_KeysTransform.end() ? nullptr : it->second.get();
}

VYQBomb* VYQBlock::Bomb() const {
  eng::GameObject* go = BombedTransform.get();
  return go ? go->GetComponent<VYQBomb>() : nullptr;
}

void VYQBlock::ResetBombed() {
  // Only a bomb that has gone off gets a new timer; one still counting keeps its time.
  if (VYQBomb* bomb = Bomb(); bomb && bomb->IsExploded()) bomb->SetTimer(VYQJGameService::Instance()->BombTime());
}

bool VYQBlock::CheckChainCollisions() {
  if (eng::GameObject* layer = chainlayerTransform.get())
    for (VYQChain* c : layer->GetComponentsInChildren<VYQChain>(true)) c->RefreshDelayed();
  return true;
}

void VYQBlock::SetBrokenIce() {
  // Cleared before ToggleIceStatus, which reads the flag to bring the colour back and hide the
  // ice.
  isIceBlock = false;
  PlayEffect(GameEffectType::EffectType_BrokenIce, 0, 0.5f, [this] { HideEffect(GameEffectType::EffectType_BrokenIce); });
  ToggleIceStatus();
}

void VYQBlock::SetBokenChainLock() { chainLocker_KeyType = ChainLock_KeyType::None; }

// With no action passed, the burst stays shown after its half second until something hides it,
// such as ToggleLayerHolder.
void VYQBlock::SetBrokenBomb() { PlayEffect(GameEffectType::EffectType_Bomb, 0, 0.5f, nullptr); }

void VYQBlock::SetLinkStatus(bool linked) {
  // Only a member of a linked group changes its body here.
  if (!mLinkBlock || isLink == linked) return;
  isLink = linked;
  if (linked) {
    // Removed at once: a deferred removal would leave the member with a body of its own while its
    // cells should already count for the group.
    if (eng::Rigidbody2D* rb = rigidBody.get()) eng::DestroyImmediate(rb);
    rigidBody = nullptr;
    return;
  }
  if (!rigidBody) {
    // Needs the same settings as the body made in Awake, or a freed member would drag differently
    // from a block that was single from the start.
    auto* rb = gameObject()->AddComponent<eng::Rigidbody2D>();
    rb->set_collisionDetectionMode(eng::CollisionDetectionMode2D::Continuous);
    rb->set_bodyType(eng::RigidbodyType2D::Kinematic);
    rb->set_gravityScale(0);
    rb->set_sharedMaterial(physicsMaterial2D.value_or(eng::PhysicsMaterial2D{0, 0}));
    rigidBody = rb;
    // The constraint could not be applied while there was no body, so a locked axis would be free
    // without this call.
    ToggleMovementConstraintRigidBody();
  }
  // A free member drags by itself and shows its own outline.
  if (!outline) {
    auto* o = gameObject()->AddComponent<TestOutline>();
    o->lineWidth = kOutlineWidth;
    o->set_enabled(false);
    outline = o;
  }
  SetActive(chainlayerTransform, false);
}

void VYQBlock::PlayEffect(GameEffectType type, float delay, float duration, std::function<void()> action) {
  StartCoroutine(PlayEffectRoutine(type, delay, duration, std::move(action)));
}

eng::Routine VYQBlock::PlayEffectRoutine(GameEffectType type, float delay, float duration,
                                         std::function<void()> action) {
  auto it = gameEffectTransform.find(type);
  // Keeps a copy of the reference instead of the iterator, since the map may change during the
  // waits.
  eng::Ref<eng::GameObject> point = it == gameEffectTransform.end() ? eng::Ref<eng::GameObject>() : it->second;
  // Switched off first, so an effect started again while still visible begins anew.
  SetActive(point, false);
  co_await eng::WaitForSeconds(delay);
  SetActive(point, true);
  co_await eng::WaitForSeconds(duration);
  if (action) action();
}

void VYQBlock::HideEffect(GameEffectType type) {
  const int t = int(type);
  // Values outside 1 to 4 are ignored before the map is searched.
  if (t < 1 || t > 4) return;
  auto it = gameEffectTransform.find(type);
  if (it != gameEffectTransform.end()) SetActive(it->second, false);
}
