// Mesh renderers hand back what they emitted while nothing they are made of changed, and the camera
// keeps the last frame's order of that geometry: the picture must stay the one a full collection
// draws, whatever changes between frames.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/runtime/engine.h"
#include "engine/scene/game_object.h"

using namespace eng;

namespace {

constexpr int kReplayW = 270, kReplayH = 480;

class ReplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EngineOptions o;
    o.video = VideoMode::Offscreen;
    o.deterministic = true;
    o.loadPrefs = false;
    o.width = kReplayW;
    o.height = kReplayH;
    engine_ = std::make_unique<Engine>(o);
    if (!engine_->graphics()) GTEST_SKIP() << "no offscreen renderer on this machine";
    auto* go = GameObject::Create("Main Camera");
    go->set_tag("MainCamera");
    go->transform()->set_position({0, -4, -10});
    go->transform()->set_rotation(Quaternion::Euler(-20, 0, 0));
    cam_ = go->AddComponent<Camera>();
    cam_->backgroundColor = Color::black();
    BuildBoard();
  }
  void TearDown() override {
    MeshRenderer::set_recording(true);
    engine_.reset();
  }

  MeshRenderer* AddBlock(const std::vector<Vector2Int>& cells, Vector3 at, Color32 colour) {
    Mesh::ExtrudeOptions ex;
    ex.bevel = 0.15f;
    ex.color = colour;
    auto* go = GameObject::Create("Block");
    go->transform()->set_position(at);
    go->AddComponent<MeshFilter>()->sharedMesh = Mesh::CreateExtrudedCells(cells, ex);
    auto* mr = go->AddComponent<MeshRenderer>();
    mr->set_sharedMaterial(Material::Create(ShaderKind::Default, "Block"));
    return mr;
  }
  // Overlapping blocks at several depths (their triangles interleave in the sort), one with an
  // outline shell, one see-through, one cut by a clip plane, and a sprite among them.
  void BuildBoard() {
    const Color32 colours[4] = {{230, 80, 80, 255}, {80, 160, 230, 255}, {250, 200, 60, 255}, {110, 200, 110, 255}};
    for (int i = 0; i < 8; ++i)
      blocks_.push_back(AddBlock({{0, 0}, {1, 0}, {1, 1}}, {float(i % 4) * 1.3f - 2.5f, float(i / 4) * 1.6f - 1.5f,
                                                            float(i % 3) * 0.4f},
                                 colours[i % 4]));
    auto outline = Material::Create(ShaderKind::Outline, "Rim");
    outline->SetFloat("_OutlineWidth", 3);
    outline->SetColor("_OutlineColor", Color(1, 1, 1, 1));
    blocks_[1]->AddMaterial(outline);
    blocks_[2]->material()->set_color(Color(1, 1, 1, 0.5f));
    blocks_[5]->SetClipPlanes({Plane({1, 0, 0}, {0.2f, 0, 0})});
    tray_ = GameObject::Create("Tray");
    blocks_[4]->gameObject()->SetParent(tray_);
    auto* go = GameObject::Create("Sprite");
    go->transform()->set_position({0, 0, 0.2f});
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->sprite = Sprite::FromTexture(Texture::Create(64, 64, {200, 60, 220, 255}));
    sprite_ = sr;
  }

  Bitmap Frame() {
    engine_->Tick();
    Bitmap img;
    EXPECT_TRUE(engine_->graphics()->ReadFrame(img));
    return img;
  }
  // The picture a full collection draws of the scene as it stands.
  Bitmap FullFrame() {
    MeshRenderer::set_recording(false);
    Bitmap img = Frame();
    MeshRenderer::set_recording(true);
    return img;
  }
  int StableSorts() const { return cam_->renderContext() ? cam_->renderContext()->stableSorts() : 0; }

  std::unique_ptr<Engine> engine_;
  Camera* cam_ = nullptr;
  std::vector<MeshRenderer*> blocks_;
  SpriteRenderer* sprite_ = nullptr;
  GameObject* tray_ = nullptr;
};

