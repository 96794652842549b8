// The board's frame as the player sees it: the masks beyond the rim hide a block that went out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/support/board_fixture.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "play/board/vyq_block.h"
#include "play/board/board_look.h"

namespace playtest {
namespace {

struct Box {
  float x0, y0, x1, y1;
};

/// The quads of a mask in world units; `inFront` turns false when any corner lies behind the
/// camera's near plane (the renderer drops such triangles, so that mask would never be drawn).
std::vector<Box> MaskBoxes(eng::GameObject* mask, bool& inFront) {
  std::vector<Box> out;
  eng::Camera* cam = eng::Camera::main();
  for (eng::MeshFilter* f : mask->GetComponentsInChildren<eng::MeshFilter>(true)) {
    if (!f->sharedMesh) continue;
    const auto& v = f->sharedMesh->vertices;
    const eng::Matrix4x4& m = f->transform()->localToWorldMatrix();
    for (size_t i = 0; i + 3 < v.size(); i += 4) {
      Box b{1e9f, 1e9f, -1e9f, -1e9f};
      for (size_t k = i; k < i + 4; ++k) {
        eng::Vector3 w = m.MultiplyPoint3x4(v[k]);
        if (cam->WorldToScreenPoint(w).z < cam->nearClipPlane) inFront = false;
        b = {std::min(b.x0, w.x), std::min(b.y0, w.y), std::max(b.x1, w.x), std::max(b.y1, w.y)};
      }
      out.push_back(b);
    }
  }
  return out;
}

TEST_F(Board, ABlockThatWentOutEndsUnderTheMaskOfItsSide) {
  struct Case {
    const char* side;
    const char* mask;
    std::pair<int, int> cell;
    eng::Vector3 push;
  };
  // A 4 x 5 board: the block stands next to the door of each side.
  const Case cases[] = {{"Bottom", "MaskDown", {1, 0}, {0, -6, 0}},
                        {"Top", "MaskTop", {1, 4}, {0, 6, 0}},
                        {"Left", "MaskLeft", {0, 2}, {-6, 0, 0}},
                        {"Right", "MaskRight", {3, 2}, {6, 0, 0}}};
  for (const Case& c : cases) {
    BoardJson b(4, 5);
    b.Block("Red", {c.cell}).Door("Red", c.side, c.side == std::string("Bottom") || c.side == std::string("Top")
                                                      ? c.cell.first
                                                      : c.cell.second);
    b.Block("Green", {{2, 2}}).Door("Green", c.side == std::string("Top") ? "Bottom" : "Top", 2);
    Show(b);
    Play();
    VYQBlock* block = BlockNamed("Block_1");
    Drag(block, block->transform()->position() + c.push);
    Frames(45);
    ASSERT_FALSE(block->gameObject()->activeSelf()) << c.side << ": the block did not go out";

    eng::GameObject* mask = root->FindChild(c.mask);
    ASSERT_NE(mask, nullptr) << c.mask;
    EXPECT_TRUE(mask->activeInHierarchy()) << c.mask;
    bool inFront = true;
    const std::vector<Box> boxes = MaskBoxes(mask, inFront);
    EXPECT_TRUE(inFront) << c.mask << " reaches behind the camera";
    // Where the slide ended, the block's whole cell lies under one quad of the mask.
    const eng::Vector3 p = block->transform()->position();
    const float r = BoardLook::kCell / 2;
    bool covered = false;
    for (const Box& q : boxes)
      covered = covered || (q.x0 <= p.x - r && p.x + r <= q.x1 && q.y0 <= p.y - r && p.y + r <= q.y1);
    EXPECT_TRUE(covered) << c.side << ": the block ended at (" << p.x << ", " << p.y << ") outside " << c.mask;
    eng::DestroyImmediate(root);
    VYQJGameService::Instance()->SetGameStatus(GameEnumStatus::None);
  }
}

}  // namespace
}  // namespace playtest
