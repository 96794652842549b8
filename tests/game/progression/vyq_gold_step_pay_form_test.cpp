// The gold ladder form over the shipped ladder (steps at levels 3, 5, 8, 10, ...) with the player at
// level 9: each row shows its tiers' states, a tap claims a reached free step once and shows why
// the others cannot be claimed, a pass bought through the simulated store opens its tier and
// lights the red dot, and the form closed and opened again reuses its cells in row order.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/entry/vyq_notification.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/localization/localization_component.h"
#include "home/level/vyq_level_service.h"
#include "platform/pay/vyq_pay_service.h"
#include "platform/vyq_platform_interface.h"
#include "platform/vyq_slide_component.h"
#include "progression/goldstep/vyq_gold_step_pay_form.h"
#include "progression/goldstep/vyq_gold_step_pay_service.h"
#include "progression/shop/vyq_shop_service.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_economy_tables.h"
#include "tests/game/support/result_forms_fixture.h"
#include "tests/game/support/tap.h"
#include "ui/widgets/vyq_reddot.h"

namespace playtest {
namespace {

// Claims steps and buys passes by tapping the gold ladder form, then reads the result from the row
// cells, the player's gold, the red dot count and the recorded home events. Rows count from 0 and
// are found by cell name, while the service numbers steps from 1, so row 0 is step 1. Tier 0 is
// the free one and tiers 1 and 2 are passes, sold by menu items 2 and 3. Gold changes within the
// tap, but the cells redraw some frames later, so tests run frames before they look at a row
// again.
struct GoldLadder : ResultForms {
  // Event names in order of arrival. It is not cleared within a test, so the counts taken from it
  // add up over the whole test.
  std::vector<std::string> home;
  void SetUp() override {
    ResultForms::SetUp();
    LoadTables({"GoldStepInfo", "GoldStepPayInfo"});
    VYQPayService::Instance()->ResetForTests();
    VYQLevelService* levels = VYQLevelService::Instance();
    // Play data left by an earlier test is reused and just its level is overwritten below.
    if (!levels->HasPlayData()) levels->CreatePlayData();
    // Level 9 lies between the steps at 8 and 10, so rows 0 to 2 are reached and row 3 is the
    // first that is not.
    levels->PlayData().CurLevel = 9;
    // Comes after the tables and the level, because the states of the steps rest on both.
    VYQGoldStepPayService::Instance()->Init();
    VYQNotification::AddNotification(2000, fw::EventHandler::Of<&GoldLadder::OnHome>(this));
  }
  void TearDown() override {
    VYQNotification::RemoveNotification(2000, fw::EventHandler::Of<&GoldLadder::OnHome>(this));
    ResultForms::TearDown();
  }
  void OnHome(const void*, const fw::GameEventArgs& e) {
    if (auto* a = dynamic_cast<const VYQEventArgs*>(&e)) home.push_back(a->EventType);
  }
  static VYQSlideComponent* Component() { return dynamic_cast<VYQSlideComponent*>(VYQGameEntryBase::Platform()); }
  // The "ToPay" callback is registered while a purchase is pending. True means that it has gone,
  // whatever the store's answer was.
  bool StoreAnswered() {
    return ScriptedAds::Until([] { return !Component()->HasCallBack("ToPay"); }, [this] { Frames(); });
  }
  static int Reddot() { return VYQReddotService::Instance()->GetReddotCount(VYQReddotEnum::GoldStep); }
  static std::string Localized(const char* key) { return VYQGameEntryBase::Localization()->GetString(key); }
  // The form scrolls to its first claimable row a moment after opening. Without the extra frames a
  // test could look for rows before the list has moved.
  VYQGoldStepPayForm* OpenLadder() {
    UIExtension::OpenUIForm(UI(), VYQGoldStepPayForm::FormId);
    EXPECT_TRUE(WaitOpen(VYQGoldStepPayForm::FormId));
    Frames(12);  // the jump waits 0.1 s
    return Logic<VYQGoldStepPayForm>(VYQGoldStepPayForm::FormId);
  }
  /// The visible cell of a row.
  eng::GameObject* Row(int index) {
    eng::GameObject* content = FormRoot(VYQGoldStepPayForm::FormId)->Find("Content/Center/Scroll View/Viewport/Content");
    // A cell is named after the row it shows. Cells not in use stay among the children but hidden,
    // so the active flag has to be checked along with the name.
    for (eng::GameObject* cell : content->children())
      if (cell->activeSelf() && cell->name() == std::to_string(index)) return cell;
    return nullptr;
  }
  // The row must be in view: Row gives null for one that has no visible cell, and that is not
  // checked here or in the helpers below.
  bool Shown(int row, int tier, const char* part) {
    eng::GameObject* go = Row(row)->Find(("Box/Tier" + std::to_string(tier) + "/" + part).c_str());
    return go && go->activeSelf();
  }
  std::string Marker(int row) { return Row(row)->Find("Level/Image")->GetComponent<eng::Image>()->sprite()->name(); }
  float Bar(int row) { return Row(row)->Find("Level/Progress/bar")->GetComponent<eng::Image>()->fillAmount(); }
  void TapTier(int row, int tier) { gametest::Tap(*engine, Row(row)->Find(("Box/Tier" + std::to_string(tier)).c_str())); }
  // Items are numbered one above their tier: item 2 sells tier 1 and item 3 sells tier 2.
  std::string PassLabel(int item) {
    return FormRoot(VYQGoldStepPayForm::FormId)
        ->Find(("Content/Center/Menu/Box/Item" + std::to_string(item) + "/VipButton/Text").c_str())
        ->GetComponent<eng::Text>()
        ->text();
  }
};

TEST_F(GoldLadder, RowsShowTheirStatesAndAReachedFreeStepIsClaimedOnce) {
  VYQGoldStepPayForm* form = OpenLadder();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->GetJumpIndex(), 0) << "the first claimable row";
  EXPECT_EQ(form->CurrentIndex(), 2) << "the highest step not above level 9";
  for (int row = 0; row < 4; ++row) {
    SCOPED_TRACE(row);
    ASSERT_NE(Row(row), nullptr);
    // The steps at 3, 5 and 8 are reached at level 9; the one at 10 is not.
    const bool reached = row < 3;
    EXPECT_EQ(Shown(row, 0, "Reddot"), reached);
    EXPECT_EQ(Shown(row, 0, "Lock"), !reached);
    EXPECT_TRUE(Shown(row, 1, "Lock")) << "a closed pass";
    EXPECT_EQ(Marker(row), reached ? "ui_Pass_slider_1_4" : "ui_Pass_slider_1_3");
    // A row's bar leads on to the next step and is either full or empty. Row 2 stays empty at
    // level 9 because step 10 is not reached, although the level is already past 8.
    EXPECT_FLOAT_EQ(Bar(row), row < 2 ? 1.0f : 0.0f);
  }
  EXPECT_EQ(Row(0)->Find("Box/Tier1/PropNumItem/TextNum")->GetComponent<eng::Text>()->text(), "x40");

