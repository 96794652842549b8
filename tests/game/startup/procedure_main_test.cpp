// The main procedure: the services start in their one order, a new player goes straight into
// level 1 and a returning one gets the home form, and a time-limited VIP is watched until it ends.
#include <gtest/gtest.h>

#include <set>

#include "core/config/vyq_asset_utility.h"
#include "core/entry/desktop_platform.h"
#include "core/entry/vyq_notification.h"
#include "framework/event/event_component.h"
#include "framework/event/framework_events.h"
#include "framework/procedure/procedure.h"
#include "framework/setting/setting_component.h"
#include "home/draw/vyq_draw_service.h"
#include "home/level/vyq_level_service.h"
#include "home/video/vyq_video_service.h"
#include "home/vyq_limit_video_pack_service.h"
#include "play/guide/vyq_guide_service.h"
#include "progression/goldstep/vyq_gold_step_pay_service.h"
#include "progression/player/vyq_player_service.h"
#include "progression/shop/vyq_shop_service.h"
#include "progression/vip/vyq_vip_service.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_form_sound_tables.h"
#include "startup/media/vyq_preload_service.h"
#include "startup/procedure/procedure_main.h"
#include "tests/game/support/play_fixture.h"
#include "ui/forms/ui_extension.h"

namespace playtest {
namespace {

/// Level play's fixture with every table the preload loads and a procedure machine to run.
class MainProcedureTest : public PlayFixture {
 protected:
  // The names reported through ProcedureMain::ServiceStarting, in the order they come, repeats
  // included.
  std::vector<std::string> steps;
  std::vector<int> resourceEvents;
  int vipReloads = 0;

