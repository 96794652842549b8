// The drag cycle on the real frame loop: one touch drags one block, every release ends the drag
// (also one over the user interface) and so does a pause, after which the block snaps back.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/prefab/prefab.h"
#include "engine/ui/events/event_system.h"
#include "play/board/vyq_block.h"
#include "play/board/vyq_drag_handler.h"
#include "play/level/vyq_jgame_service.h"
#include "tests/game/support/board_fixture.h"

namespace playtest {
namespace {

// ---- drags ---------------------------------------------------------------------------------------

TEST_F(Board, OneTouchDragsOneBlockAndEveryReleaseEndsIt) {
  BoardJson b(4, 4);
  b.Block("Red", {{0, 1}}).Door("Red", "Bottom", 0);
  b.Block("Blue", {{3, 1}}).Door("Blue", "Bottom", 3);
  Show(b);
  Play();
  VYQBlock* red = BlockNamed("Block_1");
  VYQBlock* blue = BlockNamed("Block_2");
  Press(red->transform()->position());
  Frames(2);
  ASSERT_TRUE(red->isDragging);
  // A second press (a press without a release) never starts a second drag.
  blue->BeginDrag();
  EXPECT_FALSE(blue->isDragging);
  EXPECT_EQ(VYQDragHandler::Active(), red);
  Release(red->transform()->position());
  Frames(2);
  EXPECT_FALSE(red->isDragging);
  EXPECT_EQ(VYQDragHandler::Active(), nullptr);

  // A pause ends the drag under way, and the block snaps back.
  Press(blue->transform()->position());
  Frames(2);
  MoveTo(blue->transform()->position() + eng::Vector3(-0.8f, 0, 0));
  Frames(10);
  ASSERT_TRUE(blue->isDragging);
  auto* game = VYQJGameService::Instance();
  game->RequestGameStatus(GameEnumStatus::GamePause);
  EXPECT_FALSE(blue->isDragging);
  Frames(20);
  EXPECT_NEAR(blue->transform()->position().x, b.Pos(3, 1)[0].get<float>(), 1e-3f);
  // No press is taken while paused.
  blue->BeginDrag();
  EXPECT_FALSE(blue->isDragging);
}

TEST_F(Board, DragEndsOnAReleaseOverTheUserInterface) {
  BoardJson b(3, 4);
  b.Block("Red", {{1, 1}}).Door("Red", "Bottom", 1);
  Show(b);
  Play();
  // A bar of the user interface across the top of the screen.
  auto hud = eng::Prefab::Parse(R"({"name":"Hud","transform":{"type":"RectTransform"},
      "components":[{"type":"Canvas"},{"type":"GraphicRaycaster"}],
      "children":[{"name":"Bar","transform":{"type":"RectTransform","anchorMin":[0,1],"anchorMax":[1,1],
        "pivot":[0.5,1],"sizeDelta":[0,400]},"components":[{"type":"Image"}]}]})",
                                "hud");
  ASSERT_TRUE(hud);
  eng::Instantiate(hud);
  Frames(2);
  VYQBlock* red = BlockNamed("Block_1");
  Press(red->transform()->position());
  Frames(2);
  ASSERT_TRUE(red->isDragging);
  eng::Input::Inject({eng::PointerAction::Move, {540, 1800}, 0});
  Frames(2);
  eng::Input::Inject({eng::PointerAction::Up, {540, 1800}, 0});
  Frames(1);
  ASSERT_TRUE(eng::EventSystem::current()->IsPointerOverGameObject(0)) << "the finger was let go over the bar";
  EXPECT_FALSE(red->isDragging);
  EXPECT_EQ(VYQDragHandler::Active(), nullptr);
  Frames(20);
  const eng::Vector3 p = red->transform()->position();
  EXPECT_NEAR((VYQBlock::RoundPostion(p, 2) - p).magnitude(), 0, 1e-3f) << "snapped onto the grid";
}

}  // namespace
}  // namespace playtest