  // Taken before the tap, so the checks below compare sums and do not depend on the gold the
  // player starts with.
  const int gold = Gold();
  TapTier(0, 0);
  EXPECT_EQ(Gold(), gold + 15);
  Frames(2);  // the rows redraw on the service's next-frame event
  EXPECT_TRUE(Shown(0, 0, "Get"));
  EXPECT_FALSE(Shown(0, 0, "Reddot"));

  // Each case has one reason to be refused: row 0 is already claimed, its pass tier is reached but
  // not bought, and row 3 is free but needs level 10.
  struct Case {
    int row, tier;
    const char* tip;
  } cases[] = {{0, 0, "GoldStepHaveGet"}, {0, 1, "GoldStepUnlockVip"}, {3, 0, "GoldStepUnlockLevel"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tip);
    // A tip still on screen could be read as the answer to the next tap.
    Frames(200);  // the last tip has gone
    TapTier(c.row, c.tier);
    EXPECT_EQ(TipText(), Localized(c.tip));
    EXPECT_EQ(Gold(), gold + 15) << "nothing more is granted";
  }
}

TEST_F(GoldLadder, APassOpensItsTierOnlyWhenPaid) {
  OpenLadder();
  auto* store = dynamic_cast<VYQPlatformInterface*>(Component()->Platform());
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(PassLabel(2), "$4.99");
  // The free steps are taken first, so the dot shows only what the pass opens.
  for (int step : {1, 2, 3}) ASSERT_TRUE(VYQGoldStepPayService::Instance()->ClaimStep(step, 0));
  // Steps 1 to 3 are the reached rows 0 to 2. With their free tiers claimed nothing is left to
  // take, and reached steps of a closed pass do not count.
  EXPECT_EQ(Reddot(), 0);
  // The unpaid answers come first, while the pass is still closed; each must leave the price, the
  // tier and the dot as they were.
  for (int status : {CALL_CANCEL, CALL_FALIED}) {
    store->SimulatedPayStatus = status;
    gametest::Tap(*engine, FormRoot(VYQGoldStepPayForm::FormId)->Find("Content/Center/Menu/Box/Item2/VipButton"));
    ASSERT_TRUE(StoreAnswered());
    Frames(2);
    EXPECT_FALSE(VYQGoldStepPayService::Instance()->IsTierBought(1)) << status;
    EXPECT_EQ(PassLabel(2), "$4.99");
    EXPECT_EQ(Reddot(), 0);
  }
  store->SimulatedPayStatus = CALL_SUCCESS;
  gametest::Tap(*engine, FormRoot(VYQGoldStepPayForm::FormId)->Find("Content/Center/Menu/Box/Item2/VipButton"));
  ASSERT_TRUE(StoreAnswered());
  Frames(3);
  // Paying opens the bought pass alone: tier 2 stays closed and its button keeps its price.
  EXPECT_TRUE(VYQGoldStepPayService::Instance()->IsTierBought(1));
  EXPECT_FALSE(VYQGoldStepPayService::Instance()->IsTierBought(2));
  EXPECT_EQ(PassLabel(2), Localized("VIP1017"));
  EXPECT_EQ(PassLabel(3), "$9.99");
  for (int row = 0; row < 3; ++row) EXPECT_TRUE(Shown(row, 1, "Reddot")) << "every reached step of the pass, row " << row;
  // An open pass does not lift the level condition: row 3 still needs level 10.
  EXPECT_FALSE(Shown(3, 1, "Reddot"));
  // One for each reached step of the pass, rows 0 to 2. The claim below takes one away, which
  // leaves 2.
  EXPECT_EQ(Reddot(), 3);
  EXPECT_EQ(VYQShopService::Instance()->GetBuyCount(VYQLogic::DataTables::Row<VYQLogic::VYQShopInfo>(1101)), 0)
      << "a pass is not counted by the shop";
  const int gold = Gold();
  TapTier(1, 1);
  EXPECT_EQ(Gold(), gold + 50);
  EXPECT_EQ(Reddot(), 2);

  // The open pass's button still takes taps, but nothing is sold again.
  gametest::Tap(*engine, FormRoot(VYQGoldStepPayForm::FormId)->Find("Content/Center/Menu/Box/Item2/VipButton"));
  // Checked with no frames in between, because a purchase that was started and answered would
  // leave no callback either.
  EXPECT_FALSE(Component()->HasCallBack("ToPay"));

  gametest::Tap(*engine, FormRoot(VYQGoldStepPayForm::FormId)->Find("Content/Top/ButtonBack"));
  ASSERT_TRUE(FramesUntil([&] { return !Open(VYQGoldStepPayForm::FormId); }, 30));
  Frames(2);
  // The count covers the whole test, so it also shows that neither the purchases nor the claim
  // sent this event before the form was closed.
  EXPECT_EQ(std::count(home.begin(), home.end(), "RefreshSuggest_"), 1);
}

TEST_F(GoldLadder, ClosedAndOpenedAgainTheListReusesItsCellsInRowOrder) {
  VYQGoldStepPayForm* form = OpenLadder();
  ASSERT_NE(form, nullptr);
  // Fetched once and used again after each reopening, so the test relies on the closed form being
  // kept and shown again, not rebuilt.
  eng::GameObject* content = FormRoot(VYQGoldStepPayForm::FormId)->Find("Content/Center/Scroll View/Viewport/Content");
  // Gives the rows in child order without sorting them, because that order is what is being
  // tested.
  auto shownRows = [&] {
    std::vector<int> rows;
    for (eng::GameObject* cell : content->children())
      if (cell->activeSelf()) rows.push_back(std::stoi(cell->name()));
    return rows;
  };
  // An empty list counts as sorted, so it has to be ruled out separately.
  auto inRowOrder = [](std::vector<int> rows) { return !rows.empty() && std::is_sorted(rows.begin(), rows.end()); };
  // Counts hidden cells too, so a cell added on reopening would show even if it were not in use.
  const size_t cells = content->children().size();
  const std::vector<int> first = shownRows();
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first.front(), 0);
  // Scrolled a row at a time to the end and back, recycled cells keep the children in row order.
  const int last = int(VYQGoldStepPayService::Instance()->Steps().size()) - 1;
  // Captures the form variable by reference, so it goes on working after the loop below assigns
  // the reopened form.
  auto scrollTo = [&](int row) {
    form->List()->JumpToViewItem(row, false);
    Frames(2);
  };
  for (int row = 1; row <= last; ++row) {
    scrollTo(row);
    EXPECT_TRUE(inRowOrder(shownRows())) << "scrolled down to row " << row;
  }
  for (int row = last - 1; row >= 0; --row) {
    scrollTo(row);
    EXPECT_TRUE(inRowOrder(shownRows())) << "scrolled up to row " << row;
  }
  // Fatal, because the rounds below compare the top of the list with these rows again.
  ASSERT_EQ(shownRows(), first);
  TapTier(0, 0);
  // Read after row 0 was claimed, so the sums below leave that reward out.
  const int gold = Gold();

