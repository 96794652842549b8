/*
 * Builds and drives the fixed parts of a level board: gates, walls, the floor and the rim. Each
 * piece makes its collider and meshes once in Awake, then snaps to the grid and takes its material
 * from the level service's material set. Gates also follow the drag: they lower for a dragged
 * block or group of a matching colour and rise again when the drag ends or a "Game_EnterDoor"
 * event reports the block gone. The board manager lays tiles and tray, reads which edge cells the
 * doors below it cover, and draws the rim around them. Doors must therefore already be children of
 * the board, with side and length set, when it awakes.
 */
#include "play/board/vyq_board_pieces.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "core/entry/vyq_notification.h"
#include "core/log/vyq_debug.h"
#include "engine/render/camera.h"
#include "engine/runtime/screen.h"
#include "framework/base/asset_loader.h"
#include "play/board/vyq_block.h"
#include "play/board/board_look.h"
#include "play/board/vyq_door.h"
#include "play/level/vyq_jgame_service.h"
#include "play/board/vyq_link_block.h"
#include "play/board/vyq_map_entity.h"
#include "ui/lists/vyq_camera_controller.h"

namespace {
// Does nothing for a null object or one whose own flag already matches. It compares activeSelf, so
// an object under an inactive parent still gets its own flag set correctly.
void SetActive(eng::GameObject* g, bool on) {
  if (g && g->activeSelf() != on) g->SetActive(on);
}
}  // namespace

// A colour missing from the map and a colour mapped to an empty material both give null, so
// callers need a single check. The lookup adds no entry to the map.
std::shared_ptr<eng::Material> VYQGameMaterial::Find(const std::map<BlockColor, std::shared_ptr<eng::Material>>& m,
                                                     BlockColor c) {
  auto it = m.find(c);
  return it == m.end() ? nullptr : it->second;
}

// ---- floor clip --------------------------------------------------------------------------------

void FloorClip::LateUpdate() {
  // Keeps the mesh's base on the floor (z = 0) while its parent sinks along +z. With height 1 and
  // the parent at z 0.5, the scale becomes 0.5 and the local z -0.5: the base stays at world z 0
  // and the top lies at -0.5, where the lowered full mesh would have it. This relies on a parent
  // that is neither scaled nor tilted. The 0.02 floor keeps the scale from reaching zero.
  eng::Transform* parent = transform()->parent();
  const float dz = parent ? parent->position().z : 0.0f;
  const float visible = std::max(0.02f, height - std::max(0.0f, dz));
  eng::Vector3 s = transform()->localScale();
  eng::Vector3 p = transform()->localPosition();
  // Exact float comparison is enough here: an unmoved parent gives the same two values again, so a
  // resting gate writes nothing to its transform.
  if (s.z == visible && p.z == -std::max(0.0f, dz)) return;
  s.z = visible;
  p.z = -std::max(0.0f, dz);
  transform()->set_localScale(s);
  transform()->set_localPosition(p);
}

// ---- gate --------------------------------------------------------------------------------------

void VYQGD::Awake() {
  // Clamped before anything reads it, since the collider here and the mesh and bars in BuildLook
  // all derive from size.
  if (size.x < 1) size.x = 1;
  if (size.y < 1) size.y = 1;
  const eng::Vector2 extent{2.0f * float(size.x), 2.0f * float(size.y)};
  // The gate's origin is the centre of its lowest, leftmost cell, not its middle. A size of 2 by 1
  // gives an extent of 4 by 2 and a middle of (1, 0).
  const eng::Vector2 mid{float(size.x) - 1.0f, float(size.y) - 1.0f};
  if (!colliderObject) {
    eng::GameObject* go = eng::GameObject::Create("Collider", transform());
    go->transform()->set_localPosition({mid.x, mid.y, 0});
    // The collider is 0.01 short on each side, so it doesn't touch a block resting in the next
    // cell.
    go->AddComponent<eng::BoxCollider2D>()->set_size({extent.x - 0.02f, extent.y - 0.02f});
    go->AddComponent<VYQColliderGD>();
    colliderObject = go;
  }
  // The look must exist before UpdateDisplay, which puts the colour's material on gateRenderer.
  BuildLook();
  UpdateDisplay();
}

