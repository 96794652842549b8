// The shop page opened as the player opens it: free gold by advert (the first claim of a day free,
// then one advert per claim, each claim the next reward entry, a lock at the limit and again after
// the daily reset, never an advert for a VIP), packs bought through the simulated store (paid,
// failed, cancelled; a pack at its limit leaves the page), gold for money, and props for gold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/material.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/localization/localization_component.h"
#include "home/level/vyq_level_service.h"
#include "platform/pay/vyq_pay_service.h"
#include "platform/vyq_platform_interface.h"
#include "platform/vyq_slide_component.h"
#include "progression/props/vyq_reward_form.h"
#include "progression/shop/vyq_shop_form.h"
#include "progression/shop/vyq_shop_gold.h"
#include "progression/shop/vyq_shop_pack.h"
#include "progression/shop/vyq_shop_prop.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_economy_tables.h"
#include "tests/game/support/result_forms_fixture.h"
#include "tests/game/support/tap.h"

namespace playtest {
namespace {

using VYQLogic::VYQShopInfo;
using gametest::Tap;

// Drives the shop page's gold, pack and prop cells and checks what a claim or purchase changes:
// gold, props, buy counts and the look of the cell. A test opens the page, sets the outcome of the
// coming advert or payment, triggers the cell, runs frames until the answer is in, and then reads
// the services and the page. A grant opens the reward form, which is closed before the next step
// so that it is not taken for a later one. Level, counts and pay state sit in shared services, so
// the setup resets the pay service and sets the level.
class ShopForm : public ResultForms {
 protected:
  void SetUp() override {
    ResultForms::SetUp();
    VYQPayService::Instance()->ResetForTests();
    auto* levels = VYQLevelService::Instance();
    // The level is written into the play data, which must exist first; data already there is kept.
    if (!levels->HasPlayData()) levels->CreatePlayData();
    levels->PlayData().CurLevel = 30;  // every pack unlocked
  }
  // Uses EXPECT because a function that returns a value cannot use ASSERT; callers check the
  // result for null instead.
  VYQShopForm* OpenShop() {
    UIExtension::OpenUIForm(UI(), VYQShopForm::FormId);
    EXPECT_TRUE(WaitOpen(VYQShopForm::FormId));
    return Logic<VYQShopForm>(VYQShopForm::FormId);
  }
  static const VYQShopInfo* Row(int id) { return VYQLogic::DataTables::Row<VYQShopInfo>(id); }
  static VYQSlideComponent* Component() { return dynamic_cast<VYQSlideComponent*>(VYQGameEntryBase::Platform()); }
  // The simulated payment outcome is set on the platform object behind the slide component, hence
  // the two casts.
  static VYQPlatformInterface* Store() { return dynamic_cast<VYQPlatformInterface*>(Component()->Platform()); }
  // The payment counts as answered once its "ToPay" callback is gone. Call this after the click:
  // with no callback registered the condition already holds.
  bool StoreAnswered() {
    return ScriptedAds::Until([] { return !Component()->HasCallBack("ToPay"); }, [this] { Frames(); });
  }
  /// The reward form a grant opened, closed again; false when none opened.
  bool RewardShownAndClosed() {
    if (!WaitOpen(VYQRewardForm::FormId, 10)) return false;
    UIExtension::CloseUIForm(UI(), VYQRewardForm::FormId);
    // Lets the close finish, so the next call sees only a form opened by a later grant.
    Frames(2);
    return true;
  }
  // A node under a hidden parent counts as not shown, and so does a path that does not exist.
  static bool Shown(eng::GameObject* root, const char* path) {
    eng::GameObject* go = root->Find(path);
    return go && go->activeInHierarchy();
  }
  static std::string TextAt(eng::GameObject* root, const char* path) {
    eng::GameObject* go = root->Find(path);
    eng::Text* t = go ? go->GetComponent<eng::Text>() : nullptr;
    return t ? t->text() : "<none>";
  }
  // A greyed button is recognised by the name of its image's material; an image without a material
  // is not grey.
  static bool Grey(eng::GameObject* go) {
    eng::Image* image = go ? go->GetComponent<eng::Image>() : nullptr;
    return image && image->material() && image->material()->name() == "GrayImage";
  }
  // Passes over inactive cells and cells without a row, and returns null when the row is not on
  // the page, so callers assert the result.
  VYQShopGoldItem* GoldCell(VYQShopForm* form, int id) {
    for (VYQShopGoldItem* c : form->Gold()->Cells())
      if (c->gameObject()->activeSelf() && c->Row() && c->Row()->Id() == id) return c;
    return nullptr;
  }
  VYQShopPropItem* PropCell(VYQShopForm* form, int id) {
    for (VYQShopPropItem* c : form->Prop()->Cells())
      if (c->gameObject()->activeSelf() && c->Row() && c->Row()->Id() == id) return c;
    return nullptr;
  }
};

TEST_F(ShopForm, FreeGoldIsFreeOnceADayThenOneAdvertPerClaimUpToTheLock) {
  VYQShopForm* form = OpenShop();
  ASSERT_NE(form, nullptr);
  const VYQShopInfo* row = Row(2002);
  ASSERT_NE(row, nullptr);
  // The sums below rest on three claims of 50, 100 and 150 gold.
  ASSERT_EQ(row->LimitNum(), 3);
  VYQShopGoldItem* cell = GoldCell(form, 2002);
  ASSERT_NE(cell, nullptr);
  eng::GameObject* go = cell->gameObject();
  EXPECT_FALSE(Shown(go, "ButtonBuy")) << "an advert row has no price";
  EXPECT_TRUE(Shown(go, "RedIcon")) << "the first claim of the day is free";
  EXPECT_FALSE(cell->NeedsAd());
  EXPECT_EQ(TextAt(go, "TextNum"), "x50");

  // Starting from zero makes the gold equal to the sum of the claims.
  SetGold(0);
  Frames(2);
  Tap(*engine, go->Find("ButtonAd"));  // a real tap: the cell is in view at the top of the page
  EXPECT_TRUE(ads->Waiting().empty()) << "no advert for the free claim";
  EXPECT_EQ(Gold(), 50);
  EXPECT_TRUE(RewardShownAndClosed());
  // The claim moved the cell on to its second entry: it now needs an advert and offers 100.
  EXPECT_TRUE(cell->NeedsAd());
  EXPECT_FALSE(Shown(go, "RedIcon"));
  EXPECT_EQ(TextAt(go, "TextNum"), "x100");

  // A failed advert: the tip, nothing granted or counted.
  ads->status = CALL_FALIED;
  Click(VYQShopForm::FormId, "Content/Center/Scroll View/Viewport/Content/LayoutGold/Layout/GoldItem/ButtonAd");
  // The failed advert is the first one shown, so the free claim before it used none.
  EXPECT_EQ(ads->shown.size(), 1u);
  EXPECT_EQ(TipText(), VYQGameEntryBase::Localization()->GetString("20022"));
  EXPECT_EQ(Gold(), 50);
  // Still only the free claim: a failed advert does not use up one of the three.
  EXPECT_EQ(VYQShopService::Instance()->GetBuyCount(row), 1);

  ads->status = CALL_SUCCESS;
  // 50 + 100 = 150 after the second claim, and 150 + 150 = 300 after the third.
  for (int expected : {150, 300}) {
    ads->Prepare();
    cell->OnAdClick();
    ads->Answer([this] { Frames(); });
    EXPECT_EQ(Gold(), expected) << "the next entry of the list";
    EXPECT_TRUE(RewardShownAndClosed());
  }
  // One failed and two watched adverts.
  EXPECT_EQ(ads->shown.size(), 3u);
  EXPECT_TRUE(Shown(go, "Lock")) << "the limit is reached";
  EXPECT_FALSE(go->Find("ButtonAd")->GetComponent<eng::Button>()->interactable());
  EXPECT_TRUE(Grey(go->Find("ButtonAd"))) << "the locked button is greyed";
  EXPECT_EQ(TextAt(go, "TextNum"), "x150") << "the last entry stays";
  EXPECT_FALSE(Shown(go, "RedIcon"));
  // Called directly, past the disabled button, so this shows that the handler itself keeps the
  // limit. Answer then gives any advert requested by mistake the chance to pay out.
  cell->OnAdClick();
  ads->Answer([this] { Frames(); });
  EXPECT_EQ(Gold(), 300) << "nothing past the limit";
  EXPECT_EQ(VYQShopService::Instance()->GetBuyCount(row), 3);

  // A new day: the counts start over and the next opening shows a free claim again.
  VYQShopService::Instance()->ResetDailyCounts();
  form->Close(true);
  Frames(3);
  // The page was closed, so both the form and the cell are fetched again and the old pointers are
  // not used.
  form = OpenShop();
  cell = GoldCell(form, 2002);
  ASSERT_NE(cell, nullptr);
  EXPECT_FALSE(Shown(cell->gameObject(), "Lock"));
  EXPECT_TRUE(cell->gameObject()->Find("ButtonAd")->GetComponent<eng::Button>()->interactable());
  EXPECT_FALSE(Grey(cell->gameObject()->Find("ButtonAd")));
  EXPECT_TRUE(Shown(cell->gameObject(), "RedIcon"));
  EXPECT_EQ(TextAt(cell->gameObject(), "TextNum"), "x50");
}

TEST_F(ShopForm, AVipClaimsEveryFreeGoldWithoutAnAdvert) {
  // Set before the page opens, so the cells are first drawn for a VIP.
  VYQVipService::Instance()->SetVipState(true, true);
  VYQShopForm* form = OpenShop();
  ASSERT_NE(form, nullptr);
  VYQShopGoldItem* cell = GoldCell(form, 2008);
  ASSERT_NE(cell, nullptr);
  const auto rewards = VYQPropsService::Instance()->GetRewardList(cell->Row()->RewardId());
  // Five entries mean five claims in the loop, after which the lock is expected.
  ASSERT_TRUE(rewards && rewards->size() == 5u);
  SetGold(0);
  int total = 0;
  for (const auto& entry : *rewards) {
    EXPECT_FALSE(cell->NeedsAd()) << "no advert marker for a VIP";
    // Adverts are prepared although none should come, so that a request would be seen and not go
    // unnoticed.
    ads->Prepare();
    cell->OnAdClick();
    total += entry.nums;
    EXPECT_TRUE(ads->Waiting().empty());
    EXPECT_EQ(Gold(), total);
    RewardShownAndClosed();
  }
  EXPECT_TRUE(ads->shown.empty());
  // Being a VIP removes the adverts, not the limit.
  EXPECT_TRUE(Shown(cell->gameObject(), "Lock"));
}

TEST_F(ShopForm, APackIsGrantedAndCountedOnlyWhenPaidAndLeavesThePageAtItsLimit) {
  VYQShopForm* form = OpenShop();
  ASSERT_NE(form, nullptr);
  VYQShopPack* packs = form->Pack();
  ASSERT_TRUE(packs->gameObject()->activeSelf());
  // The beginner pack on its own template, every other pack on the common one.
  ASSERT_NE(packs->CellOf(901), nullptr);
  EXPECT_EQ(packs->CellOf(901)->Root()->gameObject()->name(), "PackOnceItem");
  for (int id : {1001, 1002, 1003, 1004}) {
    ASSERT_NE(packs->CellOf(id), nullptr) << id;
    // A result of 0 from rfind(..., 0) means the name starts with "PackItem", so a suffix is
    // accepted while "PackOnceItem" is not.
    EXPECT_EQ(packs->CellOf(id)->Root()->gameObject()->name().rfind("PackItem", 0), 0u) << id;
  }
  // Gold first in the reward list: in the gold cell, and the first cell of the second row empty.
  eng::GameObject* big = packs->CellOf(1003)->Root()->gameObject();
  EXPECT_TRUE(Shown(big, "LayoutReward/PropNumItem"));
  EXPECT_EQ(TextAt(big, "LayoutReward/PropNumItem/TextNum"), "x1200");
  eng::GameObject* row2 = big->Find("LayoutReward2");
  // The first child is the template the cells are made from; it stays hidden and is left out of
  // the list below.
  eng::GameObject* rewardTemplate = row2->GetChild(0);
  EXPECT_FALSE(rewardTemplate->activeSelf());
  std::vector<bool> shown;
  for (eng::GameObject* c : row2->children())
    if (c != rewardTemplate) shown.push_back(c->activeSelf());
  // Four cells for the pack's rewards: the first is hidden because its gold is drawn in the gold
  // cell, and the other three keep their places.
  EXPECT_EQ(shown, (std::vector<bool>{false, true, true, true}));
  EXPECT_EQ(TextAt(big, "ButtonBuy/Text"), "$9.99");

  const VYQShopInfo* starter = Row(1001);
  // The paid case must come last: it takes pack 1001 to its limit and off the page, after which
  // CellOf(1001) is null and could not be clicked.
  struct Case {
    const char* what;
    int status;
    bool paid;
  } cases[] = {{"failed", CALL_FALIED, false}, {"cancelled", CALL_CANCEL, false}, {"paid", CALL_SUCCESS, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Store()->SimulatedPayStatus = c.status;
    // Read again in each round, so the checks compare with the state just before this purchase.
    const int gold = Gold(), freezes = VYQPropsService::Instance()->GetPropNum(110);
    const int relayouts = form->Relayouts();
    packs->CellOf(1001)->OnBuyClick();
    ASSERT_TRUE(StoreAnswered());
    Frames(2);  // the pay service's redraw comes the next frame
    EXPECT_EQ(Gold(), c.paid ? gold + 500 : gold);
    EXPECT_EQ(VYQPropsService::Instance()->GetPropNum(110), c.paid ? freezes + 2 : freezes);
    EXPECT_EQ(VYQShopService::Instance()->GetBuyCount(starter), c.paid ? 1 : 0);
    EXPECT_EQ(RewardShownAndClosed(), c.paid);
    EXPECT_EQ(packs->CellOf(1001) == nullptr, c.paid) << "a pack at its limit leaves the page";
    if (c.paid) {
      // The new layout may take some frames, so the counter is awaited against its value from
      // before the click.
      EXPECT_TRUE(FramesUntil([&] { return form->Relayouts() > relayouts; }, 30)) << "the page is placed again";
    }
  }
  EXPECT_NE(packs->CellOf(1002), nullptr) << "the others stay";

  // Nothing left on offer: the section hides.
  for (int id : {901, 1002, 1003})
    while (VYQShopService::Instance()->GetBuyCount(Row(id)) < Row(id)->LimitNum()) VYQShopService::Instance()->AddBuyCount(Row(id));
  // Pack 1004 is not bought up above; the lower level is what removes it, so both reasons for a
  // pack to be absent are covered.
  VYQLevelService::Instance()->PlayData().CurLevel = 19;  // the treasure chest is not unlocked yet
  // Called by hand because the counts and the level were changed directly here and not by a
  // purchase on the page.
  packs->Refresh();
  EXPECT_FALSE(packs->gameObject()->activeSelf());
}

TEST_F(ShopForm, GoldForMoneyIsGrantedWhenPaidAndNotCounted) {
  VYQShopForm* form = OpenShop();
  ASSERT_NE(form, nullptr);
  VYQShopGoldItem* cell = GoldCell(form, 2001);
  ASSERT_NE(cell, nullptr);
  EXPECT_FALSE(Shown(cell->gameObject(), "ButtonAd"));
  EXPECT_EQ(TextAt(cell->gameObject(), "ButtonBuy/Text"), "$0.99");
  EXPECT_EQ(TextAt(cell->gameObject(), "TextNum"), "x200");
  // The cancelled payment comes first and must leave the gold alone; the paid one adds the 200
  // shown on the cell.
  for (int status : {CALL_CANCEL, CALL_SUCCESS}) {
    Store()->SimulatedPayStatus = status;
    const int gold = Gold();
    cell->OnBuyClick();
    ASSERT_TRUE(StoreAnswered());
    Frames(2);
    EXPECT_EQ(Gold(), status == CALL_SUCCESS ? gold + 200 : gold) << status;
    EXPECT_EQ(RewardShownAndClosed(), status == CALL_SUCCESS);
  }
  // Neither the daily nor the total counts gain an entry, even after the paid purchase.
  EXPECT_TRUE(VYQShopService::Instance()->DailyCounts().empty());
  EXPECT_TRUE(VYQShopService::Instance()->TotalCounts().empty());
}

TEST_F(ShopForm, PropsCostTheirGoldPriceAndShortGoldSpendsNothing) {
  VYQShopForm* form = OpenShop();
  ASSERT_NE(form, nullptr);
  VYQShopPropItem* cell = PropCell(form, 4001);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->PropId(), 110);
  EXPECT_EQ(TextAt(cell->gameObject(), "ButtonGold/Layout/Text"), "300");
  EXPECT_EQ(TextAt(cell->gameObject(), "PropNumItem/TextNum"), "x3");
  const int freezes = VYQPropsService::Instance()->GetPropNum(110);

  // One below the price of 300, so the purchase must be refused with nothing taken or granted.
  SetGold(299);
  cell->BuyWithGold();
  EXPECT_EQ(TipText(), VYQGameEntryBase::Localization()->GetString("20021"));
  EXPECT_EQ(Gold(), 299);
  EXPECT_EQ(VYQPropsService::Instance()->GetPropNum(110), freezes);
  // The tip is closed so that the page is clear again for the purchase that follows.
  UIExtension::CloseUIForm(UI(), VYQMsgDialog::kFormId);
  Frames(2);

  // Exactly the price: enough to buy, leaving 0 gold and adding the 3 units shown on the cell.
  SetGold(300);
  Frames(1);
  cell->BuyWithGold();
  EXPECT_EQ(Gold(), 0);
  EXPECT_EQ(VYQPropsService::Instance()->GetPropNum(110), freezes + 3);
  EXPECT_TRUE(RewardShownAndClosed());
  // Closing the reward form ran some frames, which gave the counter time to redraw.
  EXPECT_EQ(TextAt(form->gameObject(), "Content/Top/PropItem/TextNum"), "0") << "the gold counter follows";
}

}  // namespace
}  // namespace playtest
