// Fixture of the board tests: small layouts written in code (BoardJson) shown as the board on the
// real frame loop, with pointer helpers that press, drag and release where the player sees a block.
#pragma once

#include <gtest/gtest.h>

#include "tests/game/support/board_builder.h"
#include "engine/assets/asset.h"
#include "engine/input/input.h"
#include "engine/prefab/prefab.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/runtime/engine.h"
#include "play/board/vyq_block.h"
#include "play/board/board_look.h"
#include "play/board/vyq_board_pieces.h"
#include "play/board/vyq_door.h"
#include "play/level/vyq_jgame_service.h"
#include "play/level/level_launcher.h"
#include "play/board/vyq_map_entity.h"
#include "tests/game/support/play_fixture.h"

namespace playtest {

class Board : public PlayFixture {
 protected:
  eng::GameObject* root = nullptr;
  VYQMapEntity* board = nullptr;

  void SetUp() override {
    PlayFixture::SetUp();
    LevelLauncher::EnsureScene();
    VYQJGameService::Instance()->SetMaterial(eng::Assets::Load<VYQGameMaterial>(VYQJGameService::MaterialAsset));
  }

  /// Builds the layout, shows it as the board and runs until it is ready.
  void Show(const BoardJson& layout) {
    auto prefab = eng::Prefab::Parse(layout.Text(), "test board");
    ASSERT_TRUE(prefab);
    root = eng::Instantiate(prefab);
    board = root->AddComponent<VYQMapEntity>();
    board->OnInit({});
    board->OnShow(fw::UserData(std::static_pointer_cast<EntityData>(std::make_shared<VYQMapEntityData>(9, 9, false))));
    ASSERT_TRUE(FramesUntil([] { return VYQJGameService::Instance()->Status() == GameEnumStatus::GameReady; }, 10));
  }
  void Play() { VYQJGameService::Instance()->RequestGameStatus(GameEnumStatus::GamePlaying); }
  VYQBlock* BlockNamed(const std::string& name) {
    eng::GameObject* go = name.find('/') == std::string::npos ? root->FindChild(name) : root->Find(name);
    return go ? go->GetComponent<VYQBlock>() : nullptr;
  }
  VYQDoor* DoorNamed(const std::string& name) {
    eng::GameObject* go = root->FindChild(name);
    return go ? go->GetComponent<VYQDoor>() : nullptr;
  }
  /// Screen point (bottom-left origin) of a block's top face above a world point.
  eng::Vector2 Screen(eng::Vector3 world) {
    world.z = -BoardLook::kBlockHeight;
    eng::Vector3 s = eng::Camera::main()->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  void Press(eng::Vector3 world) { eng::Input::Inject({eng::PointerAction::Down, Screen(world), 0}); }
  void MoveTo(eng::Vector3 world) { eng::Input::Inject({eng::PointerAction::Move, Screen(world), 0}); }
  void Release(eng::Vector3 world) { eng::Input::Inject({eng::PointerAction::Up, Screen(world), 0}); }
  /// Presses on the block, drags the finger in steps to `to`, holds, and lets go.
  void Drag(VYQBlock* b, eng::Vector3 to, int steps = 12, int hold = 20) {
    eng::Vector3 from = b->transform()->position();
    Press(from);
    Frames(2);
    for (int i = 1; i <= steps; ++i) {
      MoveTo(from + (to - from) * (float(i) / float(steps)));
      Frames();
    }
    Frames(hold);
    Release(to);
    Frames(2);
  }
  GameEnumStatus Status() { return VYQJGameService::Instance()->Status(); }
};

/// The board drawn on the offscreen renderer, for tests that look at its pixels.
class RenderedBoard : public Board {
 protected:
  void SetUp() override {
    rendering = true;
    Board::SetUp();
  }
  eng::Bitmap Shot() {
    Frames(1);
    eng::Bitmap b;
    EXPECT_TRUE(engine->graphics()->ReadFrame(b));
    return b;
  }
  static int Differing(const eng::Bitmap& a, const eng::Bitmap& b) {
    int n = 0;
    for (size_t i = 0; i + 3 < a.pixels.size() && i + 3 < b.pixels.size(); i += 4)
      n += a.pixels[i] != b.pixels[i] || a.pixels[i + 1] != b.pixels[i + 1] || a.pixels[i + 2] != b.pixels[i + 2];
    return n;
  }
};

}  // namespace playtest