  // The round number is also the first claimable row. Round 1 opens on row 1, since row 0 is
  // claimed, and claims row 1 for 20 gold; round 2 opens on row 2 and claims nothing, so the total
  // stays at 20.
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    gametest::Tap(*engine, FormRoot(VYQGoldStepPayForm::FormId)->Find("Content/Top/ButtonBack"));
    ASSERT_TRUE(FramesUntil([&] { return !Open(VYQGoldStepPayForm::FormId); }, 30));
    Frames(2);
    EXPECT_EQ(std::count(home.begin(), home.end(), "RefreshSuggest_"), round);
    form = OpenLadder();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(content->children().size(), cells) << "no cell is added by opening again";
    EXPECT_EQ(form->GetJumpIndex(), round) << "the first claimable row";
    const std::vector<int> opened = shownRows();
    EXPECT_NE(std::find(opened.begin(), opened.end(), round), opened.end()) << "the list opens on it";
    EXPECT_TRUE(inRowOrder(opened));
    // The list has opened on a later row, and the checks below need rows 0 and 1 to have visible
    // cells.
    scrollTo(0);
    EXPECT_EQ(shownRows(), first);
    EXPECT_TRUE(Shown(0, 0, "Get")) << "the claim made before closing";
    EXPECT_EQ(Shown(1, 0, "Reddot"), round == 1);
    EXPECT_EQ(Shown(1, 0, "Get"), round == 2);
    // The cells of a new opening take taps, and one tap is one claim.
    if (round == 1) TapTier(1, 0);
    EXPECT_EQ(Gold(), gold + 20);
  }
}

}  // namespace
}  // namespace playtest
