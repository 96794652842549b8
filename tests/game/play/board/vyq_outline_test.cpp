// The outline of dragged pieces: the materials it lends to renderers come and go without leaving
// anything behind, renderers tagged "Finish" never take them, meshes get their smoothed normals
// once and a merged sub-mesh only when they have several sub-meshes and enough materials.
#include <gtest/gtest.h>

#include "tests/game/support/board_fixture.h"
#include "engine/render/mesh.h"
#include "play/board/vyq_outline.h"

namespace playtest {
namespace {

class Outline : public Board {};

TEST_F(Outline, ADraggedBlockLendsItsBodyTheOutlineAndTakesItBack) {
  BoardJson b(3, 4);
  b.Block("Red", {{1, 1}}, {{"isBombed", true}}).Door("Red", "Bottom", 1);
  Show(b);
  Play();
  VYQBlock* block = BlockNamed("Block_1");
  ASSERT_TRUE(block->outline);
  eng::MeshRenderer* body = block->MeshRenBlock();
  const auto before = body->sharedMaterials;
  std::vector<eng::Renderer*> others;
  for (eng::Renderer* r : block->gameObject()->GetComponentsInChildren<eng::Renderer>(true))
    if (r != body) others.push_back(r);
  std::vector<size_t> otherCounts;
  for (eng::Renderer* r : others) otherCounts.push_back(r->sharedMaterials.size());
  for (int i = 0; i < 5; ++i) {
    Press(block->transform()->position());
    Frames(2);
    ASSERT_TRUE(block->outline->enabled());
    EXPECT_EQ(body->sharedMaterials.size(), before.size() + 2) << "mask and fill while dragged";
    Release(block->transform()->position());
    Frames(2);
    EXPECT_FALSE(block->outline->enabled());
    EXPECT_EQ(body->sharedMaterials, before) << "press " << i;
  }
  for (size_t i = 0; i < others.size(); ++i)
    EXPECT_EQ(others[i]->sharedMaterials.size(), otherCounts[i]) << "the rest of the look is tagged Finish";
  // The fill draws the outline: its width and colour, in every mode but the hidden fill.
  block->outline->displayMode = TestOutline::Mode::HiddenFillOnly;
  block->outline->ApplyMaterialProperties();
  EXPECT_FLOAT_EQ(block->outline->fillMaterial->GetFloat("_OutlineWidth", -1), 0);
  EXPECT_FLOAT_EQ(block->outline->maskMaterial->GetFloat("_ZTest", -1), 4);
  block->outline->displayMode = TestOutline::Mode::OutlineWhereVisible;
  block->outline->ApplyMaterialProperties();
  EXPECT_FLOAT_EQ(block->outline->fillMaterial->GetFloat("_OutlineWidth", -1), VYQBlock::kOutlineWidth);
  EXPECT_FLOAT_EQ(block->outline->fillMaterial->GetFloat("_ZTest", -1), 4);
}

TEST_F(Outline, SmoothNormalsAndMergedSubMeshes) {
  // Two faces of a corner share a position with different normals: both get their average.
  auto mesh = std::make_shared<eng::Mesh>();
  mesh->vertices = {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  mesh->normals = {{1, 0, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, -1}};
  mesh->SetTriangles({0, 2, 3}, 0);
  auto n = OutlineMesh::ComputeSmoothNormals(mesh.get());
  ASSERT_EQ(n.size(), 4u);
  EXPECT_NEAR(n[0].x, 0.7071f, 1e-3f);
  EXPECT_NEAR(n[1].y, 0.7071f, 1e-3f);
  EXPECT_NEAR(n[2].z, -1, 1e-6f) << "a vertex alone keeps its normal";
  for (eng::Vector3 v : {eng::Vector3(0.7071f, 0.7071f, 0), eng::Vector3(0, 0, -1), eng::Vector3(-0.6f, 0.64f, -0.48f)}) {
    const eng::Vector3 back = OutlineMesh::Unpack(OutlineMesh::Pack(v));
    EXPECT_NEAR((back - v.normalized()).magnitude(), 0, 1e-3f) << "packed into uv3 and back";
  }

  struct Case {
    int subMeshes;
    size_t materials;
    int after;
  };
  for (const Case& c : {Case{1, 3, 1}, Case{3, 3, 4}, Case{3, 2, 3}}) {
    auto m = std::make_shared<eng::Mesh>();
    m->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    for (int s = 0; s < c.subMeshes; ++s) m->SetTriangles({0, 1, 2}, s);
    OutlineMesh::AppendMergedSubmesh(*m, c.materials);
    EXPECT_EQ(m->subMeshCount(), c.after) << c.subMeshes << " sub-meshes, " << c.materials << " materials";
    if (c.after > c.subMeshes) {
      EXPECT_EQ(m->GetTriangles(c.after - 1).size(), size_t(3 * c.subMeshes));
    }
  }
}

}  // namespace
}  // namespace playtest
