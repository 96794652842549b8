// The carousel of the video win form: its four cards on the slot table, the front card drawn on
// top and showing the fourth clip at first; a turn moves every card to its next slot in half a
// second, the card that wraps round coming in from the far side; the change callback runs at
// once, and a tap while the cards move is ignored.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "home/level/vyq_level_service.h"
#include "home/video/vyq_video_service.h"
#include "home/video/vyq_video_slide_node.h"
#include "play/forms/vyq_win_forms.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_picture_tables.h"
#include "tests/game/support/offer_forms_fixture.h"

namespace playtest {
namespace {

struct Carousel : OfferForms {
  VYQVideoSlideNode* slide = nullptr;
  int changes = 0;

  void SetUp() override {
    OfferForms::SetUp();
    VYQVideoService::Instance()->UnlockVideoImages(VYQLevelService::MakeLevelData(*FindImageInfo(204), 4));
    UIExtension::OpenUIForm(UI(), VYQWinVideoForm::FormId, fw::UserData(VYQLevelService::MakeLevelData(*FindImageInfo(204), 4)));
    ASSERT_TRUE(WaitOpen(VYQWinVideoForm::FormId));
    eng::GameObject* node = FormRoot(VYQWinVideoForm::FormId)->Find("Content/NodeImage");
    ASSERT_NE(node, nullptr);
    slide = node->GetComponent<VYQVideoSlideNode>();
    ASSERT_NE(slide, nullptr);
  }
  eng::GameObject* Card(int i) {
    return FormRoot(VYQWinVideoForm::FormId)->Find("Content/NodeImage/Layout/Item" + std::to_string(i + 1));
  }
  struct Pose {
    float x, y, scale, rotZ, alpha;
  };
  Pose At(int i) {
    eng::GameObject* go = Card(i);
    auto* rect = dynamic_cast<eng::RectTransform*>(go->transform());
    float z = go->transform()->localEulerAngles().z;
    if (z > 180) z -= 360;
    auto* fade = go->GetComponent<eng::CanvasGroup>();
    return {rect->anchoredPosition().x, rect->anchoredPosition().y, go->transform()->localScale().x, z,
            fade ? fade->alpha() : -1};
  }
  void ExpectOnSlot(int card, int slot) {
    SCOPED_TRACE("card " + std::to_string(card) + " on slot " + std::to_string(slot));
    const auto& s = VYQVideoSlideNode::kSlots[size_t(slot)];
    const Pose p = At(card);
    EXPECT_NEAR(p.x, s.x, 0.01);
    EXPECT_NEAR(p.y, 0, 0.01);
    EXPECT_NEAR(p.scale, s.scale, 0.001);
    EXPECT_NEAR(p.rotZ, s.rotationZ, 0.05);
    EXPECT_NEAR(p.alpha, s.alpha, 0.001);
  }
  bool OnTop(int card) {
    eng::Transform* parent = Card(card)->transform()->parent();
    return parent->GetChild(parent->childCount() - 1) == Card(card)->transform();
  }
  void Settle() {
    FramesUntil([&] { return !slide->Animating(); }, 60);
  }
};

TEST_F(Carousel, CardsStandOnTheSlotTableAndATurnMovesThemInHalfASecond) {
  // At index 1 card 3 is in front (the fourth clip), 2 on its left, 0 on its right, 1 hidden.
  EXPECT_EQ(slide->Current(), 1);
  EXPECT_EQ(slide->GetCurrentImageId(), 204);
  ASSERT_NE(slide->GetCurrentImageData(), nullptr);
  const int slots[] = {3, 0, 1, 2};
  for (int card = 0; card < 4; ++card) ExpectOnSlot(card, slots[card]);
  EXPECT_TRUE(OnTop(3));

  struct Turn {
    bool right;
    int current, front, clip;
    int entering, enterFromSlot;  // the card that wraps round, and where it starts
  } turns[] = {
      {true, 2, 0, 201, 1, 4},   // right: card 0 to the front, card 1 comes in from x 400
      {true, 3, 1, 202, 2, 4},
      {false, 2, 0, 201, 3, 0},  // left: back again, card 3 comes in from x -400
      {false, 1, 3, 204, 2, 0},
  };
  slide->SetData(VYQLogic::DataTables::Row<VYQLogic::VYQVideoInfo>(1), [this] { ++changes; });
  for (const Turn& t : turns) {
    SCOPED_TRACE(t.current);
    changes = 0;
    if (t.right) slide->OnRightClick();
    else slide->OnLeftClick();
    EXPECT_EQ(changes, 1) << "the callback runs at once";
    EXPECT_EQ(slide->Current(), t.current);
    EXPECT_EQ(slide->GetCurrentImageId(), t.clip);
    ExpectOnSlot(t.entering, t.enterFromSlot);
    // A second tap while the cards move is ignored.
    Frames(5);
    if (t.right) slide->OnRightClick();
    else slide->OnLeftClick();
    EXPECT_EQ(slide->Current(), t.current);
    EXPECT_EQ(changes, 1);
    const float midway = At(t.front).x;
    EXPECT_GT(std::fabs(midway), 0.5f) << "still on its way to the front";
    Frames(20);  // 0.42 s in all
    EXPECT_TRUE(slide->Animating());
    Settle();
    for (int card = 0; card < 4; ++card) ExpectOnSlot(card, VYQVideoSlideNode::SlotOf(card, t.current));
    EXPECT_TRUE(OnTop(t.front));
  }
}

}  // namespace
}  // namespace playtest
