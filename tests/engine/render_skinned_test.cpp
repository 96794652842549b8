// Skinned meshes: vertices follow their weighted bones, faults (no weights, a bone index beyond the
// list, a destroyed bone, no bind pose) fall back to the root, the skinned copy reuses its buffers,
// and a drawn frame shows the mesh where the bones put it. Prefabs carry the renderer's bone list.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>

#include "engine/prefab/prefab.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/runtime/engine.h"
#include "engine/scene/game_object.h"

using namespace eng;

namespace {

constexpr int kSkinW = 270, kSkinH = 480;

// A column of height 2 standing on the origin: its lower end on bone 0 (at the origin), its upper
// end on bone 1 (one up, a child of bone 0), the middle shared half and half.
class SkinnedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EngineOptions o;
    o.video = VideoMode::Offscreen;
    o.deterministic = true;
    o.loadPrefs = false;
    o.width = kSkinW;
    o.height = kSkinH;
    engine_ = std::make_unique<Engine>(o);
    Build();
  }
  // A fresh skeleton, mesh and renderer.
  void Build() {
    hip_ = GameObject::Create("Hip")->transform();
    spine_ = GameObject::Create("Spine", hip_)->transform();
    spine_->set_localPosition({0, 1, 0});

    mesh_ = std::make_shared<Mesh>();
    mesh_->vertices = {{-0.5f, 0, 0}, {0.5f, 0, 0}, {-0.5f, 1, 0}, {0.5f, 1, 0}, {-0.5f, 2, 0}, {0.5f, 2, 0}};
    for (const Vector3& v : mesh_->vertices) {
      BoneWeight w;
      if (v.y == 0) w = {{0, 0, 0, 0}, {1, 0, 0, 0}};
      else if (v.y == 1) w = {{0, 1, 0, 0}, {0.5f, 0.5f, 0, 0}};
      else w = {{1, 0, 0, 0}, {1, 0, 0, 0}};
      mesh_->boneWeights.push_back(w);
    }
    mesh_->bindposes = {hip_->worldToLocalMatrix(), spine_->worldToLocalMatrix()};
    mesh_->SetTriangles({0, 2, 1, 1, 2, 3, 2, 4, 3, 3, 4, 5});

    body_ = GameObject::Create("Body");
    skin_ = body_->AddComponent<SkinnedMeshRenderer>();
    skin_->sharedMesh = mesh_;
    skin_->bones = {hip_, spine_};
  }
  void TearDown() override { engine_.reset(); }

  static void ExpectAt(const Mesh& m, int i, Vector3 want, const char* what) {
    const Vector3 got = m.vertices[size_t(i)];
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what << " (vertex " << i << ")";
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what << " (vertex " << i << ")";
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what << " (vertex " << i << ")";
  }

  std::unique_ptr<Engine> engine_;
  Transform* hip_ = nullptr;
  Transform* spine_ = nullptr;
  std::shared_ptr<Mesh> mesh_;
  GameObject* body_ = nullptr;
  SkinnedMeshRenderer* skin_ = nullptr;
};

}  // namespace

TEST_F(SkinnedTest, VerticesFollowTheirWeightedBones) {
  ExpectAt(skin_->BakeWorld(), 5, {0.5f, 2, 0}, "the bind pose gives the mesh as modelled");

  // The upper bone moves two to the right: the top follows fully, the middle half way.
  spine_->set_localPosition({2, 1, 0});
  const Mesh& bent = skin_->BakeWorld();
  ExpectAt(bent, 0, {-0.5f, 0, 0}, "the foot stays");
  ExpectAt(bent, 3, {1.5f, 1, 0}, "the middle moves half way");
  ExpectAt(bent, 4, {1.5f, 2, 0}, "the top moves with its bone");

  // The whole skeleton moves; the bones carry the mesh, not the renderer's own object.
  hip_->set_position({0, 5, 0});
  body_->transform()->set_position({100, 0, 0});
  ExpectAt(skin_->BakeWorld(), 0, {-0.5f, 5, 0}, "the foot follows the skeleton's root");
  EXPECT_NEAR(skin_->bounds().center.y, 6.0f, 1e-4f) << "bounds cover the skinned mesh";
}