void VYQGD::BuildLook() {
  if (gateRenderer) return;
  using namespace BoardLook;
  const eng::Vector2 extent{2.0f * float(size.x), 2.0f * float(size.y)};
  const eng::Vector2 mid{float(size.x) - 1.0f, float(size.y) - 1.0f};
  auto* r = MeshChild(gameObject(), "Mesh", BevelBox({extent.x - 0.3f, extent.y - 0.3f}, {0, 0}, 1.0f, 0.3f), nullptr,
                      {mid.x, mid.y, 0});
  // The box is built one unit high and scaled to kGateHeight, because FloorClip overwrites the z
  // scale as the gate sinks. Its height must be the same constant, or the gate would change height
  // on the first LateUpdate.
  r->transform()->set_localScale({1, 1, kGateHeight});
  r->gameObject()->AddComponent<FloorClip>()->height = kGateHeight;
  // Bars across the gate, so it reads as a barrier of its colour.
  auto bar = SolidMaterial("BoardGateBar", {1, 1, 1, 0.4f}, 3001);
  const int bars = std::max(2, size.x * 2);
  for (int i = 0; i < bars; ++i) {
    // Spreads the bar centres evenly inside a 0.4 margin. A gate one cell wide has an extent of 2
    // and two bars, at x = -0.3 and 0.3; two cells give four bars, at -1.2, -0.4, 0.4 and 1.2.
    float x = -extent.x / 2 + 0.4f + (extent.x - 0.8f) * (float(i) + 0.5f) / float(bars);
    // The bars are children of the gate mesh, so its z scale, and with it the floor clip, applies
    // to them too. Their height of 1.04 against the body's 1.0 lifts them just above its top.
    MeshChild(r->gameObject(), "Bar_" + std::to_string(i), BevelBox({0.16f, extent.y - 0.7f}, {x, 0}, 1.04f, 0.04f), bar);
  }
  gateRenderer = r;
}

void VYQGD::UpdateDisplay() {
  SnapToGrid();
  RefreshMaterial();
  SnapToGrid();
}

void VYQGD::RefreshMaterial() {
  // With no material set loaded, or no entry for the colour, the gate keeps the material it has;
  // unlike a wall it starts no load of its own.
  VYQGameMaterial* mats = VYQJGameService::Instance()->Material().get();
  if (!mats) return;
  if (auto m = VYQGameMaterial::Find(mats->GDMaterialGroups, color))
    if (auto* r = gateRenderer.get()) r->set_sharedMaterial(m);
}

void VYQGD::Start() {
  if (VYQMapEntity* board = VYQMapEntity::Current()) board->AddGd(this);
  // The stored ids guard against a second subscription, and OnRemoved needs them to unsubscribe.
  if (!startId_) startId_ = VYQJGameService::DragStarted.AddListener(this, &VYQGD::OnDragStart);
  if (!endId_) endId_ = VYQJGameService::DragEnded.AddListener(this, &VYQGD::OnDragEnd);
}

// The drag events are static and outlive the gate, so both listeners must go before it does.
// Zeroing the ids makes a second call, such as the one from OnDestroy, do nothing.
void VYQGD::OnRemoved() {
  if (startId_) VYQJGameService::DragStarted.RemoveListener(startId_);
  if (endId_) VYQJGameService::DragEnded.RemoveListener(endId_);
  startId_ = endId_ = 0;
}

void VYQGD::OnDestroy() { OnRemoved(); }

