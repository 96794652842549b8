// The fixed pieces of a board: colour gates, walls, the ground, the board frame, and the
// colour-material asset every piece takes its look from.
//
// A gate stands in the way until a block of its colour is picked up; then it sinks into the floor
// (its collider off) and rises again when the block is let go or leaves the board. Walls and the
// ground do nothing while a level runs. The board frame places the camera for the board's size.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/assets/data_asset.h"
#include "engine/physics/physics2d.h"
#include "engine/prefab/map_fields.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/tween/tween.h"
#include "framework/event/game_event_args.h"
#include "play/board/vyq_cell_colliders.h"
#include "play/board/vyq_drag_handler.h"
#include "play/board/vyq_frame.h"
#include "play/level/vyq_game_types.h"

class VYQGameMaterial : public eng::DataAsset {
  ENG_DATA_ASSET(VYQGameMaterial)
 public:
  std::map<BlockColor, std::shared_ptr<eng::Material>> MaterialGroups;
  std::map<BlockColor, std::shared_ptr<eng::Material>> ScrewMaterialGroups;
  std::map<WallColor, std::shared_ptr<eng::Material>> WallMaterialGroups;
  std::map<BlockColor, std::shared_ptr<eng::Material>> GDMaterialGroups;
  std::shared_ptr<eng::Material> iceMaterial;
  std::shared_ptr<eng::Material> iceScrewMaterial;

  /// The entry for a colour, or null when the asset has none.
  static std::shared_ptr<eng::Material> Find(const std::map<BlockColor, std::shared_ptr<eng::Material>>& m,
                                             BlockColor c);

  template <class B>
  static void Reflect(B& b) {
    b.Field("MaterialGroups", &VYQGameMaterial::MaterialGroups);
    b.Field("ScrewMaterialGroups", &VYQGameMaterial::ScrewMaterialGroups);
    b.Field("WallMaterialGroups", &VYQGameMaterial::WallMaterialGroups);
    b.Field("GDMaterialGroups", &VYQGameMaterial::GDMaterialGroups);
    b.Field("iceMaterial", &VYQGameMaterial::iceMaterial);
    b.Field("iceScrewMaterial", &VYQGameMaterial::iceScrewMaterial);
  }
};

class VYQGD : public VYQFrame {
  ENG_COMPONENT(VYQGD)
 public:
  // ---- layout fields ----
  BlockColor color = BlockColor::Red;
  eng::Ref<eng::MeshRenderer> gateRenderer;
  /// The gate's collider object (a VYQColliderGD), enabled while the gate is raised.
  eng::Ref<eng::GameObject> colliderObject;
  /// Top = raised, Bottom = sunk.
  DirectionRotation state = DirectionRotation::Top;
  /// Size in cells (x, y) of the gate's bar, from its own cell toward +x and +y.
  eng::Vector2Int size{1, 1};

  void UpdateDisplay() override;
  /// The removal step (the gate leaves the callback lists).
  virtual void OnRemoved();

  void OnDragStart(VYQDragHandler* handler);
  void OnDragEnd(VYQDragHandler* handler);
  void OnGameEvent(const void* sender, const fw::GameEventArgs& e);
  void SetRaised(DirectionRotation s);
  void RefreshMaterial();

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  template <class B>
  static void Reflect(B& b) {
    VYQFrame::Reflect(b);
    b.Field("color", &VYQGD::color);
    b.Field("gateRenderer", &VYQGD::gateRenderer);
    b.Field("colliderObject", &VYQGD::colliderObject);
    b.Field("state", &VYQGD::state);
    b.Field("size", &VYQGD::size);
  }

 private:
  void BuildLook();
  bool listening_ = false;
  int startId_ = 0, endId_ = 0;
  eng::Tween move_;
};

class VYQWall : public VYQFrame {
  ENG_COMPONENT(VYQWall)
 public:
  WallColor wallColor = WallColor::Purple_Left;
  DirectionRotation direction = DirectionRotation::Bottom;
  std::vector<eng::Ref<eng::MeshRenderer>> renderers;
  /// Length and thickness in units (1-unit grid) before the turn.
  eng::Vector2 size{2, 1};

  void SnapToGrid() override;
  void UpdateDisplay() override;
  void ApplyDirection();
  void RefreshMaterial();

  void Awake() override;

  template <class B>
  static void Reflect(B& b) {
    VYQFrame::Reflect(b);
    b.Field("wallColor", &VYQWall::wallColor);
    b.Field("direction", &VYQWall::direction);
    b.Field("renderers", &VYQWall::renderers);
    b.Field("size", &VYQWall::size);
  }

 private:
  void BuildLook();
};

class VYQGround : public eng::Component {
  ENG_COMPONENT(VYQGround)
 public:
  std::vector<eng::Ref<eng::MeshRenderer>> renderersGround;

  void Awake() override;

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
    b.Field("renderersGround", &VYQGround::renderersGround);
  }
};

/// The root of a level layout: the board's size in cells, and its frame objects.
class VYQMapManager : public eng::Component {
  ENG_COMPONENT(VYQMapManager)
 public:
  eng::Vector2 MapSize{7, 9};
  eng::Ref<eng::GameObject> mWall, mCornerWall, mGround, mPlane;

  /// The board's cells span x from Origin().x in steps of 2 (and y likewise).
  eng::Vector2 Origin() const;
  /// The board out to its rim's outer edge, where the board stands now, as four world-space
  /// half-planes facing in. A block going out through a door is cut to them: past the door frame
  /// it is gone and whatever is behind the board shows.
  std::vector<eng::Plane> ExitClip() const;
  void Awake() override;
  void Start() override;

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
    b.Field("MapSize", &VYQMapManager::MapSize);
    b.Field("mWall", &VYQMapManager::mWall);
    b.Field("mCornerWall", &VYQMapManager::mCornerWall);
    b.Field("mGround", &VYQMapManager::mGround);
    b.Field("mPlane", &VYQMapManager::mPlane);
  }

 private:
  void BuildFrame();
};

/// Leaves the part of a piece that has sunk below the floor out of its look: keeps the object's
/// front face where it is and its back on the floor, so a dipping door or a sinking gate sinks.
class FloorClip : public eng::Component {
  ENG_COMPONENT(FloorClip)
 public:
  /// Height of the piece above the floor when its parent stands at z = 0.
  float height = 1;

  void LateUpdate() override;

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
    b.Field("height", &FloorClip::height);
  }
};
