// The booster buttons and the prop buy form on a running level: a booster stays locked below its
// level, with none left its tap opens the buy form, which pauses the level, refuses a purchase the
// player's gold cannot pay, sells one unit for gold (both counters redraw) and gives the level back
// as it was; a freeze tap while a freeze runs only shows its tip. Reward cells draw gold by amount.
#include <gtest/gtest.h>

#include <string>

#include "core/entry/vyq_game_entry_base.h"
#include "framework/localization/localization_component.h"
#include "play/forms/vyq_game_form.h"
#include "play/level/vyq_game_service.h"
#include "play/level/vyq_jgame_service.h"
#include "progression/props/vyq_prop_buy_form.h"
#include "progression/props/vyq_prop_items.h"
#include "progression/props/vyq_props_service.h"
#include "tests/game/support/level_forms_fixture.h"
#include "tests/game/support/scripted_ads.h"
#include "ui/forms/ui_extension.h"
#include "ui/forms/vyq_msg_dialog.h"
#include "ui/forms/vyq_ui_localization.h"

namespace playtest {
namespace {

// Plays the booster buttons of a running level and the buy form they open, and checks the rule
// that picks a gold picture. The level tests unlock boosters up to a level, load the level, then
// call the button or form handlers directly and read the outcome from the props service, the level
// state and the texts on the objects. Forms, tips and redraws need frames to appear, so a step
// that opens or changes something is followed by a wait before it is read. Prop counts and
// settings live in shared services, so a test sets the values it depends on first.
struct Boosters : LevelForms {
  void SetUp() override {
    LevelForms::SetUp();
    // English texts, so a tip reads as the player sees it.
    fw::LocalizationComponent* localization = VYQGameEntryBase::Localization();
    localization->SetLocalizationHelper(std::make_unique<VYQLocalizationJsonHelper>());
    VYQGameEntryBase::SetLanguage(fw::Language::English);
    // The texts can arrive some frames after the language is set, so up to 60 frames are run until
    // one known key exists. A failure here is fatal, and the test body is then not run.
    ASSERT_TRUE(FramesUntil([localization] { return localization->HasRawString("PropDesc110"); }, 60));
  }
  VYQPropsService* props() { return VYQPropsService::Instance(); }
  // The path must exist in the item, as callers use the result without a null check. Inactive
  // nodes are found too, which the checks for a hidden node rely on.
  eng::GameObject* Node(VYQPropUseItem* item, const char* path) { return item->gameObject()->Find(path); }
  std::string TextOf(eng::GameObject* root, const char* path) {
    eng::GameObject* go = root ? root->Find(path) : nullptr;
    eng::Text* t = go ? go->GetComponent<eng::Text>() : nullptr;
    return t ? t->text() : "<none>";
  }
  // The service only adds, so the difference is passed: with 2 held, SetCount(110, 0) adds -2.
  // Buttons redraw from the change event, so run frames before reading them.
  void SetCount(int prop, int n) { props()->AddProp(prop, n - props()->GetPropNum(prop), true); }
  /// The text of the tip on screen, empty for none.
  std::string Tip() {
    if (!FramesUntil([&] { return Open(VYQMsgDialog::kFormId); }, 10)) return "";
    auto* form = UIExtension::GetUIForm(UI(), VYQMsgDialog::kFormId);
    std::string text = TextOf(form ? form->gameObject() : nullptr, "Image/MessageTxt");
    // Closed here so that the next call waits for a new tip and cannot read this one again.
    UIExtension::CloseUIForm(UI(), VYQMsgDialog::kFormId);
    Frames(2);
    return text;
  }
  // Looks the expected text up at run time, so a comparison checks which key was used and survives
  // a change of wording.
  std::string Localized(const char* key) { return VYQGameEntryBase::Localization()->GetString(key); }
};

TEST_F(Boosters, ALockedBoosterDoesNothingAndOneWithNoneLeftSellsAUnitForGold) {
  // Level 5 opens the freeze but not the hammer, whose label asks for level 9, so one run covers
  // both states.
  UnlockBoostersUpTo(5);
  ASSERT_TRUE(PlayThroughLoadForm(2));
  VYQGameForm* game = VYQGameForm::Current();
  VYQPropUseItem* freeze = game->PropButton(110);
  VYQPropUseItem* hammer = game->PropButton(111);
  ASSERT_TRUE(freeze && hammer);
  EXPECT_FALSE(Node(freeze, "ImageLock")->activeSelf());
  EXPECT_TRUE(Node(hammer, "ImageLock")->activeSelf());
  EXPECT_FALSE(Node(hammer, "ImageIcon")->activeSelf());
  EXPECT_EQ(TextOf(hammer->gameObject(), "ImageLock/TextLock"), "Lv.9");
  const int hammers = props()->GetPropNum(111);
  hammer->OnClick();
  // Gives a form time to open, so the check below would also catch one that comes a little late.
  Frames(3);
  EXPECT_FALSE(Open(VYQPropBuyForm::FormId));
  EXPECT_EQ(props()->GetPropNum(111), hammers) << "a locked booster is not used";

  SetCount(110, 0);
  Frames(2);
  EXPECT_TRUE(Node(freeze, "AddNode")->activeSelf()) << "none left: the plus sign";
  EXPECT_FALSE(Node(freeze, "ImageNumBg")->activeSelf());
  // Kept to compare after the form closes: the pause must give back this very state.
  const GameEnumStatus before = VYQJGameService::Instance()->Status();
  freeze->OnClick();
  ASSERT_TRUE(FramesUntil([&] { return Open(VYQPropBuyForm::FormId); }, 10));
  auto* buy = dynamic_cast<VYQPropBuyForm*>(UIExtension::GetUIForm(UI(), VYQPropBuyForm::FormId));
  ASSERT_NE(buy, nullptr);
  EXPECT_EQ(buy->PropId(), 110);
  EXPECT_TRUE(VYQJGameService::Instance()->PopupOpen()) << "no drag while it is up";
  EXPECT_EQ(TextOf(buy->gameObject(), "Content/ContentNode/BuyNode/ButtonGold/Layout/Text"), "x120");
  EXPECT_EQ(TextOf(buy->gameObject(), "Content/ContentNode/TextDesc"), Localized("PropDesc110"));

  // One gold short of the price of 120, the highest amount that must still be refused.
  SetCount(101, 119);
  buy->OnGoldClick();
  EXPECT_EQ(Tip(), Localized("20021"));
  EXPECT_EQ(props()->GetPropNum(110), 0);
  EXPECT_EQ(props()->GetPropNum(101), 119);
  // A refusal leaves the form on its buy choices, so the next click can go to the same open form.
  EXPECT_TRUE(buy->Buying());

  // 500 - 120 leaves the 380 checked below, in the service and in the form's own counter.
  SetCount(101, 500);
  buy->OnGoldClick();
  Frames(2);
  EXPECT_EQ(props()->GetPropNum(110), 1);
  EXPECT_EQ(props()->GetPropNum(101), 380);
  EXPECT_FALSE(buy->Buying()) << "the done node shows";
  EXPECT_EQ(TextOf(buy->gameObject(), "Content/Top/VYQPropItem/TextNum"), "380");
  EXPECT_EQ(TextOf(freeze->gameObject(), "ImageNumBg/TextNum"), "1") << "the booster redraws from the change event";
  EXPECT_TRUE(Node(freeze, "ImageNumBg")->activeSelf());
  // The form is on its done node now; a second sale would bring the gold down to 260.
  buy->OnGoldClick();
  EXPECT_EQ(props()->GetPropNum(101), 380) << "one unit per purchase";

  buy->OnCloseClick();
  Frames(3);
  EXPECT_FALSE(Open(VYQPropBuyForm::FormId));
  EXPECT_FALSE(VYQJGameService::Instance()->PopupOpen());
  EXPECT_EQ(VYQJGameService::Instance()->Status(), before) << "the level goes on as it was";

  // A freeze tap while a freeze runs shows the tip and uses nothing.
  freeze->OnClick();
  // The tap above had the one unit bought earlier to work with. The tip is shown only over a
  // running freeze, so the rest makes no sense without it.
  ASSERT_GT(VYQGameService::Instance()->FreezeTimeLeft(), 0);
  // With units in hand, an unchanged count comes from the running freeze and not from having
  // nothing to spend.
  SetCount(110, 3);
  freeze->OnClick();
  EXPECT_EQ(Tip(), Localized("UseFreezeTip"));
  EXPECT_EQ(props()->GetPropNum(110), 3);
}

TEST_F(Boosters, AFailedAdShowsItsTipAndGrantsNothingAWatchedOneGivesAUnit) {
  // Booster 112 has to be unlocked, since a locked one does not open the buy form.
  UnlockBoostersUpTo(13);
  ASSERT_TRUE(PlayThroughLoadForm(2));
  UIExtension::CloseUIForm(UI(), 12012);
  Frames(2);
  LoadTables({"AdsInfo"});
  SetCount(112, 0);
  VYQGameForm::Current()->PropButton(112)->OnClick();
  ASSERT_TRUE(FramesUntil([&] { return Open(VYQPropBuyForm::FormId); }, 10));
  auto* buy = dynamic_cast<VYQPropBuyForm*>(UIExtension::GetUIForm(UI(), VYQPropBuyForm::FormId));
  ASSERT_NE(buy, nullptr);

  ScriptedAds ads;
  // The order matters: set the outcome, prepare, click, then Answer, which runs frames until the
  // advert is dealt with. Its result of 1 shows that an advert was requested.
  ads.status = CALL_FALIED;
  ads.Prepare();
  buy->OnAdClick();
  EXPECT_EQ(ads.Answer([&] { Frames(); }), 1) << "the prop ad was asked for";
  EXPECT_EQ(Tip(), Localized("20022"));
  EXPECT_EQ(props()->GetPropNum(112), 0);
  EXPECT_TRUE(buy->Buying()) << "the buy choices stay";

  // The same form is used again, which also shows that a failed advert does not block another try.
  ads.status = CALL_SUCCESS;
  ads.Prepare();
  buy->OnAdClick();
  EXPECT_EQ(ads.Answer([&] { Frames(); }), 1);
  EXPECT_EQ(props()->GetPropNum(112), 1);
  EXPECT_FALSE(buy->Buying());
}

TEST_F(Boosters, TheFirstUseGuideOpensOnceAfterTheUnlockAndTheOldFlagCounts) {
  // Both flags are cleared for the three boosters, so one left by an earlier test cannot suppress
  // a guide.
  for (int p : {110, 111, 112}) {
    Settings()->RemoveSetting(VYQPropUseItem::GuideKey + std::to_string(p));
    Settings()->RemoveSetting(VYQPropUseItem::OldGuideKey + std::to_string(p));
  }
  // Set before the level loads, because loading already tries a guide: the flag of 110 is found
  // set below without this test asking for it.
  Settings()->SetBool(std::string(VYQPropUseItem::OldGuideKey) + "111", true);
  UnlockBoostersUpTo(13);
  ASSERT_TRUE(PlayThroughLoadForm(2));
  VYQGameForm* game = VYQGameForm::Current();
  UIExtension::CloseUIForm(UI(), 12012);
  Frames(2);
  EXPECT_TRUE(Settings()->GetBool(std::string(VYQPropUseItem::GuideKey) + "110", false)) << "the freeze asked first";
  EXPECT_FALSE(game->PropButton(110)->TryShowUseGuide()) << "once per installation";
  EXPECT_FALSE(game->PropButton(111)->TryShowUseGuide()) << "shown under the old key";
  // The first call shows the guide and records it, so the same call right after returns false.
  EXPECT_TRUE(game->PropButton(112)->TryShowUseGuide());
  EXPECT_FALSE(game->PropButton(112)->TryShowUseGuide());
}

// The upper end of a step belongs to it: 100 still gives icon 1 and 101 gives icon 2, with the
// same turn at 200 and 500. Amounts above 500 go to icon 5. The name for 50 differs from the one
// for 51 only in its capital C.
TEST_F(Boosters, ARewardCellDrawsGoldByItsAmount) {
  struct Case {
    int count;
    const char* sprite;
  } cases[] = {{50, "ui_Common_icon_1"},  {51, "ui_common_icon_1"},  {60, "ui_common_icon_1"},
               {100, "ui_common_icon_1"}, {101, "ui_common_icon_2"}, {200, "ui_common_icon_2"},
               {201, "ui_common_icon_3"}, {500, "ui_common_icon_3"}, {501, "ui_common_icon_5"}};
  for (const Case& c : cases) EXPECT_EQ(VYQPropNumItem::GoldSprite(c.count), c.sprite) << c.count;
}

}  // namespace
}  // namespace playtest