void VYQGD::OnEnable() {
  if (listening_) return;
  // Unlike the drag events, this subscription follows the enabled state. OnDisable has to build
  // the handler from the same method and object for the removal to match, and listening_ keeps
  // adds and removes paired.
  VYQNotification::AddNotification(kGameChannel, fw::EventHandler::Of<&VYQGD::OnGameEvent>(this));
  listening_ = true;
}

void VYQGD::OnDisable() {
  if (!listening_) return;
  VYQNotification::RemoveNotification(kGameChannel, fw::EventHandler::Of<&VYQGD::OnGameEvent>(this));
  listening_ = false;
}

void VYQGD::OnDragStart(VYQDragHandler* handler) {
  // A linked group arrives as one handler, so its members are tested one by one; a single matching
  // member that is neither broken nor iced is enough to lower the gate.
  if (auto* group = dynamic_cast<VYQLinkBlock*>(handler)) {
    // Once per matching member.
    for (const auto& ref : group->LinkBlock)
      if (VYQBlock* m = ref.get(); m && !m->IsBroken() && !m->IsIceBlock() && ColorRules::GateMatches(m->GetSorvane(), color))
        SetRaised(DirectionRotation::Bottom);
    return;
  }
  auto* block = dynamic_cast<VYQBlock*>(handler);
  if (!block) return;
  if (!block->IsBroken() && !block->IsIceBlock() && ColorRules::GateMatches(block->GetSorvane(), color))
    SetRaised(DirectionRotation::Bottom);
}

// There is no broken or ice check here, unlike in OnDragStart. OnGameEvent passes in blocks that
// are being removed, and skipping broken ones would leave the gate down with its collider off.
void VYQGD::OnDragEnd(VYQDragHandler* handler) {
  if (auto* group = dynamic_cast<VYQLinkBlock*>(handler)) {
    for (const auto& ref : group->LinkBlock)
      if (VYQBlock* m = ref.get(); m && ColorRules::GateMatches(m->GetSorvane(), color)) SetRaised(DirectionRotation::Top);
    return;
  }
  auto* block = dynamic_cast<VYQBlock*>(handler);
  if (!block) return;
  if (ColorRules::GateMatches(block->GetSorvane(), color)) SetRaised(DirectionRotation::Top);
}

void VYQGD::OnGameEvent(const void*, const fw::GameEventArgs& e) {
  auto* args = dynamic_cast<const VYQEventArgs*>(&e);
  if (!args || args->m_eventId != kGameChannel || args->EventType != "Game_EnterDoor") return;
  // A block can leave the board without being let go, so its removal is handled as the end of its
  // drag. Events whose data is not a block are ignored.
  if (auto* block = args->UserData.As<VYQBlock>()) OnDragEnd(block);
}

// Bottom means lowered and Top raised; other directions change nothing. The collider switches at
// once while the mesh takes 0.2 seconds to move, so passage depends on the state and not on how
// far the gate has travelled.
void VYQGD::SetRaised(DirectionRotation s) {
  if (s == DirectionRotation::Bottom) {
    SetActive(colliderObject.get(), false);
    state = DirectionRotation::Bottom;
    move_ = eng::DoMoveZ(transform(), 0.5f, 0.2f).SetEase(eng::Ease::Linear);
  } else if (s == DirectionRotation::Top) {
    SetActive(colliderObject.get(), true);
    state = DirectionRotation::Top;
    move_ = eng::DoMoveZ(transform(), 0.0f, 0.2f).SetEase(eng::Ease::Linear);
  }
}

// ---- wall --------------------------------------------------------------------------------------

namespace {
eng::Vector2 WallColliderSize(eng::Vector2 size) {
  // A thin wall stands on the line between two cells, 0.1 from each. At its full thickness that
  // gap is inside the physics' contact skin, so a block coming along the lane beside the wall,
  // a hair off the lane, catches on the wall's end and stops. A thin core on the line still stops
  // every block that tries to cross it.
  constexpr float kThin = 0.2f, kCore = 0.04f;
  // Each axis is treated separately: a 0.2 by 2 wall gets a 0.04 by 2 collider, so it keeps its
  // full length. A side thicker than 0.2 is left as it is.
  return {size.x <= kThin ? std::min(size.x, kCore) : size.x, size.y <= kThin ? std::min(size.y, kCore) : size.y};
}
}  // namespace

