// The developer panel through real taps on its rows: the level jump passes every level up to the
// target with three stars (a target at or below the current level only refreshes), the props row
// adds gold, stars or any prop, the channel row moves the player to the SIN channel and never
// back, the content address lasts until the game ends, the ads row flips ad-free play; a text the
// panel cannot use is refused with its tip and changes nothing. The settings form shows the
// panel's button only in a debug build whose tester set "IsGM".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/config/vyq_config_component.h"
#include "core/entry/platform_component_base.h"
#include "core/entry/vyq_notification.h"
#include "engine/ui/controls/input_field.h"
#include "framework/setting/setting_component.h"
#include "home/image/vyq_image_service.h"
#include "home/level/vyq_level_service.h"
#include "home/settings/vyq_setting_form.h"
#include "platform/ads/vyq_ad_service.h"
#include "platform/devpanel/dev_panel_input.h"
#include "platform/devpanel/vyq_dev_form.h"
#include "play/level/vyq_jgame_service.h"
#include "progression/player/vyq_player_service.h"
#include "progression/props/vyq_props_service.h"
#include "tests/game/support/popup_forms_fixture.h"

namespace playtest {
namespace {

constexpr int kDev = VYQDevForm::FormId;
const std::string kLayout = "ContentBase/ImagBigBg/ImageSmallBg/Layout/";

struct DevPanel : PopupForms {
  int homeRefreshes = 0;
  fw::EventHandler heard;
  void SetUp() override {
    PopupForms::SetUp();
    LoadTables({"ImageInfo", "PropInfo", "UnlockInfo", "RewardInfo", "ImageRewardInfo"});
    VYQJGameService::Instance()->GameData().SetIsGuide(false);
    VYQPlayerService::Instance()->ResetForTests();
    VYQPlayerService::Instance()->Init();
    VYQPropsService::Instance()->Init();
    VYQImageService::Instance()->Init();
    VYQLevelService::Instance()->Init();
    ASSERT_TRUE(VYQLevelService::Instance()->IsFirstLevel());
    VYQAdService::Instance()->IsAdsFree = false;
    heard = fw::EventHandler::Lambda(this, [this](const void*, const fw::GameEventArgs& e) {
      if (static_cast<const VYQEventArgs&>(e).EventType == VYQDevForm::kRefreshLevelEvent) ++homeRefreshes;
    });
    VYQNotification::AddNotification(VYQDevForm::kHomeChannel, heard);
  }
  void TearDown() override {
    VYQNotification::RemoveNotification(VYQDevForm::kHomeChannel, heard);
    VYQAdService::Instance()->IsAdsFree = false;
    PlatformComponentBase::ResetForTests();
    PopupForms::TearDown();
  }
  static VYQLevelService* levels() { return VYQLevelService::Instance(); }
  static int Count(int prop) { return VYQPropsService::Instance()->GetPropNum(prop); }
  void Type(const std::string& field, const std::string& text) {
    eng::GameObject* go = Part(kDev, kLayout + field);
    ASSERT_NE(go, nullptr) << field;
    go->GetComponent<eng::InputField>()->set_text(text);
  }
  void Press(const std::string& button) {
    TapPart(kDev, kLayout + button);
    Frames(1);
  }
  std::string RowText(const char* row) { return TextOf(Part(kDev, kLayout + row + "/Text")); }
};

TEST_F(DevPanel, TheLevelJumpPassesEveryLevelUpToTheTargetWithThreeStars) {
  ASSERT_NE(OpenForm<VYQDevForm>(kDev), nullptr);
  EXPECT_EQ(RowText("Item1"), "Level:1");
  EXPECT_EQ(homeRefreshes, 1) << "the open refreshes the home level too";

  Type("Item1/InputFieldLevel", "5");
  Press("Item1/ButtonLevel");
  EXPECT_EQ(levels()->PlayData().CurLevel, 5);
  EXPECT_EQ(RowText("Item1"), "Level:5");
  const auto& passed = levels()->PassList().List;
  ASSERT_EQ(passed.size(), 4u) << "levels 1 to 4 are passed";
  for (size_t i = 0; i < passed.size(); ++i) {
    EXPECT_EQ(passed[i].Level, int(i) + 1);
    EXPECT_EQ(passed[i].StarNum, 3);
  }
  EXPECT_FALSE(levels()->HasCurrentLevel()) << "level 5 waits for the player's choice";
  EXPECT_EQ(homeRefreshes, 2);

  // At or below the current level, and bad or empty text, pass nothing; only a number refreshes.
  struct Case {
    const char* text;
    bool tip;
    int refreshes;
  };
  for (const Case& c : {Case{"5", false, 3}, Case{"2", false, 4}, Case{"abc", true, 4}, Case{"-7", true, 4},
                        Case{"100000", true, 4}, Case{"", false, 4}}) {
    SCOPED_TRACE(c.text);
    Type("Item1/InputFieldLevel", c.text);
    Press("Item1/ButtonLevel");
    EXPECT_EQ(Tip(), c.tip ? Localized(DevPanelInput::kBadLevel) : "");
    EXPECT_EQ(levels()->PlayData().CurLevel, 5);
    EXPECT_EQ(passed.size(), 4u);
    EXPECT_EQ(homeRefreshes, c.refreshes);
  }

  // From a chosen level the jump passes that level first.
  levels()->CommitLevelSelection(levels()->SelectList().List.front());
  ASSERT_TRUE(levels()->HasCurrentLevel());
  Type("Item1/InputFieldLevel", "7");
  Press("Item1/ButtonLevel");
  EXPECT_EQ(levels()->PlayData().CurLevel, 7);
  ASSERT_EQ(passed.size(), 6u);
  EXPECT_EQ(passed[4].Level, 5);
  EXPECT_EQ(passed[5].Level, 6);
}

TEST_F(DevPanel, PropsChannelAddressAndAdsRowsTakeOnlyWhatTheyCanUse) {
  ASSERT_NE(OpenForm<VYQDevForm>(kDev), nullptr);
  struct Case {
    const char* text;
    const char* button;
    int gold, stars, freeze;  // the change of each count
    const char* tip;          // null: no tip
  };
  const Case cases[] = {
      {"500", "ButtonGold", 500, 0, 0, nullptr},
      {"12", "ButtonStar", 0, 12, 0, nullptr},
      {"110#5", "ButtonProp", 0, 0, 5, nullptr},
      {"110#5", "ButtonGold", 0, 0, 0, DevPanelInput::kBadCount},
      {"5", "ButtonProp", 0, 0, 0, DevPanelInput::kBadProp},
      {"110#5#1", "ButtonProp", 0, 0, 0, DevPanelInput::kBadProp},
      {"-500", "ButtonGold", 0, 0, 0, DevPanelInput::kBadCount},
      {"", "ButtonGold", 0, 0, 0, nullptr},
      {"", "ButtonProp", 0, 0, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " " + c.button);
    const int gold = Count(VYQDevForm::kGoldId), stars = Count(VYQDevForm::kStarId), freeze = Count(110);
    Type("Item2/InputFieldProp", c.text);
    Press(std::string("Item2/Buttons/") + c.button);
    EXPECT_EQ(Tip(), c.tip ? Localized(c.tip) : "");
    EXPECT_EQ(Count(VYQDevForm::kGoldId) - gold, c.gold);
    EXPECT_EQ(Count(VYQDevForm::kStarId) - stars, c.stars);
    EXPECT_EQ(Count(110) - freeze, c.freeze);
  }

  // The channel moves to SIN once and stays there.
  VYQPlayerService* player = VYQPlayerService::Instance();
  ASSERT_FALSE(player->IsSinChannel());
  EXPECT_EQ(RowText("Item3"), "Channel : GP");
  for (int i = 0; i < 2; ++i) {
    Press("Item3/ButtonChannel");
    EXPECT_TRUE(player->IsSinChannel());
    EXPECT_EQ(RowText("Item3"), "Channel : SIN");
  }

  // The content address: a loopback address is taken with its "/", anything else is refused.
  const std::string before = player->GetResourceUrl();
  Type("Item5/InputFieldUrl", "http://example.com/pictures/");
  Press("Item5/ButtonUrl");
  EXPECT_EQ(Tip(), Localized(DevPanelInput::kBadUrl));
  EXPECT_EQ(player->GetResourceUrl(), before);
  Type("Item5/InputFieldUrl", "http://127.0.0.1:18404");
  Press("Item5/ButtonUrl");
  EXPECT_EQ(Tip(), "");
  EXPECT_EQ(player->GetResourceUrl(), "http://127.0.0.1:18404/");
  player->ResetForTests();
  player->Init();
  EXPECT_EQ(player->GetResourceUrl(), before) << "a new run reads the build's address again";

  // Ads off and on again.
  EXPECT_EQ(RowText("Item6"), "Normal Ads");
  Press("Item6/ButtonAds");
  EXPECT_TRUE(VYQAdService::Instance()->IsAdsFree);
  EXPECT_EQ(RowText("Item6"), "Free Ads");
  Press("Item6/ButtonAds");
  EXPECT_FALSE(VYQAdService::Instance()->IsAdsFree);
  EXPECT_EQ(RowText("Item6"), "Normal Ads");
}

TEST_F(DevPanel, TheSettingsFormOffersThePanelOnlyInADebugBuildWithIsGm) {
  auto* config = VYQGameEntryBase::VYQConfig();
  ASSERT_NE(config, nullptr);
  struct Case {
    bool debug, gm;
  };
  for (const Case& c : {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
    SCOPED_TRACE(std::string(c.debug ? "debug" : "release") + (c.gm ? " with IsGM" : ""));
    config->CustomDic().Set("isDebug", VYQGroup(VYQGroup::DataType::Bool, "isDebug", c.debug));
    PlatformComponentBase::ResetForTests();
    VYQGameEntryBase::Setting()->SetBool(VYQDevForm::kGmKey, c.gm);
    ASSERT_NE(OpenForm<VYQSettingForm>(VYQSettingForm::FormId), nullptr);
    eng::GameObject* button = Part(VYQSettingForm::FormId, "ContentBase/ImagBigBg/ButtonDev");
    EXPECT_EQ(Active(button), c.debug && c.gm);
    if (Active(button)) {
      Tap(button);
      EXPECT_TRUE(FramesUntil([&] { return Shown(kDev); }, 60)) << "the button opens the panel";
      UIExtension::CloseUIForm(UI(), kDev);
    }
    UIExtension::CloseUIForm(UI(), VYQSettingForm::FormId);
    Frames(3);
  }
  config->CustomDic().Set("isDebug", VYQGroup(VYQGroup::DataType::Bool, "isDebug", false));
}

}  // namespace
}  // namespace playtest
