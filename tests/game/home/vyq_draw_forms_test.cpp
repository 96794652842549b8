// The drawing form on the real frame loop, by real taps: a press spends a star on 4 %, a press
// without stars only shows the tip, a hold paints a step every 0.2 s until the drawing is finished
// and the next one takes its place, gold finishes a drawing at once only with 500 of it, and
// closing the help form stops it from opening by itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"
#include "framework/localization/localization_component.h"
#include "home/draw/vyq_draw_forms.h"
#include "home/draw/vyq_draw_service.h"
#include "platform/analytics/vyq_analytics_base.h"
#include "play/guide/vyq_guide_service.h"
#include "progression/props/vyq_props_service.h"
#include "tests/game/support/result_forms_fixture.h"
#include "tests/game/support/tap.h"

namespace playtest {
namespace {

struct DrawForms : ResultForms {
  std::vector<std::string> events;
  void SetUp() override {
    ResultForms::SetUp();
    LoadTables({"ImageInfo"});
    VYQAnalyticsBase::OnTracked = [this](const std::string& id, const std::string&) { events.push_back(id); };
    VYQDrawService::Instance()->StartDrawing();
  }
  void TearDown() override {
    VYQAnalyticsBase::OnTracked = nullptr;
    ResultForms::TearDown();
  }
  static VYQPropsService* props() { return VYQPropsService::Instance(); }
  static int Stars() { return props()->GetPropNum(VYQDrawForm::kStarProp); }
  static void SetStars(int n) { props()->AddProp(VYQDrawForm::kStarProp, n - Stars(), true); }
  static const VYQDrawData& Current() { return *VYQDrawService::Instance()->GetCurrentDrawData(); }
  VYQDrawForm* OpenDraw() {
    UIExtension::OpenUIForm(UI(), VYQDrawForm::FormId);
    EXPECT_TRUE(WaitOpen(VYQDrawForm::FormId));
    return Logic<VYQDrawForm>(VYQDrawForm::FormId);
  }
  eng::GameObject* Part(const char* path) { return FormRoot(VYQDrawForm::FormId)->Find(path); }
  void TapPart(const char* path) { gametest::Tap(*engine, Part(path)); }
  float Revealed() { return Part("Content/Center/Layout/Mask")->GetComponent<eng::RectTransform>()->sizeDelta().y; }
  float PictureHeight() { return Part("Content/Center/Layout")->GetComponent<eng::RectTransform>()->sizeDelta().y; }
  static std::string Localized(const char* key) { return VYQGameEntryBase::Localization()->GetString(key); }
  /// Holds the finger on the draw button for `seconds` of frames, then lifts it.
  void Hold(float seconds) {
    auto* rt = Part("Content/Bottom/ButtonDraw")->GetComponent<eng::RectTransform>();
    const eng::Vector2 at = eng::RectTransformUtility::ScreenCenter(rt);
    eng::Input::Inject({eng::PointerAction::Down, at, 0});
    Frames(int(seconds * 60));
    eng::Input::Inject({eng::PointerAction::Up, at, 0});
    Frames(2);
  }
};

TEST_F(DrawForms, APressSpendsAStarOnFourPercentAndWithoutStarsOnlyShowsTheTip) {
  SetStars(2);
  VYQDrawForm* form = OpenDraw();
  ASSERT_NE(form, nullptr);
  ASSERT_EQ(form->CurDrawData(), &Current());
  EXPECT_FLOAT_EQ(Revealed(), 0);

  TapPart("Content/Bottom/ButtonDraw");
  EXPECT_EQ(Current().Progress, 4);
  EXPECT_EQ(Stars(), 1);
  Frames(20);  // the reveal runs 0.2 s
  EXPECT_FLOAT_EQ(Revealed(), PictureHeight() * 0.04f);
  TapPart("Content/Bottom/ButtonDraw");
  EXPECT_EQ(Current().Progress, 8);
  EXPECT_EQ(Stars(), 0);
  Frames(20);
  EXPECT_FALSE(Part("Content/Bottom/ButtonDraw/FingerNode")->activeSelf()) << "no finger hint without stars";

  TapPart("Content/Bottom/ButtonDraw");
  EXPECT_EQ(TipText(), Localized("DrawNoStars"));
  EXPECT_EQ(Current().Progress, 8) << "nothing painted";
  EXPECT_EQ(Stars(), 0);
  EXPECT_EQ(VYQDrawService::Instance()->DrawList()->List.size(), 1u);
}

TEST_F(DrawForms, AHoldPaintsUntilTheDrawingIsFinishedAndTheNextOneTakesItsPlace) {
  SetStars(30);
  VYQDrawService::Instance()->GetCurrentDrawData()->Progress = 84;
  OpenDraw();
  // The press paints at once, the hold from 0.5 s on every 0.2 s: 88, then 92, 96 and 100, where
  // the drawing is finished and the painting stops although the finger stays.
  Hold(1.6f);
  EXPECT_EQ(Stars(), 30 - 4);
  const auto& list = VYQDrawService::Instance()->DrawList()->List;
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].Progress, 100);
  EXPECT_GT(list[0].PassTime, 0);
  EXPECT_EQ(std::count(events.begin(), events.end(), "gallery_finish"), 1);
  ASSERT_TRUE(FramesUntil([&] { return Logic<VYQDrawForm>(VYQDrawForm::FormId)->CurDrawData() == &list[1]; }, 60))
      << "after its reveal the finished drawing makes way for the next";
  EXPECT_EQ(list[1].ImageName, "draw_002");
  EXPECT_FLOAT_EQ(Revealed(), 0);
  EXPECT_EQ(Stars(), 26) << "nothing painted on the next drawing by the same hold";
}

