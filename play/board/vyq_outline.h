// Outlines of board pieces. While enabled, an outline component adds its outline materials to every
// renderer of its object and children; the renderer then draws the mesh once more, pushed out
// along smoothed normals and behind the piece, so a rim of the outline colour shows around it.
// The smoothed normals are written once per mesh into uv channel 3 (a unit vector packed into two
// numbers, see docs/rendering.md).
//
// TestOutline is the one blocks and linked groups use (on while a piece is dragged): a mask and a
// fill material and five display modes. VYQOutline has a single material and acts wherever a layout
// carries it.
#pragma once

#include <memory>
#include <set>
#include <vector>

#include "engine/assets/data_asset.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/scene/component.h"

class VYQOutline : public eng::Component {
  ENG_COMPONENT(VYQOutline)
 public:
  struct ListVector3 {
    std::vector<eng::Vector3> data;
    template <class B>
    static void Reflect(B& b) {
      b.Field("data", &ListVector3::data);
    }
  };

  eng::Color lineColor{1, 1, 1, 1};
  float lineWidth = 2;
  bool bakeAhead = false;
  std::vector<std::shared_ptr<eng::Mesh>> bakedMeshes;
  std::vector<ListVector3> bakedNormals;
  std::vector<eng::Ref<eng::Renderer>> targetRenderers;
  std::shared_ptr<eng::Material> lineMaterial;
  bool propertiesDirty = false;

  /// Meshes already prepared in this run (shared by every VYQOutline).
  static std::set<const eng::Mesh*>& preparedMeshes();

  void PrepareMeshes();
  void ApplyMaterialProperties();
  void BakeNormals();
  /// The level editor changed the component.
  void OnEdited();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnDestroy() override;

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
    b.Field("lineColor", &VYQOutline::lineColor);
    b.Field("lineWidth", &VYQOutline::lineWidth);
    b.Field("bakeAhead", &VYQOutline::bakeAhead);
    b.Field("bakedMeshes", &VYQOutline::bakedMeshes);
    b.Field("bakedNormals", &VYQOutline::bakedNormals);
  }
};

class TestOutline : public eng::Component {
  ENG_COMPONENT(TestOutline)
 public:
  enum class Mode : int32_t {
    OutlineAlways = 0,
    OutlineWhereVisible = 1,
    OutlineWhereHidden = 2,
    OutlineAndHiddenFill = 3,
    HiddenFillOnly = 4,
  };
  using ListVector3 = VYQOutline::ListVector3;

  Mode displayMode = Mode::OutlineAlways;
  eng::Color lineColor{1, 1, 1, 1};
  float lineWidth = 2;
  bool bakeAhead = false;
  std::vector<std::shared_ptr<eng::Mesh>> bakedMeshes;
  std::vector<ListVector3> bakedNormals;
  std::vector<eng::Ref<eng::Renderer>> targetRenderers;
  std::shared_ptr<eng::Material> maskMaterial;
  std::shared_ptr<eng::Material> fillMaterial;
  bool propertiesDirty = false;

  static std::set<const eng::Mesh*>& preparedMeshes();

  void PrepareMeshes();
  void ApplyMaterialProperties();
  void BakeNormals();
  void OnEdited();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnDestroy() override;

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
    b.Field("displayMode", &TestOutline::displayMode);
    b.Field("lineColor", &TestOutline::lineColor);
    b.Field("lineWidth", &TestOutline::lineWidth);
    b.Field("bakeAhead", &TestOutline::bakeAhead);
    b.Field("bakedMeshes", &TestOutline::bakedMeshes);
    b.Field("bakedNormals", &TestOutline::bakedNormals);
  }

 private:
  bool applied_ = false;
};

namespace OutlineMesh {
/// Normals averaged over vertices at exactly the same position (a missing mesh gives none, with
/// the warning about unreadable meshes).
std::vector<eng::Vector3> ComputeSmoothNormals(const eng::Mesh* mesh);
/// Adds a sub-mesh holding every triangle when the mesh has two or more sub-meshes and no more
/// than `materialCount` of them.
void AppendMergedSubmesh(eng::Mesh& mesh, size_t materialCount);
/// A unit vector packed into two numbers (octahedral), and back.
eng::Vector2 Pack(eng::Vector3 n);
eng::Vector3 Unpack(eng::Vector2 p);
}  // namespace OutlineMesh

ENG_ENUM_NAMES(TestOutline::Mode, {"OutlineAlways", 0}, {"OutlineWhereVisible", 1}, {"OutlineWhereHidden", 2},
               {"OutlineAndHiddenFill", 3}, {"HiddenFillOnly", 4})
