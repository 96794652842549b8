// The rate-us form reached from the settings form by real taps: the stars light up to the one
// tapped, confirm shows only once a star is lit, five stars ask the platform for the store review
// exactly once while fewer (or a close) ask nothing; the form marks itself shown when it opens,
// and closing it leaves the player on the settings form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/config/vyq_constant.h"
#include "framework/setting/setting_component.h"
#include "home/settings/vyq_evaluate_form.h"
#include "home/settings/vyq_setting_form.h"
#include "tests/game/support/platform_probe.h"
#include "tests/game/support/popup_forms_fixture.h"

namespace playtest {
namespace {

constexpr int kRate = VYQEvaluateForm::FormId;
constexpr int kSettings = VYQSettingForm::FormId;
const std::string kPanel = "ContentBase/ImagBigBg/";

struct RateUs : PopupForms {
  gametest::SlideProbe* probe = nullptr;
  void SetUp() override {
    PopupForms::SetUp();
    probe = eng::GameObject::Create("PlatformProbe")->AddComponent<gametest::SlideProbe>();
    VYQGameEntryBase::SetPlatform(probe);
    probe->platform();  // makes the scripted native side
    VYQGameEntryBase::Setting()->RemoveSetting(VYQEvaluateForm::kShownKey);
  }
  VYQEvaluateForm* Form() { return dynamic_cast<VYQEvaluateForm*>(UIExtension::GetUIForm(UI(), kRate)); }
  int Reviews() {
    int n = 0;
    for (const std::string& call : probe->sim->custom)
      if (call.rfind(std::string(VYQConstant::ActionName::GotoReview) + "|", 0) == 0) {
        EXPECT_EQ(call, std::string(VYQConstant::ActionName::GotoReview) + "|5");
        ++n;
      }
    return n;
  }
  int LitStars() {
    int n = 0;
    for (int k = 0; k < Form()->StarCount(); ++k) n += Form()->StarLit(k) ? 1 : 0;
    return n;
  }
  void TapStar(int k) {
    TapPart(kRate, kPanel + "ImageSmallBg/StarLayout/Star" + std::to_string(k + 1));
    Frames(1);
  }
};

TEST_F(RateUs, FiveStarsAskForTheReviewOnceAndFewerStarsOrACloseAskNothing) {
  struct Case {
    const char* name;
    std::vector<int> stars;  // tapped in order, counted from 0
    bool confirm;            // else the close button
    int reviews;
  };
  const Case cases[] = {
      {"closed before rating", {}, false, 0},
      {"four stars", {3}, true, 0},
      {"five stars", {4}, true, 1},
      {"five stars, then two", {4, 1}, true, 0},
      {"one star, then five", {0, 4}, true, 1},
      {"five stars, closed", {4}, false, 0},
  };
  ASSERT_NE(OpenForm<VYQSettingForm>(kSettings), nullptr);
  ASSERT_TRUE(Active(Part(kSettings, kPanel + "ButtonSupport"))) << "the rate-us row shows once the form has its row";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    probe->sim->custom.clear();
    VYQGameEntryBase::Setting()->RemoveSetting(VYQEvaluateForm::kShownKey);
    TapPart(kSettings, kPanel + "ButtonSupport");
    ASSERT_TRUE(FramesUntil([&] { return Shown(kRate); }, 60)) << "the support button opens the rate-us form";
    Frames(1);
    EXPECT_TRUE(VYQGameEntryBase::Setting()->GetBool(VYQEvaluateForm::kShownKey, false)) << "marked shown when it opens";
    ASSERT_EQ(Form()->StarCount(), 5);
    EXPECT_EQ(LitStars(), 0);
    EXPECT_FALSE(Active(Part(kRate, kPanel + "ButtonConfirm"))) << "nothing to confirm before a star";
    for (int k : c.stars) {
      TapStar(k);
      EXPECT_EQ(LitStars(), k + 1) << "the stars up to the tapped one light";
      EXPECT_TRUE(Active(Part(kRate, kPanel + "ButtonConfirm")));
    }
    TapPart(kRate, kPanel + (c.confirm ? "ButtonConfirm" : "ButtonClose"));
    ASSERT_TRUE(FramesUntil([&] { return !Open(kRate); }, 60));
    Frames(2);
    EXPECT_EQ(Reviews(), c.reviews);
    EXPECT_TRUE(Shown(kSettings)) << "the player is back on the settings form";
  }
}

TEST_F(RateUs, ASecondTapWhileClosingAsksNoSecondReview) {
  VYQEvaluateForm* form = OpenForm<VYQEvaluateForm>(kRate);
  ASSERT_NE(form, nullptr);
  TapStar(4);
  form->OnConfirmClick();
  form->OnConfirmClick();
  form->OnCloseClick();
  ASSERT_TRUE(FramesUntil([&] { return !Open(kRate); }, 60));
  EXPECT_EQ(Reviews(), 1);
  // Opened again, it starts unrated and may be confirmed again.
  form = OpenForm<VYQEvaluateForm>(kRate);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Rating(), 0);
  EXPECT_EQ(LitStars(), 0);
}

}  // namespace
}  // namespace playtest