void VYQWall::Awake() {
  // A collider already on the object keeps its own size; only a wall without one gets the computed
  // size.
  if (!GetComponent<eng::BoxCollider2D>()) gameObject()->AddComponent<eng::BoxCollider2D>()->set_size(WallColliderSize(size));
  BuildLook();
  UpdateDisplay();
}

void VYQWall::BuildLook() {
  if (!renderers.empty()) return;
  using namespace BoardLook;
  // Thin walls between cells are drawn as wide as the gap the cells leave, so they read.
  const eng::Vector2 look{std::max(size.x - 0.04f, 0.24f), std::max(size.y - 0.04f, 0.24f)};
  auto* r = MeshChild(gameObject(), "Mesh", BevelBox(look, {0, 0}, kWallHeight, std::min(0.22f, std::min(look.x, look.y) * 0.4f)), nullptr);
  renderers.push_back(r);
}

// Walls snap to whole units, half a cell, because a thin wall stands on the line between two
// cells, at odd coordinates when cell centres are even.
void VYQWall::SnapToGrid() { transform()->set_position(VYQBlock::RoundPostion(transform()->position(), 1.0f)); }

void VYQWall::UpdateDisplay() {
  SnapToGrid();
  ApplyDirection();
  RefreshMaterial();
}

void VYQWall::ApplyDirection() { transform()->set_localEulerAngles({0, 0, DirectionAngle(direction)}); }

void VYQWall::RefreshMaterial() {
  auto apply = [this](VYQGameMaterial* mats) {
    auto it = mats->WallMaterialGroups.find(wallColor);
    if (it == mats->WallMaterialGroups.end() || !it->second) return;
    for (auto& r : renderers)
      if (r) r->set_sharedMaterial(it->second);
  };
  if (VYQGameMaterial* mats = VYQJGameService::Instance()->Material().get()) {
    apply(mats);
    return;
  }
  const std::string asset = VYQJGameService::MaterialAsset;
  // The load may finish after the wall is destroyed. The lambda in apply holds a plain this, so it
  // may run only after self has been checked.
  eng::Ref<VYQWall> self = this;
  fw::AssetLoader().LoadAsset(
      asset, typeid(VYQGameMaterial), 0,
      {[self, apply](const std::string&, const std::shared_ptr<eng::Asset>& a, float, const fw::UserData&) {
         auto mats = std::dynamic_pointer_cast<VYQGameMaterial>(a);
         if (self && mats) apply(mats.get());
         // Unloaded even when the wall is gone or the asset has the wrong type, so that each
         // successful load is matched by one unload. The renderers hold their own shared pointer
         // to the material.
         if (a) fw::AssetLoader().UnloadAsset(a);
       },
       [](const std::string& name, fw::LoadResourceStatus, const std::string& error, const fw::UserData&) {
         VYQDebug::Error("Can not load asset '" + name + "' from '" + name + "' with error message '" + error + "'.");
       }},
      {});
}

// ---- ground ------------------------------------------------------------------------------------

void VYQGround::Awake() {
  if (renderersGround.empty())
    for (eng::MeshRenderer* r : gameObject()->GetComponentsInChildren<eng::MeshRenderer>(true)) renderersGround.push_back(r);
}

// ---- board frame -------------------------------------------------------------------------------

