// The VIP video level form: opened with no picture it offers the next VIP video, and the player
// starts the level with a watched ad, with the gold price (the picture is then obtained) or with a
// permanent tier; a failed ad or too little gold only tells why, a timed tier opens the VIP plans,
// and closing skips the level, its picture kept as not obtained.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/entry/vyq_notification.h"
#include "framework/localization/localization_component.h"
#include "home/image/vyq_image_service.h"
#include "home/level/vyq_level_service.h"
#include "progression/vip/vyq_vip_level_form.h"
#include "progression/vip/vyq_vip_popup_form.h"
#include "progression/vip/vyq_vip_service.h"
#include "tests/game/support/result_forms_fixture.h"
#include "tests/game/support/tap.h"
#include "ui/images/vyq_image_records.h"

namespace playtest {
namespace {

// The form is expected to offer this ImageInfo row first. The last test takes 701 to 704 as all
// the VIP videos there are, so a further one in the table would make its precondition fail until
// the loop there covers it.
constexpr int kFirstVipVideo = 701;

// Each test starts at level 10 without VIP and collects the events sent on 2000 in home. The level
// service is a singleton that can still hold play data from an earlier test, so SetUp creates data
// only when there is none and then sets the level itself.
struct VipLevel : ResultForms {
  std::vector<std::string> home;
  void SetUp() override {
    ResultForms::SetUp();
    LoadTables({"ImageInfo"});
    VYQLevelService* levels = VYQLevelService::Instance();
    if (!levels->HasPlayData()) levels->CreatePlayData();
    levels->PlayData().CurLevel = 10;
    VYQVipService::Instance()->SetVipState(false, false);
    VYQNotification::AddNotification(2000, fw::EventHandler::Of<&VipLevel::OnHome>(this));
  }
  void TearDown() override {
    // The handler is bound to this object, so it has to go before the fixture is destroyed. It is
    // removed with the same id and the same method and object pair it was added with.
    VYQNotification::RemoveNotification(2000, fw::EventHandler::Of<&VipLevel::OnHome>(this));
    ResultForms::TearDown();
  }
  // Arguments of another event type are skipped, not recorded as an empty name.
  void OnHome(const void*, const fw::GameEventArgs& e) {
    if (auto* a = dynamic_cast<const VYQEventArgs*>(&e)) home.push_back(a->EventType);
  }
  static std::string Localized(const char* key) { return VYQGameEntryBase::Localization()->GetString(key); }
  VYQVipLevelForm* OpenGate() {
    UIExtension::OpenUIForm(UI(), VYQVipLevelForm::FormId);
    EXPECT_TRUE(WaitOpen(VYQVipLevelForm::FormId));
    return Logic<VYQVipLevelForm>(VYQVipLevelForm::FormId);
  }
  eng::GameObject* Part(const char* path) { return FormRoot(VYQVipLevelForm::FormId)->Find(path); }
  // The ad is prepared before the tap and answered after it, with frames run on the answer. A test
  // that needs a certain ad result must therefore set ads->status before calling this.
  void TapPart(const char* path) {
    ads->Prepare();
    gametest::Tap(*engine, Part(path));
    ads->Answer([this] { Frames(); });
  }
  /// The level was started with the VIP picture: the load form got its record.
  static bool StartedVipLevel() { return VYQLevelService::Instance()->PendingLoadLevel().InfoId == kFirstVipVideo; }
  static std::shared_ptr<VYQImageData> Record() {
    return VYQImageService::Instance()->FindImageData(FindImageInfo(kFirstVipVideo), "");
  }
};

TEST_F(VipLevel, AWatchedAdStartsTheLevelAndAFailedOneOnlyTellsWhy) {
  VYQVipLevelForm* form = OpenGate();
  ASSERT_NE(form, nullptr);
  ASSERT_NE(form->Picture(), nullptr);
  EXPECT_EQ(form->Picture()->Id(), kFirstVipVideo) << "the next VIP video";
  EXPECT_TRUE(Part("ContentBase/Center/lock")->activeSelf()) << "locked without VIP";
  EXPECT_TRUE(Part("ContentBase/Center/Layout/ButtonGold")->activeSelf());
  EXPECT_EQ(Part("ContentBase/Center/Layout/ButtonGold/TextPrice")->GetComponent<eng::Text>()->text(), "300");

  // The failed ad comes first because the form must survive it: the second tap below uses the same
  // open form, and only then may the level start.
  ads->status = CALL_FALIED;
  TapPart("ContentBase/Center/Layout/ButtonAd");
  EXPECT_EQ(TipText(), Localized("20022"));
  EXPECT_TRUE(Open(VYQVipLevelForm::FormId));
  EXPECT_FALSE(StartedVipLevel());

  ads->status = CALL_SUCCESS;
  TapPart("ContentBase/Center/Layout/ButtonAd");
  EXPECT_TRUE(StartedVipLevel());
  EXPECT_TRUE(FramesUntil([&] { return !Open(VYQVipLevelForm::FormId); }, 30));
}

TEST_F(VipLevel, TheGoldPriceStartsTheLevelAndObtainsThePicture) {
  OpenGate();
  // One gold below the price of 300 must take nothing and leave the form usable, while exactly 300
  // is enough and leaves 0.
  SetGold(299);
  TapPart("ContentBase/Center/Layout/ButtonGold");
  EXPECT_EQ(TipText(), Localized("20021"));
  EXPECT_EQ(Gold(), 299);
  EXPECT_FALSE(StartedVipLevel());

  SetGold(300);
  TapPart("ContentBase/Center/Layout/ButtonGold");
  EXPECT_EQ(Gold(), 0);
  EXPECT_TRUE(StartedVipLevel());
  auto record = Record();
  ASSERT_NE(record, nullptr);
  EXPECT_GT(record->GetTime, 0) << "bought with gold: obtained";
}

TEST_F(VipLevel, TheVipButtonDependsOnTheTier) {
  // The permanent tier stands last on purpose: nothing in the loop clears the pending level, so
  // once it is started, StartedVipLevel would stay true for a row after it.
  struct Case {
    const char* what;
    bool active, permanent;
    bool goldShown, lockShown, plansOpen, started;
  } cases[] = {
      {"no VIP", false, false, true, true, true, false},
      {"a timed tier", true, false, true, false, true, false},
      {"the permanent tier", true, true, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VYQVipService::Instance()->SetVipState(c.active, c.permanent);
    OpenGate();
    EXPECT_EQ(Part("ContentBase/Center/Layout/ButtonGold")->activeSelf(), c.goldShown);
    EXPECT_EQ(Part("ContentBase/Center/lock")->activeSelf(), c.lockShown);
    TapPart("ContentBase/Center/Layout/ButtonVip");
    if (c.plansOpen) {
      EXPECT_TRUE(WaitOpen(VYQVipPopupForm::FormId));
    }
    // The extra frames give a plans form that should not open the time to appear, so the check for
    // the permanent tier means something.
    Frames(10);
    EXPECT_EQ(Open(VYQVipPopupForm::FormId), c.plansOpen);
    EXPECT_EQ(StartedVipLevel(), c.started);
    // Both forms are closed and given frames to go, so the next tier opens a fresh form that reads
    // its own VIP state.
    UIExtension::CloseUIForm(UI(), VYQVipPopupForm::FormId);
    UIExtension::CloseUIForm(UI(), VYQVipLevelForm::FormId);
    Frames(30);
  }
}

TEST_F(VipLevel, ClosingSkipsTheLevelAndKeepsThePictureNotObtained) {
  OpenGate();
  TapPart("ContentBase/ImagBigBg/ButtonClose");
  EXPECT_TRUE(FramesUntil([&] { return !Open(VYQVipLevelForm::FormId); }, 30));
  // Closing has more to do than hide the form: these frames let its event reach OnHome before the
  // count is checked.
  Frames(2);
  EXPECT_FALSE(StartedVipLevel());
  EXPECT_EQ(VYQLevelService::Instance()->PlayData().CurLevel, 11) << "the counter moved past the VIP level";
  auto record = Record();
  ASSERT_NE(record, nullptr) << "recorded";
  EXPECT_EQ(record->GetTime, 0) << "not obtained";
  // Exactly one event is wanted, so a close that reports twice fails as well.
  EXPECT_EQ(std::count(home.begin(), home.end(), "RefreshSuggest_"), 1);
}


TEST_F(VipLevel, WithNoVipVideoLeftItClosesAsASkipAndTheLevelPlaysAsANormalOne) {
  for (int id = kFirstVipVideo; id < kFirstVipVideo + 4; ++id) {
    const VYQImageInfo* row = FindImageInfo(id);
    ASSERT_NE(row, nullptr) << id;
    VYQImageService::Instance()->AddImageData(id, false, row->ImageName, true, false, true);  // met before
  }
  ASSERT_EQ(VYQImageService::Instance()->PickUnownedImage("VIPVIDEO"), nullptr);
  // OpenGate is not used here because it expects the form to be open, and this one closes by
  // itself.
  UIExtension::OpenUIForm(UI(), VYQVipLevelForm::FormId);
  EXPECT_TRUE(FramesUntil([&] { return !Open(VYQVipLevelForm::FormId); }, 30)) << "it closes by itself";
  Frames(2);
  EXPECT_EQ(VYQLevelService::Instance()->PendingLoadLevel().InfoId, 0) << "nothing started";
  // This is the difference from closing by hand: there the counter goes from 10 to 11, here it
  // stays at 10.
  EXPECT_EQ(VYQLevelService::Instance()->PlayData().CurLevel, 10) << "the level number stays, as a normal level";
  EXPECT_EQ(VYQLevelService::Instance()->GetVipLevelIndex(), -1);
  EXPECT_EQ(std::count(home.begin(), home.end(), "RefreshSuggest_"), 1) << "the home screen goes on with its queue";
}

}  // namespace
}  // namespace playtest
