// Linked blocks on the real frame loop: a group drags as one from any member, a member leaves while
// the group is held, the group comes apart when a part is gone, and a let-go group gets no door
// window.
#include <gtest/gtest.h>

#include <vector>

#include "engine/tween/tween.h"
#include "play/board/vyq_link_block.h"
#include "tests/game/support/specials_fixture.h"

namespace playtest {
namespace {

// ---- linked blocks ---------------------------------------------------------------------------------

TEST_F(Specials, LinkedGroupDragsAsOneFromAnyMember) {
  BoardJson b(5, 6);
  b.Link({{"Red", {{1, 3}}}, {"Blue", {{2, 3}, {2, 4}}}}, {{0}, {1}});
  b.Door("Red", "Bottom", 1).Door("Blue", "Top", 2);
  Show(b);
  Play();
  VYQBlock* red = BlockNamed("Link_1/Block_1");
  VYQBlock* blue = BlockNamed("Link_1/Block_2");
  ASSERT_TRUE(red && blue);
  EXPECT_TRUE(red->isLink);
  EXPECT_EQ(red->rigidBody.get(), nullptr) << "members ride on the group's body";
  const eng::Vector3 r0 = red->transform()->position(), b0 = blue->transform()->position();
  Drag(blue, b0 + eng::Vector3(2, 0, 0));  // pressed on the blue member
  Frames(20);
  EXPECT_NEAR((red->transform()->position() - (r0 + eng::Vector3(2, 0, 0))).magnitude(), 0, 1e-3f);
  EXPECT_NEAR((blue->transform()->position() - (b0 + eng::Vector3(2, 0, 0))).magnitude(), 0, 1e-3f);
}

TEST_F(Specials, MemberLeavesWhileHeldAndTheGroupComesApartWhenAPartIsGone) {
  struct Case {
    std::vector<std::vector<int>> parts;
    bool apart;
  };
  for (const Case& c : {Case{{{0}, {1}}, true}, Case{{{0, 1}}, false}}) {
    BoardJson b(5, 6);
    b.Link({{"Red", {{1, 1}}}, {"Blue", {{2, 1}}}}, c.parts);
    b.Door("Red", "Bottom", 1).Door("Blue", "Top", 2);
    b.Block("Green", {{4, 5}}).Door("Green", "Top", 4);
    Show(b);
    Play();
    VYQBlock* red = BlockNamed("Link_1/Block_1");
    VYQBlock* blue = BlockNamed("Link_1/Block_2");
    auto* group = root->FindChild("Link_1")->GetComponent<VYQLinkBlock>();
    // The finger pushes the group down into the red door and stays there.
    const eng::Vector3 from = blue->transform()->position();
    Press(from);
    Frames(2);
    for (int i = 1; i <= 8; ++i) {
      MoveTo(from + eng::Vector3(0, -4.0f * float(i) / 8, 0));
      Frames();
    }
    Frames(10);
    EXPECT_TRUE(red->IsBroken());
    EXPECT_FALSE(group->isDragging) << "a member leaving ends the hold";
    const eng::Vector3 p = blue->transform()->position();
    EXPECT_NEAR((VYQBlock::RoundPostion(p, 2) - p).magnitude(), 0, 1e-3f) << "the group snapped onto the grid";
    Release(from);
    Frames(2);
    EXPECT_EQ(group->IsApart(), c.apart);
    EXPECT_EQ(blue->isLink, !c.apart);
    EXPECT_EQ(blue->rigidBody.get() != nullptr, c.apart);
    auto pieces = blue->chainlayerTransform->GetComponentsInChildren<VYQChain>(true);
    ASSERT_EQ(pieces.size(), 1u) << "one piece on the edge toward the red member";
    EXPECT_FALSE(pieces[0]->gameObject()->activeInHierarchy()) << "its neighbour is gone";
    // Free, the blue block goes up to its door by itself; still linked, the group carries it.
    DragBy(blue, 0, 5);
    Frames(10);
    EXPECT_TRUE(blue->IsBroken()) << (c.apart ? "apart" : "linked");
    eng::DestroyImmediate(root);
    VYQJGameService::Instance()->SetGameStatus(GameEnumStatus::None);
    Frames(2);
  }
}

TEST_F(Specials, ALetGoGroupGivesNoDoorWindow) {
  // A single block touching its door just after a release still leaves; a group's member does not.
  for (bool linked : {false, true}) {
    BoardJson b(5, 6);
    if (linked) b.Link({{"Red", {{1, 0}}}, {"Blue", {{2, 0}}}}, {{0}, {1}});
    else b.Block("Red", {{1, 0}}).Block("Blue", {{2, 0}});
    b.Door("Red", "Bottom", 1).Door("Blue", "Top", 2);
    Show(b);
    Play();
    VYQBlock* red = BlockNamed(linked ? "Link_1/Block_1" : "Block_1");
    Press(red->transform()->position());
    Frames(3);
    Release(red->transform()->position());
    Frames(2);
    eng::Transform* moved = linked ? red->transform()->parent() : red->transform();
    eng::Tweens::Kill(moved);
    moved->set_position(moved->position() + eng::Vector3(0, -0.2f, 0));
    Frames(4);
    EXPECT_EQ(red->IsBroken(), !linked) << (linked ? "group" : "single block");
    eng::DestroyImmediate(root);
    VYQJGameService::Instance()->SetGameStatus(GameEnumStatus::None);
    Frames(2);
  }
}

}  // namespace
}  // namespace playtest