namespace {

void AddQuad(eng::Mesh& m, std::vector<int>& tris, eng::Vector2 lo, eng::Vector2 hi, float z, eng::Color32 c) {
  // Indices start at the current vertex count, so many quads can share one mesh: the second quad
  // uses 4, 5, 6 and 4, 6, 7. The caller collects the triangles and sets them once at the end.
  const int base = int(m.vertices.size());
  m.vertices.push_back({lo.x, lo.y, z});
  m.vertices.push_back({lo.x, hi.y, z});
  m.vertices.push_back({hi.x, hi.y, z});
  m.vertices.push_back({hi.x, lo.y, z});
  for (int i = 0; i < 4; ++i) m.colors.push_back(c);
  // Clockwise seen from the camera (-z): the face points toward it.
  tris.insert(tris.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

}  // namespace

eng::Vector2 VYQMapManager::Origin() const {
  const int w = std::max(1, int(MapSize.x)), h = std::max(1, int(MapSize.y));
  // The centre of the lowest, leftmost cell. The integer division keeps cell centres on multiples
  // of 2, which the snap rule needs: widths 4 and 5 both start at -4, so an even board reaches one
  // cell further to the negative side.
  return {-2.0f * float(w / 2), -2.0f * float(h / 2)};
}

void VYQMapManager::BuildFrame() {
  using namespace BoardLook;
  const int w = std::max(1, int(MapSize.x)), h = std::max(1, int(MapSize.y));
  const eng::Vector2 o = Origin();
  const float x0 = o.x - 1, x1 = o.x - 1 + 2.0f * float(w);
  const float y0 = o.y - 1, y1 = o.y - 1 + 2.0f * float(h);

  // The floor: a tray under the board, then a tile per cell in one mesh drawn after it (big and
  // small triangles in one band would sort badly without a depth buffer).
  if (!mGround) {
    eng::GameObject* g = eng::GameObject::Create("Ground", transform());
    // The tray shows only between and around the tiles: strips there, not a sheet under them (a
    // software rasteriser pays for every pixel drawn twice).
    auto tray = std::make_shared<eng::Mesh>();
    std::vector<int> trayTris;
    const eng::Color32 trayColor(86, 98, 138, 255);
    for (int i = 0; i <= w; ++i) {
      const float x = x0 + 2.0f * float(i);
      // Tiles reach 0.94 from their centres, leaving gaps of 0.12 that these strips fill exactly.
      // The outermost strips extend 0.1 past the board's edge instead of 0.06.
      AddQuad(*tray, trayTris, {i == 0 ? x - 0.1f : x - 0.06f, y0 - 0.1f}, {i == w ? x + 0.1f : x + 0.06f, y1 + 0.1f},
              0.02f, trayColor);
    }
    for (int j = 0; j <= h; ++j) {
      const float y = y0 + 2.0f * float(j);
      for (int i = 0; i < w; ++i) {
        const float x = x0 + 2.0f * float(i);
        // Runs from 0.06 to 1.94 within the cell, so the horizontal pieces meet the vertical
        // strips without overlapping them.
        AddQuad(*tray, trayTris, {x + 0.06f, j == 0 ? y - 0.1f : y - 0.06f}, {x + 1.94f, j == h ? y + 0.1f : y + 0.06f},
                0.02f, trayColor);
      }
    }
    tray->SetTriangles(std::move(trayTris), 0);
    tray->RecalculateBounds();
    auto tiles = std::make_shared<eng::Mesh>();
    std::vector<int> tris;
    for (int i = 0; i < w; ++i)
      for (int j = 0; j < h; ++j) {
        const eng::Vector2 c{o.x + 2.0f * float(i), o.y + 2.0f * float(j)};
        const bool odd = (i + j) % 2 == 1;
        AddQuad(*tiles, tris, {c.x - 0.94f, c.y - 0.94f}, {c.x + 0.94f, c.y + 0.94f}, 0.0f,
                odd ? eng::Color32(222, 229, 242, 255) : eng::Color32(236, 241, 249, 255));
      }
    tiles->SetTriangles(std::move(tris), 0);
    tiles->RecalculateBounds();
    auto trayMat = SolidMaterial("BoardTray", eng::Color::white(), 999);
    trayMat->set_shader(eng::ShaderKind::Unlit);
    auto floor = SolidMaterial("BoardFloor", eng::Color::white(), 1000);
    floor->set_shader(eng::ShaderKind::Unlit);
    MeshChild(g, "Tray", tray, trayMat);
    MeshChild(g, "Floor", tiles, floor);
    // Added after both meshes, because VYQGround gathers the child renderers that exist when it
    // awakes.
    g->AddComponent<VYQGround>();
    mGround = g;
  }

  // Edge cells covered by doors: (side, index along the side).
  std::set<std::pair<int, int>> covered;
  std::vector<VYQDoor*> doors;
  gameObject()->GetComponentsInChildren(doors, true);
  for (VYQDoor* d : doors) {
    // Rounding to the cell step lets a door placed slightly off the grid still cover whole cells.
    eng::Vector3 p = VYQBlock::RoundPostion(d->transform()->localPosition(), 2.0f);
    eng::Vector2 step;
    // A door extends from its origin cell in a direction set by its side. On a board 5 wide
    // (origin -4), a two-cell Bottom door at x = 0 covers indices 2 and 3, while a Top door there
    // covers 2 and 1.
    switch (d->directionDoor) {
      case DirectionRotation::Top: step = {-2, 0}; break;
      case DirectionRotation::Left: step = {0, -2}; break;
      case DirectionRotation::Right: step = {0, 2}; break;
      default: step = {2, 0}; break;
    }
    for (int k = 0; k < std::max(1, d->cells); ++k) {
      eng::Vector2 c{p.x + step.x * float(k), p.y + step.y * float(k)};
      const bool vertical = d->directionDoor == DirectionRotation::Left || d->directionDoor == DirectionRotation::Right;
      const int side = int(d->directionDoor);
      const int index = vertical ? int(std::lround((c.y - o.y) / 2)) : int(std::lround((c.x - o.x) / 2));
      covered.insert({side, index});
    }
  }

  // The rim around the board: solid all the way round, drawn where no door stands.
  if (!mWall) {
    eng::GameObject* rim = eng::GameObject::Create("Rim", transform());
    auto addCollider = [&](eng::Vector2 lo, eng::Vector2 hi) {
      eng::GameObject* go = eng::GameObject::Create("RimCollider", rim->transform());
      go->transform()->set_localPosition({(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, 0});
      go->AddComponent<eng::BoxCollider2D>()->set_size({hi.x - lo.x, hi.y - lo.y});
    };
    // The left and right colliders include the corners; the other two fill the span between them.
    // Doors leave no opening here, so physics alone doesn't let a block out.
    addCollider({x0 - 1, y0 - 1}, {x0, y1 + 1});
    addCollider({x1, y0 - 1}, {x1 + 1, y1 + 1});
    addCollider({x0, y0 - 1}, {x1, y0});
    addCollider({x0, y1}, {x1, y1 + 1});

    VYQGameMaterial* mats = VYQJGameService::Instance()->Material().get();
    std::shared_ptr<eng::Material> rimMat;
    if (mats) {
      auto it = mats->WallMaterialGroups.find(WallColor::Purple_Left);
      if (it != mats->WallMaterialGroups.end()) rimMat = it->second;
    }
    // Covers a missing material set, a missing entry and an entry with an empty material.
    if (!rimMat) rimMat = SolidMaterial("BoardRim", {0.54f, 0.39f, 0.82f, 1});
    int piece = 0;
    auto addLook = [&](eng::Vector2 lo, eng::Vector2 hi) {
      const eng::Vector2 size{hi.x - lo.x, hi.y - lo.y}, mid{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2};
      MeshChild(rim, "Piece_" + std::to_string(piece++), BevelBox({size.x - 0.04f, size.y - 0.04f}, {0, 0}, kWallHeight, 0.3f),
                rimMat, {mid.x, mid.y, 0});
    };
    // Runs of free cells along each side, corners joined to the runs that reach them.
    auto side = [&](DirectionRotation s, int count, auto cellBox) {
      int runStart = -1;
      // Goes one step past the last cell, which counts as not free, so a run reaching the corner
      // is closed too. With 5 cells and 2 and 3 covered, the pieces span cells 0 to 1 and cell 4.
      for (int i = 0; i <= count; ++i) {
        const bool free = i < count && !covered.count({int(s), i});
        if (free && runStart < 0) runStart = i;
        if (!free && runStart >= 0) {
          // The run's box takes its low corner from the first cell and its high corner from the
          // last, which works because cellBox grows with the index on each side.
          auto [lo, hiUnused] = cellBox(runStart);
          auto [loUnused, hi] = cellBox(i - 1);
          (void)hiUnused;
          (void)loUnused;
          addLook(lo, hi);
          runStart = -1;
        }
      }
    };
    using Box = std::pair<eng::Vector2, eng::Vector2>;
    side(DirectionRotation::Bottom, w, [&](int i) -> Box {
      float c = o.x + 2.0f * float(i);
      return {{c - 1, y0 - 1}, {c + 1, y0}};
    });
    side(DirectionRotation::Top, w, [&](int i) -> Box {
      float c = o.x + 2.0f * float(i);
      return {{c - 1, y1}, {c + 1, y1 + 1}};
    });
    side(DirectionRotation::Left, h, [&](int i) -> Box {
      float c = o.y + 2.0f * float(i);
      return {{x0 - 1, c - 1}, {x0, c + 1}};
    });
    side(DirectionRotation::Right, h, [&](int i) -> Box {
      float c = o.y + 2.0f * float(i);
      return {{x1, c - 1}, {x1 + 1, c + 1}};
    });
    addLook({x0 - 1, y0 - 1}, {x0, y0});
    addLook({x1, y0 - 1}, {x1 + 1, y0});
    addLook({x0 - 1, y1}, {x0, y1 + 1});
    addLook({x1, y1}, {x1 + 1, y1 + 1});
    mWall = rim;
  }
}

void VYQMapManager::Awake() { BuildFrame(); }

void VYQMapManager::Start() {
  if (VYQCameraController* cam = VYQCameraController::Instance()) {
    // The rig does the framing when there is one. Otherwise only a main camera that has a parent
    // is moved, by that parent's local position.
    cam->RefreshCamera(MapSize);
  } else if (eng::Camera* main = eng::Camera::main()) {
    // Without the level's camera rig the main camera's parent stands in for its root.
    if (eng::Transform* root = main->transform()->parent())
      root->set_localPosition(
          VYQCameraController::RootPositionFor(MapSize, eng::Screen::width(), eng::Screen::height()));
  }
}

// The planes describe the board's transform at the moment of the call, so a caller must ask again
// while the board moves or shrinks. A board 5 cells wide gives left -6 and right 6 in board space,
// matching the rim's outer edge.
std::vector<eng::Plane> VYQMapManager::ExitClip() const {
  const int w = std::max(1, int(MapSize.x)), h = std::max(1, int(MapSize.y));
  const eng::Vector2 o = Origin();
  // The rim's outer edge: half a cell and the rim's one unit beyond the outer cells' centres.
  const float left = o.x - 2, right = o.x + 2.0f * float(w), bottom = o.y - 2, top = o.y + 2.0f * float(h);
  // Normals turn with the board, points follow its position and scale (a won board shrinks away).
  const eng::Transform* t = transform();
  auto plane = [t](eng::Vector3 inward, eng::Vector3 point) {
    return eng::Plane(t->rotation() * inward, t->TransformPoint(point));
  };
  return {plane({1, 0, 0}, {left, 0, 0}), plane({-1, 0, 0}, {right, 0, 0}), plane({0, 1, 0}, {0, bottom, 0}),
          plane({0, -1, 0}, {0, top, 0})};
}