TEST_F(SkinnedTest, MissingBonesAndWeightsFollowTheRoot) {
  body_->transform()->set_position({10, 0, 0});
  struct Case {
    const char* what;
    void (*spoil)(SkinnedMeshRenderer&, Mesh&, Transform* spine);
  };
  const Case cases[] = {
      {"no bone weights", [](SkinnedMeshRenderer&, Mesh& m, Transform*) { m.boneWeights.clear(); }},
      {"a bone index beyond the list", [](SkinnedMeshRenderer& r, Mesh&, Transform*) { r.bones.resize(1); }},
      {"a destroyed bone", [](SkinnedMeshRenderer&, Mesh&, Transform* spine) { DestroyImmediate(spine->gameObject()); }},
      {"no bind pose for the bone", [](SkinnedMeshRenderer&, Mesh& m, Transform*) { m.bindposes.resize(1); }},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    Build();
    body_->transform()->set_position({10, 0, 0});
    spine_->set_localPosition({2, 1, 0});
    Mesh& mesh = *mesh_;
    c.spoil(*skin_, mesh, spine_);
    mesh.MarkChanged();
    // The top vertex is bound to bone 1 only: it now follows the renderer's own object.
    ExpectAt(skin_->BakeWorld(), 5, {10.5f, 2, 0}, c.what);
    if (i > 0) ExpectAt(skin_->BakeWorld(), 0, {-0.5f, 0, 0}, c.what);
  }
}

TEST_F(SkinnedTest, TheSkinnedCopyKeepsItsBuffersAndFollowsMeshChanges) {
  const Vector3* before = skin_->BakeWorld().vertices.data();
  for (int i = 0; i < 3; ++i) {
    spine_->set_localPosition({float(i), 1, 0});
    EXPECT_EQ(skin_->BakeWorld().vertices.data(), before) << "a bake reallocated its vertices";
  }
  EXPECT_EQ(skin_->BakeWorld().triangleCount(), 4);

  // Another mesh: the copy takes its topology.
  auto box = Mesh::CreateBox({1, 1, 1});
  box->boneWeights.assign(size_t(box->vertexCount()), BoneWeight{{0, 0, 0, 0}, {1, 0, 0, 0}});
  box->bindposes = {Matrix4x4::identity()};
  skin_->sharedMesh = box;
  EXPECT_EQ(skin_->BakeWorld().triangleCount(), 12);
  EXPECT_EQ(skin_->BakeWorld().vertexCount(), 24);
  skin_->sharedMesh.reset();
  EXPECT_EQ(skin_->BakeWorld().vertexCount(), 0);
}

TEST_F(SkinnedTest, AFrameDrawsTheMeshWhereTheBonesPutIt) {
  if (!engine_->graphics()) GTEST_SKIP() << "no offscreen renderer on this machine";
  auto* camGo = GameObject::Create("Main Camera");
  camGo->transform()->set_position({0, 1, -10});
  auto* cam = camGo->AddComponent<Camera>();
  cam->orthographic = true;
  cam->orthographicSize = 4;
  cam->backgroundColor = Color::black();
  auto mat = Material::Create(ShaderKind::Unlit, "Skin");
  mat->SetInt("_Cull", 0);
  skin_->sharedMaterials = {mat};

  auto brightAt = [&](Vector3 world) {
    engine_->Tick();
    Bitmap img;
    EXPECT_TRUE(engine_->graphics()->ReadFrame(img));
    const Vector3 s = cam->WorldToScreenPoint(world);
    return img.At(int(s.x), kSkinH - 1 - int(s.y)).r > 128;
  };
  EXPECT_TRUE(brightAt({0, 1.9f, 0})) << "the column is drawn in its bind pose";
  spine_->set_localPosition({2, 1, 0});
  EXPECT_FALSE(brightAt({0, 1.9f, 0})) << "the top still drawn where it was";
  EXPECT_TRUE(brightAt({2, 1.9f, 0})) << "the top is not drawn where its bone went";
  EXPECT_TRUE(brightAt({0, 0.1f, 0})) << "the foot should stay";
}

TEST_F(SkinnedTest, APrefabCarriesTheBoneListAndAClonePointsAtItsOwnBones) {
  auto prefab = Prefab::Parse(R"({"name": "Model", "children": [
      {"name": "Hip", "children": [{"name": "Spine"}]},
      {"name": "Hat", "components": [{"type": "SkinnedMeshRenderer",
                                      "bones": [{"ref": "Hip"}, {"ref": "Hip/Spine"}], "rootBone": {"ref": "Hip"}}]}]})",
                              "skinned-test");
  ASSERT_TRUE(prefab);
  GameObject* a = Instantiate(prefab);
  GameObject* b = Instantiate(a);
  auto* hat = b->transform()->Find("Hat")->gameObject()->GetComponent<SkinnedMeshRenderer>();
  ASSERT_NE(hat, nullptr);
  ASSERT_EQ(hat->bones.size(), 2u);
  EXPECT_EQ(hat->bones[1].get(), b->transform()->Find("Hip/Spine"));
  EXPECT_EQ(hat->rootBone.get(), b->transform()->Find("Hip"));
}
