// Swapping a skinned model part onto a character's skeleton through the real resource component:
// each form takes the part's mesh with its bones found by name in the character's skeleton, the
// texture or materials as its form says, and the copy form builds the part at the world origin.
// A missing model, a missing part or a target gone before the load are logged and call nobody
// back; a skeleton lacking the part's bones still binds, with those vertices on the part's root.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/config/vyq_asset_utility.h"
#include "core/math/vyq_mesh_renderer_utils.h"
#include "core_fixture.h"
#include "engine/assets/asset.h"
#include "engine/prefab/prefab.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/render/texture.h"

namespace {

using coretest::LogCapture;

void WriteFile(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A model template "Hero": its own skeleton Root/Hip/Spine and the part "Hat", a two-bone strip
// bound to Hip (lower end) and Spine (upper end), with a material.
struct SkinSwapTest : coretest::CoreFixture {
  std::string dir;
  std::vector<eng::Transform*> skeleton;
  eng::GameObject* character = nullptr;
  eng::SkinnedMeshRenderer* target = nullptr;
  std::shared_ptr<eng::Texture> texture;

  void SetUp() override {
    CoreFixture::SetUp();
    dir = std::string(std::getenv("SORVANE_TEST_TMP")) + "/skin-swap";
    WriteFile(dir + "/Skin/Hat.mesh", R"({"vertices": [[0,0,0],[1,0,0],[0,1,0],[1,1,0]], "triangles": [0,2,1,1,2,3],
        "boneWeights": [[0,1],[0,1],[1,1],[1,1]],
        "bindposes": [[1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1], [1,0,0,0, 0,1,0,0, 0,0,1,0, 0,-1,0,1]]})");
    WriteFile(dir + "/Skin/Hat.mat", R"({"name": "Hat", "shader": "Unlit"})");
    const std::string model = VYQAssetUtility::GetModelAsset("Hero", "Model");
    WriteFile(dir + "/" + model.substr(std::string("Assets/").size()), R"({"name": "Hero", "children": [
        {"name": "Root", "children": [{"name": "Hip", "children": [{"name": "Spine", "transform": {"localPosition": [0,1,0]}}]}]},
        {"name": "Hat", "transform": {"localPosition": [3,3,3]},
         "components": [{"type": "SkinnedMeshRenderer", "sharedMesh": "Assets/Skin/Hat.mesh",
                         "sharedMaterials": ["Assets/Skin/Hat.mat"],
                         "bones": [{"ref": "Root/Hip"}, {"ref": "Root/Hip/Spine"}]}]}]})");
    eng::Assets::AddOverrideRoot(dir);

    // The character's skeleton: the same names in another order, and one more.
    character = eng::GameObject::Create("Character");
    for (const char* name : {"Spine", "Arm", "Hip"})
      skeleton.push_back(eng::GameObject::Create(name, character->transform())->transform());
    auto* slot = eng::GameObject::Create("HatSlot", character->transform());
    slot->SetActive(false);
    target = slot->AddComponent<eng::SkinnedMeshRenderer>();
    target->sharedMaterials = {eng::Material::Create(eng::ShaderKind::Default, "Old")};
    texture = eng::Texture::Create(4, 4, {10, 200, 30, 255});
  }
  void TearDown() override {
    eng::Assets::ClearOverrideRoots();
    CoreFixture::TearDown();
  }
  bool FramesUntil(const std::function<bool()>& done, int limit = 60) {
    for (int i = 0; i < limit && !done(); ++i) Frames();
    return done();
  }
  eng::Transform* Bone(const char* name) const {
    for (eng::Transform* t : skeleton)
      if (t->name() == name) return t;
    return nullptr;
  }
  void ExpectBoundToCharacter(const eng::SkinnedMeshRenderer& r) const {
    ASSERT_EQ(r.bones.size(), 2u);
    EXPECT_EQ(r.bones[0].get(), Bone("Hip"));
    EXPECT_EQ(r.bones[1].get(), Bone("Spine"));
    ASSERT_NE(r.sharedMesh, nullptr);
    EXPECT_EQ(r.sharedMesh->vertexCount(), 4);
  }
};

}  // namespace

TEST_F(SkinSwapTest, TheTextureFormPutsThePartOnTheTargetAndSwitchesItOn) {
  int calls = 0;
  VYQMeshRendererUtils::UpdateSkeleton(skeleton, target, "Hero", "Hat", texture, [&] { ++calls; });
  EXPECT_EQ(calls, 0) << "the model loads in a later frame";
  ASSERT_TRUE(FramesUntil([&] { return calls > 0; }));
  EXPECT_EQ(calls, 1);
  ExpectBoundToCharacter(*target);
  EXPECT_EQ(target->sharedMaterial()->mainTexture(), texture.get());
  EXPECT_EQ(target->sharedMaterial()->shader(), eng::ShaderKind::Default) << "the texture form keeps the materials";
  EXPECT_TRUE(target->gameObject()->activeInHierarchy());

  // The part now moves with the character's bones, not the template's.
  Bone("Spine")->set_localPosition({0, 3, 0});
  EXPECT_NEAR(target->BakeWorld().vertices[3].y, 3.0f, 1e-4f);
}