TEST_F(ReplayTest, EveryKindOfChangeDrawsWhatAFullCollectionDraws) {
  Frame();
  const std::vector<std::pair<std::string, std::function<void()>>> changes = {
      {"nothing", [] {}},
      {"a block moves", [&] { blocks_[3]->transform()->set_position({0.3f, 0.2f, 0.1f}); }},
      {"a block turns", [&] { blocks_[4]->transform()->set_rotation(Quaternion::Euler(0, 0, 30)); }},
      {"a colour changes", [&] { blocks_[0]->material()->set_color(Color(0.2f, 0.9f, 0.9f, 1)); }},
      {"the outline widens", [&] { blocks_[1]->sharedMaterials[1]->SetFloat("_OutlineWidth", 6); }},
      {"the mesh's colours change in place",
       [&] {
         Mesh* m = blocks_[6]->GetComponent<MeshFilter>()->mesh();
         for (Color32& c : m->colors) c = {40, 40, 240, 255};
         m->MarkChanged();
       }},
      {"another mesh is given", [&] { blocks_[7]->GetComponent<MeshFilter>()->sharedMesh = Mesh::CreateBox({1, 1, 1}); }},
      {"the clip moves", [&] { blocks_[5]->SetClipPlanes({Plane({-1, 0, 0}, {0.5f, 0, 0})}); }},
      {"the sorting order changes", [&] { blocks_[2]->sortingOrder = 5; }},
      {"the sprite goes behind the blocks", [&] { sprite_->transform()->set_position({0, 0, 3}); }},
      {"a block is hidden", [&] { blocks_[0]->set_enabled(false); }},
      // It hands back what it drew before it was hidden, while the vertices it left in the list
      // have since been drawn over.
      {"the hidden block shows again", [&] { blocks_[0]->set_enabled(true); }},
      {"the parent of a block moves", [&] { tray_->transform()->set_position({0.4f, -0.3f, 0.2f}); }},
      {"a block's mesh filter goes", [&] { DestroyImmediate(blocks_[6]->GetComponent<MeshFilter>()); }},
      {"a mesh filter comes",
       [&] { blocks_[6]->gameObject()->AddComponent<MeshFilter>()->sharedMesh = Mesh::CreateBox({1, 2, 1}); }},
      {"the light turns", [&] { engine_->graphics()->lighting.direction = {-0.5f, 0.2f, 1}; }},
      {"the camera moves", [&] { cam_->transform()->set_position({0.5f, -3.5f, -9}); }},
      // Two gaps in the list's vertices make the next frame place every replay anew, so what stands
      // moves in the list while a block leaves the standing order.
      {"two blocks go, then another moves",
       [&] {
         blocks_[0]->set_enabled(false);
         blocks_[1]->set_enabled(false);
         Frame();
         blocks_[3]->transform()->set_position({-1.0f, 0.6f, 0.1f});
       }},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    Frame();  // recorded again (the full frame before kept nothing)
    Frame();  // replayed
    change();
    const Bitmap first = Frame();   // what changed is collected afresh, the rest replayed
    const Bitmap second = Frame();  // now everything replays
    const Bitmap full = FullFrame();
    EXPECT_TRUE(first.pixels == full.pixels);
    EXPECT_TRUE(second.pixels == full.pixels);
  }
}

TEST_F(ReplayTest, OnlyWhatMovesIsSortedWhileTheRestStandsStill) {
  Frame();
  Frame();
  const int still = StableSorts();
  for (int i = 0; i < 20; ++i) Frame();
  EXPECT_EQ(StableSorts(), still) << "nothing changed, yet the standing geometry was sorted again";

  // One block dragged across the others, standing still one frame in three (a frame without a
  // physics step): it is merged into the standing order every frame, moving or not, and that
  // order is never sorted again, neither when the block leaves it nor while it pauses.
  for (int i = 0; i < 30; ++i) {
    blocks_[3]->transform()->set_position({-2.5f + 0.15f * float(i - i / 3), 0.3f, 0.1f});
    Frame();
  }
  EXPECT_EQ(StableSorts() - still, 0);
  // A pause is drawn as a full collection draws it.
  blocks_[3]->transform()->set_position({1.0f, 0.3f, 0.1f});
  Frame();
  const Bitmap paused = Frame();
  EXPECT_TRUE(paused.pixels == FullFrame().pixels);
  blocks_[3]->transform()->set_position({2.0f, 0.3f, 0.1f});
  const Bitmap moved = Frame();
  EXPECT_TRUE(moved.pixels == FullFrame().pixels);
}

}  // namespace