  // The hook and both listeners are in place before a test calls EnterMain, so what the procedure
  // reports on entry is recorded too.
  void SetUp() override {
    PlayFixture::SetUp();
    LoadRemainingTables();
    VYQVipService::Instance()->SetVipState(false, false);
    ProcedureMain::ServiceStarting = [this](std::string_view step) { steps.emplace_back(step); };
    auto* events = VYQGameEntryBase::Event();
    events->Subscribe(UpdateResourceEventArgs::EventId,
                      fw::EventHandler::Lambda(this, [this](const void*, const fw::GameEventArgs& e) {
                        resourceEvents.push_back(int(static_cast<const UpdateResourceEventArgs&>(e).Type));
                      }));
    VYQNotification::AddNotification(
        ProcedureMain::kVipChannel,
        fw::EventHandler::Lambda(this, [this](const void*, const fw::GameEventArgs& e) {
          // Arguments of another type give null here and are not counted, nor are other event
          // types on the same channel.
          auto* a = dynamic_cast<const VYQEventArgs*>(&e);
          if (a && a->EventType == "VIPReloadData") ++vipReloads;
        }));
  }
  // The machine goes first, while the components and services its procedure works with are still
  // up. The static hook must be cleared because it captures this fixture, which is gone after the
  // test.
  void TearDown() override {
    machine.reset();
    ProcedureMain::ServiceStarting = nullptr;
    VYQVipService::Instance()->SetVipState(false, false);
    // Undoes the row lookup that the home form test installs, so later tests read the form table
    // again.
    UIExtension::UseFormTable<VYQLogic::VYQUIFormInfo>();
    PlayFixture::TearDown();
  }
  void LoadRemainingTables() {
    // These tables count as loaded by PlayFixture::SetUp and are not asked for again. The set has
    // to follow that fixture: a name missing here is requested a second time, and one too many
    // leaves its table out.
    const std::set<std::string> loaded = {"CommonInfo",   "EntityInfo", "GameElementInfo", "GameLevelInfo",
                                          "MapLevelInfo", "SoundInfo",  "UIFormInfo"};
    int pending = 0;
    auto* events = VYQGameEntryBase::Event();
    // Success and failure both count down, so a table that fails ends the wait early. Zero
    // therefore means that every request was answered, not that every table loaded.
    auto done = [&pending](const void*, const fw::GameEventArgs&) { --pending; };
    events->Subscribe(fw::LoadDataTableSuccessEventArgs::EventId, fw::EventHandler::Lambda(&pending, done));
    events->Subscribe(fw::LoadDataTableFailureEventArgs::EventId, fw::EventHandler::Lambda(&pending, done));
    for (std::string_view name : VYQLogic::VYQDataTableNameList) {
      if (loaded.count(std::string(name))) continue;
      // Raised before the request, so that an answer arriving during the call finds itself already
      // counted.
      ++pending;
      VYQLogic::DataTableExtension::LoadDataTable(VYQGameEntryBase::DataTable(), std::string(name),
                                                  VYQAssetUtility::GetDataTableAsset(name, VYQLoadType::Text),
                                                  this);
    }
    FramesUntil([&] { return pending == 0; }, 60);
    // Both handlers refer to the local counter, so they must be removed before this method
    // returns. That is also why the assertion, which returns at once on failure, comes after them.
    events->Unsubscribe(fw::LoadDataTableSuccessEventArgs::EventId, fw::EventHandler::Lambda(&pending, done));
    events->Unsubscribe(fw::LoadDataTableFailureEventArgs::EventId, fw::EventHandler::Lambda(&pending, done));
    // A failure leaves only this method and SetUp runs on, but googletest then skips the test
    // body.
    ASSERT_EQ(pending, 0);
  }
  /// A machine of its own (the framework's started with the first frame), stepped with the frames.
  std::unique_ptr<fw::ProcedureOwner> machine;
  // The raw pointer is taken before ownership moves into the machine. It stays valid until the
  // machine is reset in TearDown or replaced by another call.
  ProcedureMain* EnterMain() {
    std::vector<std::unique_ptr<fw::FsmState<fw::ProcedureComponent>>> states;
    auto main = std::make_unique<ProcedureMain>();
    ProcedureMain* raw = main.get();
    states.push_back(std::move(main));
    machine = std::make_unique<fw::ProcedureOwner>("Start", VYQGameEntryBase::Procedure(), std::move(states));
    // An EXPECT, because googletest's fatal assertions cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(machine->Start<ProcedureMain>());
    return raw;
  }
  // Each round runs one engine frame and then one machine update of 1/60 second. The framework
  // does not know this machine, so Frames alone would never update its procedure.
  void Step(int n) {
    for (int i = 0; i < n; ++i) {
      Frames(1);
      if (machine) machine->Update(1.0f / 60, 1.0f / 60);
    }
  }
};

TEST_F(MainProcedureTest, ServicesStartInTheirOneOrderAndANewPlayerGoesStraightIntoLevelOne) {
  LogCapture log;
  ProcedureMain* main = EnterMain();
  // Comparing the whole list catches a missing, repeated or moved step. RefreshShopIfNeeded
  // belongs to the player service but comes long after that service's Init, once the video service
  // has started.
  const std::vector<std::string> order = {
      "VYQPlayerService::Init",         "VYQPropsService::Init",
      "VYQPackService::Init",           "VYQShopService::Init",
      "VYQImageService::Init",          "VYQLevelService::Init",
      "VYQDrawService::Init",           "VYQGuideService::Init",
      "VYQLevelStepService::Init",      "VYQLevelStepVideoService::Init",
      "VYQVideoService::Init",          "VYQPlayerService::RefreshShopIfNeeded",
      "VYQLimitVideoPackService::Init", "VYQGoldStepPayService::Init",
      "VYQPreloadService::Init"};
  EXPECT_EQ(steps, order);
  auto* desktop = dynamic_cast<DesktopPlatform*>(VYQGameEntryBase::Platform()->platform());
  ASSERT_NE(desktop, nullptr);
  EXPECT_EQ(desktop->lastCustomCall(), "ProcedureInitSDK|");
  EXPECT_FALSE(main->watchVip());

  // The saved records of a first start are there and the first screen is level 1's load form.
  EXPECT_TRUE(VYQPlayerService::Instance()->HasRecord());
  EXPECT_TRUE(VYQGameEntryBase::Setting()->HasSetting("VYQStepPayData"))
      << "the gold ladder's default record";
  EXPECT_TRUE(VYQPlayerService::Instance()->StartInFirstLevel);
  // Checked before any frame has run, so the level must have been requested during entry itself.
  EXPECT_EQ(VYQLevelService::Instance()->PendingLoadLevel().Level, 1);
  Frames(2);
  // The whole list is compared: one LoadingDone and no other resource event.
  EXPECT_EQ(resourceEvents, std::vector<int>{int(UpdateResourceEventType::LoadingDone)});
  EXPECT_TRUE(FramesUntil(
      [] { return UIExtension::HasUIForm(VYQGameEntryBase::UI(), VYQLevelService::kGameLoadFormId); }, 60));
}

TEST_F(MainProcedureTest, APlayerPastLevelOneGetsTheHomeFormWithTheStartUserData) {
  // A player who has won level 1: the stored play record is on level 2.
  VYQLevelService* levels = VYQLevelService::Instance();
  levels->Init();
  levels->PlayData().CurLevel = 2;
  levels->PlayData().CurLevelData.Level = 2;
  levels->SavePlayData();
  // Drops the state in memory, so that the level 2 seen after EnterMain has to come from the saved
  // record.
  levels->ResetForTests();
  // The home form is not built yet: a row without a template shows which form was asked for.
  static auto home =
      VYQUIFormBaseInfo::Make(ProcedureMain::kHomeFormId, "UI", "", "NoHomeFormYet", "Default", false, false);
  // Only the home form's id is answered with the made-up row; other ids still go to the real
  // table. The row is static, so this lambda can use it without a capture.
  UIExtension::SetRowLookup([](int id) -> const VYQUIFormBaseInfo* {
    if (id == ProcedureMain::kHomeFormId) return home.get();
    auto* tables = VYQGameEntryBase::DataTable();
    auto* table = tables->GetDataTable<VYQLogic::VYQUIFormInfo>();
    return table ? table->GetDataRow(id) : nullptr;
  });
  std::vector<std::pair<std::string, int>> asked;
  VYQGameEntryBase::Event()->Subscribe(
      fw::OpenUIFormFailureEventArgs::EventId,
      fw::EventHandler::Lambda(&asked, [&asked](const void*, const fw::GameEventArgs& e) {
        const auto& f = static_cast<const fw::OpenUIFormFailureEventArgs&>(e);
        // An event without an int in its user data is recorded as -1.
        const int* data = f.userData.Get<int>();
        asked.emplace_back(f.uiFormAssetName, data ? *data : -1);
      }));
  EnterMain();
  EXPECT_FALSE(VYQPlayerService::Instance()->StartInFirstLevel);
  EXPECT_EQ(VYQLevelService::Instance()->PendingLoadLevel().Level, 0) << "no level load form";
  ASSERT_TRUE(FramesUntil([&] { return !asked.empty(); }, 30));
  // The failure event is the evidence here: it carries the asset name from the made-up row, which
  // shows that the home form was the one requested.
  EXPECT_NE(asked[0].first.find("NoHomeFormYet"), std::string::npos);
  EXPECT_EQ(asked[0].second, ProcedureMain::kLoginEventStart);
  Frames(2);
  EXPECT_TRUE(resourceEvents.empty()) << "the home form itself says when loading is done";
}

TEST_F(MainProcedureTest, ATimeLimitedVipIsWatchedUntilItEndsAPermanentOneNever) {
  struct Case {
    const char* what;
    bool active, permanent;
    bool watched, lastActive;
  };
  // The watch is on only for an active VIP that is not permanent, while the last state follows
  // active in every row. So permanent gives no watch but a last state of true.
  const Case cases[] = {
      {"time-limited", true, false, true, true},
      {"permanent", true, true, false, true},
      {"none", false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VYQVipService::Instance()->SetVipState(c.active, c.permanent);
    VYQPlayerService::Instance()->ResetForTests();
    // This procedure is never entered, so both values come from RefreshVipWatch alone.
    ProcedureMain main;
    main.RefreshVipWatch();
    EXPECT_EQ(main.watchVip(), c.watched);
    EXPECT_EQ(main.lastVipActive(), c.lastActive);
  }

  VYQVipService::Instance()->SetVipState(true, false);
  ProcedureMain* main = EnterMain();
  ASSERT_TRUE(main->watchVip());
  Step(10);
  EXPECT_EQ(vipReloads, 0) << "nothing changed yet";
  VYQVipService::Instance()->SetVipState(false, false);  // its time ran out
  Step(10);
  // Ten updates ran after the end, yet only one announcement came: the update that notices the
  // change also ends the watch.
  EXPECT_EQ(vipReloads, 1) << "exactly one announcement";
  EXPECT_FALSE(main->watchVip());
  EXPECT_FALSE(main->lastVipActive());
  // Polling stopped: a state change no purchase announced goes unnoticed.
  VYQVipService::Instance()->SetVipState(true, false);
  Step(10);
  EXPECT_EQ(vipReloads, 1);
  // A purchase announces itself; the watch starts again.
  VYQNotification::PushNow(this, ProcedureMain::kVipChannel, "VIPReloadData");
  // No frame runs between the push and this check, so the watch must restart within the push
  // itself.
  EXPECT_TRUE(main->watchVip());
}

TEST_F(MainProcedureTest, APermanentVipIsNeverPolled) {
  VYQVipService::Instance()->SetVipState(true, true);
  ProcedureMain* main = EnterMain();
  EXPECT_FALSE(main->watchVip());
  EXPECT_TRUE(main->lastVipActive());
  // The same change is announced for a time-limited VIP, so a count of zero after ten updates
  // shows that nothing was polling.
  VYQVipService::Instance()->SetVipState(false, false);
  Step(10);
  EXPECT_EQ(vipReloads, 0);
}

}  // namespace
}  // namespace playtest