TEST_F(DrawForms, GoldFinishesADrawingOnlyWithFiveHundredOfIt) {
  SetStars(0);
  VYQDrawService::Instance()->GetCurrentDrawData()->Progress = 12;
  OpenDraw();
  SetGold(499);
  TapPart("Content/Bottom/ButtonCompleted");
  EXPECT_EQ(TipText(), Localized("20021"));
  EXPECT_EQ(Current().Progress, 12);
  EXPECT_EQ(Gold(), 499);

  SetGold(500);
  Frames(3);
  TapPart("Content/Bottom/ButtonCompleted");
  EXPECT_EQ(Gold(), 0);
  const auto& list = VYQDrawService::Instance()->DrawList()->List;
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].Progress, 100);
  for (const char* e : {"gallery_coin_finish", "coin_use"})
    EXPECT_EQ(std::count(events.begin(), events.end(), e), 1) << e;
  // While the finished drawing still shows, its buttons do nothing.
  TapPart("Content/Bottom/ButtonCompleted");
  EXPECT_EQ(list.size(), 2u);
}

TEST_F(DrawForms, ClosingTheHelpOnceStopsItFromOpeningByItself) {
  OpenDraw();
  ASSERT_TRUE(VYQGuideService::Instance()->DrawGuidePending);
  TapPart("Content/Top/ButtonHelp");
  ASSERT_TRUE(WaitOpen(VYQDrawHelpForm::FormId));
  EXPECT_TRUE(VYQGuideService::Instance()->DrawGuidePending) << "opening changes nothing";
  gametest::Tap(*engine, FormRoot(VYQDrawHelpForm::FormId)->Find("Content/ButtonClose"));
  ASSERT_TRUE(FramesUntil([&] { return !Open(VYQDrawHelpForm::FormId); }, 30));
  EXPECT_FALSE(VYQGuideService::Instance()->DrawGuidePending);
  EXPECT_TRUE(Open(VYQDrawForm::FormId));
  TapPart("Content/Top/ButtonClose");
  EXPECT_TRUE(FramesUntil([&] { return !Open(VYQDrawForm::FormId); }, 30));
}

}  // namespace
}  // namespace playtest