TEST_F(SkinSwapTest, TheMaterialsFormTakesThePartsMaterialsOnlyWhenAsked) {
  for (bool change : {false, true}) {
    int calls = 0;
    target->sharedMaterials = {eng::Material::Create(eng::ShaderKind::Default, "Old")};
    VYQMeshRendererUtils::UpdateSkeleton(skeleton, change, target, "Hero", "Hat", [&] { ++calls; });
    ASSERT_TRUE(FramesUntil([&] { return calls > 0; })) << change;
    ExpectBoundToCharacter(*target);
    EXPECT_EQ(target->sharedMaterial()->name(), change ? "Hat" : "Old") << change;
    EXPECT_FALSE(target->gameObject()->activeSelf()) << "only the texture form switches the target on";
  }

  // From a model already in the scene: at once.
  auto prefab = eng::Assets::Load<eng::Prefab>(VYQAssetUtility::GetModelAsset("Hero", "Model"));
  ASSERT_NE(prefab, nullptr);
  eng::GameObject* model = eng::Instantiate(prefab);
  auto* other = eng::GameObject::Create("Other")->AddComponent<eng::SkinnedMeshRenderer>();
  VYQMeshRendererUtils::UpdateSkeleton(model, skeleton, true, other, "Hat");
  ExpectBoundToCharacter(*other);
  EXPECT_EQ(other->sharedMaterial()->name(), "Hat");
}

TEST_F(SkinSwapTest, CreateSkeletonBuildsTheCopyAtTheWorldOrigin) {
  character->transform()->set_position({5, 0, 0});
  eng::GameObject* made = nullptr;
  VYQMeshRendererUtils::CreateSkeleton(skeleton, character->transform(), "Hero", "Hat", texture,
                                       [&](eng::GameObject* go) { made = go; });
  ASSERT_TRUE(FramesUntil([&] { return made != nullptr; }));
  EXPECT_EQ(made->transform()->parent(), character->transform());
  EXPECT_EQ(made->transform()->position(), eng::Vector3(0, 0, 0));
  auto* r = made->GetComponent<eng::SkinnedMeshRenderer>();
  ASSERT_NE(r, nullptr);
  ExpectBoundToCharacter(*r);
  EXPECT_EQ(r->sharedMaterial()->mainTexture(), texture.get());
  EXPECT_EQ(r->sharedMaterial()->shader(), eng::ShaderKind::Unlit) << "the copy takes the part's materials";
}

TEST_F(SkinSwapTest, FaultsAreLoggedAndCallNobodyBack) {
  struct Case {
    const char* what;
    const char* model;
    const char* part;
    bool destroyTarget;
    const char* logged;  // null: nothing
  };
  const Case cases[] = {
      {"a missing model", "Nobody", "Hat", false, "error = "},
      {"a missing part", "Hero", "Boots", false, "error = Assets/GameMain/"},
      {"a target gone before the load", "Hero", "Hat", true, "error = Assets/GameMain/"},
  };
  for (const Case& c : cases) {
    auto* slot = eng::GameObject::Create("Slot", character->transform());
    auto* r = slot->AddComponent<eng::SkinnedMeshRenderer>();
    LogCapture log;
    int calls = 0;
    VYQMeshRendererUtils::UpdateSkeleton(skeleton, r, c.model, c.part, texture, [&] { ++calls; });
    if (c.destroyTarget) eng::DestroyImmediate(slot);
    Frames(10);
    EXPECT_EQ(calls, 0) << c.what;
    EXPECT_EQ(log.Count(eng::LogType::Error), 1) << c.what;
    EXPECT_TRUE(log.Contains(c.logged)) << c.what;
    if (!c.destroyTarget) {
      EXPECT_EQ(r->sharedMesh, nullptr) << c.what;
    }
  }
  // The other forms ignore a failed load; the copy form makes nothing.
  LogCapture log;
  int calls = 0;
  VYQMeshRendererUtils::UpdateSkeleton(skeleton, true, target, "Nobody", "Hat", [&] { ++calls; });
  VYQMeshRendererUtils::CreateSkeleton(skeleton, character->transform(), "Nobody", "Hat", texture,
                                       [&](eng::GameObject*) { ++calls; });
  VYQMeshRendererUtils::CreateSkeleton(skeleton, character->transform(), "Hero", "Boots", texture,
                                       [&](eng::GameObject*) { ++calls; });
  Frames(10);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(log.Contains("error = Nobody")) << "only the texture form logs a failed load";
  EXPECT_TRUE(log.Contains("error = Assets/GameMain/")) << "the missing part of the copy form";
}

TEST_F(SkinSwapTest, ASkeletonLackingThePartsBonesStillBindsWithThoseVerticesOnTheRoot) {
  eng::GameObject* made = nullptr;
  LogCapture log;
  // No skeleton at all, and one with only the upper bone.
  for (const std::vector<eng::Transform*>& bones :
       {std::vector<eng::Transform*>{}, std::vector<eng::Transform*>{Bone("Spine")}}) {
    made = nullptr;
    VYQMeshRendererUtils::CreateSkeleton(bones, character->transform(), "Hero", "Hat", texture,
                                         [&](eng::GameObject* go) { made = go; });
    ASSERT_TRUE(FramesUntil([&] { return made != nullptr; }));
    auto* r = made->GetComponent<eng::SkinnedMeshRenderer>();
    ASSERT_EQ(r->bones.size(), 2u) << "bone indices must stay aligned";
    EXPECT_EQ(r->bones[0].get(), nullptr);
    EXPECT_EQ(r->bones[1].get(), bones.empty() ? nullptr : Bone("Spine"));
    // The lower vertices (on the missing Hip) follow the copy itself, at the world origin.
    EXPECT_NEAR(r->BakeWorld().vertices[1].x, 1.0f, 1e-4f);
    EXPECT_NEAR(r->BakeWorld().vertices[1].y, 0.0f, 1e-4f);
  }
  EXPECT_TRUE(log.Contains("missing: Hip, Spine"));
  EXPECT_TRUE(log.Contains("missing: Hip"));
}
