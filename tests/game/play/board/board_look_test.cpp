// The board's frame as the player sees it: a block that goes out through a door is gone past the
// door frame, and the level's picture behind the board shows there, during the slide and after.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/game/support/board_fixture.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "play/board/vyq_block.h"
#include "play/board/board_look.h"
#include "play/board/vyq_board_pieces.h"

namespace playtest {
namespace {

/// Stands in for the level's picture: one colour no piece of the board has, far behind it.
const eng::Color32 kPicture(255, 0, 255, 255);

void PutPictureBehind(eng::GameObject* root) {
  auto mat = BoardLook::SolidMaterial("TestPicture", eng::Color(kPicture), 500);
  mat->set_shader(eng::ShaderKind::Unlit);
  BoardLook::MeshChild(root, "Picture", BoardLook::FloorQuad({60, 60}, {0, 0}, 3.0f), mat);
}

bool IsPicture(eng::Color32 c) {
  return std::abs(c.r - kPicture.r) <= 2 && std::abs(c.g - kPicture.g) <= 2 && std::abs(c.b - kPicture.b) <= 2;
}

TEST_F(RenderedBoard, ABlockGoingOutThroughADoorIsGonePastTheFrameAndThePictureShowsThere) {
  struct Case {
    const char* side;
    std::vector<std::pair<int, int>> cells;  // the cell next to the door first
    int door;                                // column or row of the door
    eng::Vector2 out;                        // from the board through the door
  };
  // A 4 x 5 board; a bar two cells long stands at the door of each side.
  const Case cases[] = {{"Bottom", {{1, 0}, {1, 1}}, 1, {0, -1}},
                        {"Top", {{1, 4}, {1, 3}}, 1, {0, 1}},
                        {"Left", {{0, 2}, {1, 2}}, 2, {-1, 0}},
                        {"Right", {{3, 2}, {2, 2}}, 2, {1, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.side);
    BoardJson b(4, 5);
    b.Block("Red", c.cells).Door("Red", c.side, c.door);
    // A block that stays keeps the level from being won (a won board shrinks away).
    b.Block("Green", {{3, 4}}).Door("Green", "Top", 3);
    Show(b);
    Play();
    PutPictureBehind(root);
    VYQBlock* block = BlockNamed("Block_1");
    ASSERT_NE(block, nullptr);
    auto* map = root->GetComponent<VYQMapManager>();
    ASSERT_NE(map, nullptr);

    // Where the rim ends, on the door's line (world units), and the way along the side.
    const eng::Vector2 o = map->Origin();
    const eng::Vector2 lane = c.out.x == 0 ? eng::Vector2{o.x + 2.0f * float(c.door), 0}
                                           : eng::Vector2{0, o.y + 2.0f * float(c.door)};
    const float edge = c.out.y < 0 ? o.y - 2 : c.out.y > 0 ? o.y + 2.0f * map->MapSize.y
                                         : c.out.x < 0 ? o.x - 2 : o.x + 2.0f * map->MapSize.x;
    const eng::Vector2 along{std::fabs(c.out.y), std::fabs(c.out.x)};
    // A point `beyond` units past the rim's outer edge (negative: on the board), `side` across.
    auto at = [&](float beyond, float side, float z) {
      const eng::Vector2 p = lane + along * side;
      const float d = edge + beyond * (c.out.x + c.out.y);
      return c.out.x == 0 ? eng::Vector3{p.x, d, z} : eng::Vector3{d, p.y, z};
    };
    auto pixel = [&](const eng::Bitmap& img, eng::Vector3 w, eng::Color32& out) {
      const eng::Vector3 s = eng::Camera::main()->WorldToScreenPoint(w);
      const int x = int(s.x), y = img.height - 1 - int(s.y);
      if (x < 0 || y < 0 || x >= img.width || y >= img.height) return false;
      out = img.At(x, y);
      return true;
    };
    // Counts the points of the door's lane past the frame, out to `reach`, at the heights given,
    // that do not show the picture.
    auto notPicture = [&](const eng::Bitmap& img, float reach, std::initializer_list<float> heights, int& seen) {
      int wrong = 0;
      for (float beyond = 0.3f; beyond <= reach; beyond += 0.25f)
        for (float side = -0.8f; side <= 0.81f; side += 0.4f)
          for (float z : heights) {
            eng::Color32 px;
            if (!pixel(img, at(beyond, side, z), px)) continue;
            ++seen;
            wrong += !IsPicture(px);
          }
      return wrong;
    };
    // Just above the tallest part of a block (its screws): what is left of the bar on the board
    // side lies behind these points, never in front of them.
    const float above = -(BoardLook::kBlockHeight + 0.4f);

    // The finger pushes the block out through its door; the slide starts once it touches it.
    const eng::Vector3 from = block->transform()->position();
    Press(from);
    Frames(2);
    for (int i = 1; i <= 30 && !block->IsBroken(); ++i) {
      MoveTo(from + eng::Vector3{c.out.x, c.out.y, 0} * (0.25f * float(i)));
      Frames();
    }
    ASSERT_TRUE(block->IsBroken()) << "the block did not go out";
    Release(from);
    const eng::Vector3 start = block->transform()->position();
    auto slid = [&] {
      const eng::Vector3 d = block->transform()->position() - start;
      return d.x * c.out.x + d.y * c.out.y;
    };
    // Mid-slide: the bar's front is well past the frame, its back still on the board.
    ASSERT_TRUE(FramesUntil([&] { return slid() >= 2.6f; }, 40));
    eng::Bitmap img;
    ASSERT_TRUE(engine->graphics()->ReadFrame(img));
    int seen = 0;
    // Past the frame the picture shows: the cut bar draws nothing there.
    EXPECT_EQ(notPicture(img, BoardLook::kOutSlide, {above}, seen), 0);
    EXPECT_GT(seen, 20);
    eng::Color32 onBoard;
    ASSERT_TRUE(pixel(img, at(-1.5f, 0, -BoardLook::kBlockHeight), onBoard));
    EXPECT_FALSE(IsPicture(onBoard)) << "the bar's back is not drawn on the board";
    EXPECT_NE(onBoard, eng::Color32(eng::Camera::main()->backgroundColor));

    // Once it is gone: the whole lane past the door shows the picture, no painted box over it.
    ASSERT_TRUE(FramesUntil([&] { return !block->gameObject()->activeSelf(); }, 60));
    Frames();
    ASSERT_TRUE(engine->graphics()->ReadFrame(img));
    seen = 0;
    EXPECT_EQ(notPicture(img, BoardLook::kOutSlide + 2, {0.0f, above}, seen), 0);
    EXPECT_GT(seen, 20);

    eng::DestroyImmediate(root);
    VYQJGameService::Instance()->SetGameStatus(GameEnumStatus::None);
  }
}

}  // namespace
}  // namespace playtest
