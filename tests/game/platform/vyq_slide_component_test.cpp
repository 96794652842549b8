// The platform component over our native-call layer: the Android platform's SDK start, sign-in and
// named answers delivered on the main thread, the result and custom-call registries, the crash
// report, the simulated platform that answers on a desktop run, and the deep-link record that puts
// a player on the link channel.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/config/vyq_constant.h"
#include "core/data/vyq_dictionary_data.h"
#include "core/data/vyq_group.h"
#include "core/log/vyq_debug.h"
#include "core/log/vyq_log_helper.h"
#include "engine/scene/game_object.h"
#include "platform/native/native_bridge.h"
#include "platform/vyq_slide_component.h"
#include "platform/pay/vyq_pay_service.h"
#include "platform/vyq_platform_interface.h"
#include "progression/pack/vyq_pack_service.h"
#include "progression/vip/vyq_vip_service.h"
#include "startup/net/vyq_check_net_service.h"
#include "startup/net/vyq_server_records.h"
#include "progression/player/vyq_player_service.h"
#include "tests/game/support/bridge_fixture.h"
#include "tests/game/support/platform_probe.h"
#include "tests/game/support/play_fixture.h"
#include "ui/widgets/vyq_ui_services.h"

namespace gametest {
namespace {

const VYQNetLoginData* Login(const std::shared_ptr<VYQModelBase>& r) {
  auto* login = dynamic_cast<const VYQNetLoginData*>(r.get());
  EXPECT_NE(login, nullptr) << "a sign-in answer is a sign-in record";
  static const VYQNetLoginData none;
  return login ? login : &none;
}

TEST_F(Bridge, RegistriesSignInAndNamedAnswersOnTheMainThread) {
  setenv("SORVANE_PLATFORM", "android", 1);
  VYQSlideComponent* platform = Component();
  Frames(1);
  ASSERT_NE(dynamic_cast<VYQJniComponent*>(platform->Platform()), nullptr);

  // The SDK starts once per type.
  side->Clear();
  EXPECT_TRUE(platform->InitSdk(0));
  EXPECT_FALSE(platform->InitSdk(0));
  EXPECT_TRUE(platform->InitSdk(1));
  int initCalls = 0;
  for (auto& c : side->calls()) initCalls += c.method == "initSdk";
  EXPECT_EQ(initCalls, 2);

  // Two sign-ins before the answer: the answer reaches the first only. The answer comes as a
  // message from another thread and is handled in a frame.
  std::vector<std::string> firstGot, secondGot;
  platform->Login([&](std::shared_ptr<VYQModelBase> r) { firstGot.push_back(r ? Login(r)->OpenId() : "null"); }, 0);
  platform->Login([&](std::shared_ptr<VYQModelBase> r) { secondGot.push_back(r ? "record" : "null"); }, 0);
  std::thread([] { NativeBridge::SendMessage(VYQSlideComponent::kObjectName, "LoginData", R"({"openid":"g-1"})"); }).join();
  EXPECT_TRUE(firstGot.empty()) << "delivered on the main thread, not at once";
  Frames(1);
  EXPECT_EQ(firstGot, (std::vector<std::string>{"g-1"}));
  EXPECT_TRUE(secondGot.empty());
  EXPECT_TRUE(platform->IsGPLogin);
  struct Case {
    const char* answer;
    bool record, login;
  } cases[] = {{"", false, false}, {"{broken", false, false}, {R"({"openid":""})", true, false}, {R"({"mUid":"u"})", true, true}};
  for (const Case& c : cases) {
    int got = -1;
    platform->Login([&](std::shared_ptr<VYQModelBase> r) { got = r ? int(Login(r)->State()) : 0; }, 0);
    platform->LoginData(c.answer);
    EXPECT_EQ(got, c.record ? 1 : 0) << c.answer;
    EXPECT_EQ(platform->IsGPLogin, c.login) << c.answer;
  }

  // Custom calls: names differ even within one clock tick, each answer reaches its own
  // continuation once, and the continuation may ask again.
  std::set<std::string> names;
  for (int i = 0; i < 50; ++i) names.insert(platform->MakeCallBackName(VYQConstant::ActionName::GPLogin));
  EXPECT_EQ(names.size(), 50u);
  side->Clear();
  std::vector<std::string> answers;
  std::function<void(const std::string&)> again;
  const std::string name = platform->CustomMethodWithAnswer(VYQConstant::ActionName::GPLogin, {{"k", "v"}},
                                                            [&](const std::string& data) { answers.push_back(data); });
  ASSERT_EQ(side->calls().size(), 1u);
  auto sent = nlohmann::json::parse(std::get<std::string>(side->calls()[0].args[1].value));
  EXPECT_EQ(sent["callBackName"], name);
  EXPECT_EQ(sent["k"], "v");
  const std::string answer = nlohmann::json{{"callBackName", name}, {"ok", 1}}.dump();
  NativeBridge::SendMessage(VYQSlideComponent::kObjectName, "DoCustomCallBack", answer);
  NativeBridge::SendMessage(VYQSlideComponent::kObjectName, "PlatformCallBack", answer);
  NativeBridge::SendMessage(VYQSlideComponent::kObjectName, "DoCustomCallBack", "not json");
  Frames(1);
  EXPECT_EQ(answers, (std::vector<std::string>{answer}));
  EXPECT_FALSE(platform->HasCustomCallBack(name));

  // The parameter pool keeps at most 20.
  for (int i = 0; i < 25; ++i) platform->RecycleDic({{"a", "b"}});
  EXPECT_EQ(platform->PoolSize(), 20);
  EXPECT_TRUE(platform->ParamDic().empty());
  EXPECT_EQ(platform->PoolSize(), 19);

  // The native normal log does not log itself; other calls do (with every log line on).
  VYQGroup all;
  all.SetType(VYQGroup::DataType::Bool);
  all.SetBool(true);
  config->CustomDic()["ShowAllLog"] = all;
  VYQGameEntryBase::SetPlatform(platform);
  gametest::LogCapture log;
  platform->LogNormal("line");
  EXPECT_FALSE(log.Contains("CustomMethod eventName"));
  platform->CustomMethod("ProcedureInitSDK", "");
  EXPECT_TRUE(log.Contains("CustomMethod eventName: ProcedureInitSDK"));
  VYQGameEntryBase::SetPlatform(nullptr);

  // Events with the ShuShu mark, and none for a missing dictionary.
  side->Clear();
  VYQSlideComponent::ParamMap p{{"x", "1"}};
  platform->SendEvent("e", &p, true);
  platform->SendEvent("e", nullptr, true);
  ASSERT_EQ(side->calls().size(), 2u);
  EXPECT_EQ(nlohmann::json::parse(std::get<std::string>(side->calls()[0].args[1].value))["ShuShu"], "true");
  EXPECT_EQ(side->calls()[1].args[1], B::String(""));
}

TEST_F(Bridge, ACrashReportIsSentOnceAndNeverReportsItself) {
  setenv("SORVANE_PLATFORM", "android", 1);
  VYQSlideComponent* platform = Component();
  VYQGameEntryBase::SetPlatform(platform);
  VYQLogHelper::LogMessageReceived();
  side->Clear();
  platform->RecordCustomException("Boom", "bad", "at A.B() in f.cs:line 3");
  int reports = 0;
  for (auto& c : side->calls()) reports += c.method == "logException";
  EXPECT_EQ(reports, 1);
  // An error line of the game reports once through the log capture.
  side->Clear();
  VYQDebug::Error("Broken: thing");
  reports = 0;
  for (auto& c : side->calls()) reports += c.method == "logException";
  EXPECT_EQ(reports, 1);
  VYQGameEntryBase::SetPlatform(nullptr);
}

TEST_F(Bridge, SimulatedPlatformAnswersLikeTheNativeSide) {
  // The plain facade: it follows every banner state the simulation reports.
  VYQPlatformComponent* platform = framework->AddComponent<VYQPlatformComponent>();
  Frames(1);
  ASSERT_EQ(VYQSlideComponent::ChoosePlatformKind(), "simulated");
  VYQPlatformInterface* sim = platform->Platform();
  ASSERT_EQ(dynamic_cast<VYQJniComponent*>(sim), nullptr);
  EXPECT_EQ(sim->GetVersionName(), "1.0.0");
  EXPECT_EQ(sim->GetVersionCode(), 0);
  EXPECT_TRUE(side->calls().empty()) << "the simulation calls no native side";

  bool signedIn = false;
  platform->Login([&](std::shared_ptr<VYQModelBase> r) { signedIn = r && Login(r)->State() == CALL_SUCCESS; }, 0);
  EXPECT_FALSE(signedIn) << "answered a moment later, never inside the call";
  EXPECT_TRUE(FramesUntil([&] { return signedIn; }, 30));

  // A rewarded video: shown, then its success a moment later.
  std::vector<int> statuses;
  auto status = [&](std::shared_ptr<VYQModelBase> r) {
    auto ad = std::dynamic_pointer_cast<VYQAdData>(r);
    statuses.push_back(ad ? int(ad->mStatus) : 0);
  };
  platform->ShowAd(4, "reward_1", status);
  EXPECT_TRUE(statuses.empty());
  FramesUntil([&] { return !statuses.empty(); }, 30);
  EXPECT_EQ(statuses, (std::vector<int>{CALL_SUCCESS}));
  EXPECT_EQ(platform->LastAdStatus().mStatus, CALL_AD_SHOW);
  // A full-screen video reports only its show.
  statuses.clear();
  platform->ShowAd(6, "fs", status);
  Frames(10);
  EXPECT_TRUE(statuses.empty());
  EXPECT_EQ(platform->LastAdStatus().mType, 6);
  // Closing a type never shown reports its close.
  platform->CloseAd(2);
  Frames(1);  // delivered on the component's next frame
  EXPECT_EQ(platform->LastAdStatus().mStatus, CALL_CLOSE);
  // A banner asked before the banners are ready waits 0.01 s; closed before that, it is not shown
  // and nothing is reported.
  platform->ShowAd(1, "top", nullptr);
  platform->CloseAd(1);
  Frames(10);
  EXPECT_EQ(platform->LastAdStatus().mType, 2) << "the top banner reported nothing";
  platform->ShowAd(1, "top", nullptr);
  FramesUntil([&] { return platform->LastAdStatus().mType == 1; }, 30);
  EXPECT_EQ(platform->LastAdStatus().mStatus, CALL_AD_SHOW) << "shown once the delay passed";

  // Purchases answer with the configured outcome, success by default.
  std::vector<int> pays;
  auto pay = [&](std::shared_ptr<VYQModelBase> r) {
    auto record = std::dynamic_pointer_cast<VYQPayData>(r);
    pays.push_back(record ? int(record->mStatus) : 0);
  };
  platform->ToPay(3, pay);
  FramesUntil([&] { return pays.size() == 1; }, 30);
  sim->SimulatedPayStatus = CALL_CANCEL;
  platform->ToPay(3, pay);
  FramesUntil([&] { return pays.size() == 2; }, 30);
  EXPECT_EQ(pays, (std::vector<int>{CALL_SUCCESS, CALL_CANCEL}));
}

// ---- the game's own rules ----


struct GamePlatform : TablesFixture {
  SlideProbe* p = nullptr;
  void SetUp() override {
    TablesFixture::SetUp();
    VYQGroup all;
    all.SetType(VYQGroup::DataType::Bool);
    all.SetBool(true);
    config->CustomDic()["ShowAllLog"] = all;
    SetNowMillis(kT0);
    Start();
  }
  void TearDown() override {
    VYQGameEntryBase::SetPlatform(nullptr);
    eng::Clock::SetSource(nullptr);
    TablesFixture::TearDown();
  }
  void Start() {
    p = eng::GameObject::Create("VYQPlatform")->AddComponent<SlideProbe>();
    p->Platform();
    VYQGameEntryBase::SetPlatform(p);  // the log gate asks the platform
  }
  /// A new run: the saved records are read again and a new component answers.
  void Restart() {
    eng::DestroyImmediate(p->gameObject());
    Frames(1);
    VYQDictionaryData::ResetForTests();
    Start();
  }
  VYQPlatformComponent::ResultCallBack AdNotes(Strings& out) {
    return [&out](std::shared_ptr<VYQModelBase> r) {
      auto ad = std::dynamic_pointer_cast<VYQAdData>(r);
      out.push_back(ad ? std::to_string(int(ad->mStatus)) + " " + std::to_string(ad->mType) : "null");
    };
  }
  static std::string Result(int type, int status, const std::string& place) {
    return nlohmann::json{{"mType", type}, {"mStatus", status}, {"mPlaceId", place}}.dump();
  }
};

TEST_F(GamePlatform, ShowAdWaitsForTheLockAndSpacesInterstitialsAMinuteApartAcrossRuns) {
  Strings got;
  p->ShowAd(3, "inter", AdNotes(got));
  EXPECT_EQ(p->sim->Take(), Strings{"ShowAd 3 inter"});
  EXPECT_EQ(VYQDictionaryData::Instance()->GetLong("ShowInterstitial", 0), kT0) << "stored before the ad shows";

  // While the lock is held every ShowAd is refused, banners too; the configured banner passes.
  gametest::LogCapture log;
  p->ShowAd(2, "bottom", AdNotes(got));
  EXPECT_EQ(got, Strings{"2 2"});
  EXPECT_TRUE(log.Contains("Ad is playing!"));
  p->ShowConfigAd(2, "bottom", nullptr, 0, 0, 0, 0);
  EXPECT_EQ(p->sim->Take(), Strings{"ShowConfigAd 2 bottom"});
  p->OnVideoAdReward(Result(3, CALL_SUCCESS, "inter"));
  EXPECT_EQ(got, (Strings{"2 2", "1 3"}));

  // The spacing is counted from the last one let through, and holds across a restart.
  Restart();
  SetNowMillis(kT0 + 59000);
  got.clear();
  p->ShowAd(6, "full", AdNotes(got));
  EXPECT_EQ(got, Strings{"2 6"});
  EXPECT_TRUE(log.Contains("Time is not up"));
  EXPECT_TRUE(p->sim->Take().empty());
  SetNowMillis(kT0 + 61000);
  p->ShowAd(6, "full", AdNotes(got));
  EXPECT_EQ(p->sim->Take(), Strings{"ShowAd 6 full"});
  EXPECT_EQ(VYQDictionaryData::Instance()->GetLong("ShowInterstitial", 0), kT0 + 61000);
  // Other kinds are not spaced.
  p->OnVideoAdReward(Result(6, CALL_CLOSE, "full"));
  p->ShowAd(4, "reward", nullptr);
  EXPECT_EQ(p->sim->Take(), Strings{"ShowAd 4 reward"});
}

TEST_F(GamePlatform, AnyAdResultButShownOrClickedEndsTheAdOfEveryKind) {
  struct Case {
    int type, status;
    bool answered;
  } cases[] = {
      {12, CALL_SUCCESS, true}, {12, CALL_FALIED, true}, {4, CALL_SKIPPED, true}, {6, CALL_CLOSE, true},
      {4, CALL_AD_CLICK, false}, {12, CALL_AD_SHOW, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.status));
    p->mIsShowingAd = false;
    Strings got;
    p->ShowConfigAd(c.type, "place", AdNotes(got), 0, 0, 0, 0);
    ASSERT_TRUE(p->mIsShowingAd);
    p->OnVideoAdReward(Result(c.type, c.status, "place"));
    EXPECT_EQ(p->mIsShowingAd, !c.answered);
    EXPECT_EQ(got.size(), c.answered ? 1u : 0u);
    EXPECT_EQ(p->HasCallBack("AD_place"), !c.answered) << "the continuation waits for the real result";
  }
}

TEST_F(GamePlatform, PurchasesAreInAppAndOnlyThePurchaseIsAnswered) {
  Strings got;
  auto note = [&got](const char* who) {
    return [&got, who](std::shared_ptr<VYQModelBase> r) {
      auto pay = std::dynamic_pointer_cast<VYQPayData>(r);
      got.push_back(std::string(who) + (pay ? " " + std::to_string(pay->mPayId) : " null"));
    };
  };
  // A restore alone gets no answer here.
  p->RestorePurchases(note("restore"));
  p->HandleNativeMessage("PaymentReturnData", R"({"mPayId":3,"mStatus":1})");
  EXPECT_TRUE(got.empty());
  EXPECT_TRUE(p->HasCallBack("RestorePurchases"));

  p->ToPay(3001, note("buy"));
  EXPECT_EQ(p->sim->Take(), (Strings{"RestorePurchases", "ToPay 3001 1"}));
  // A re-checked purchase is not the answer to the waiting one.
  p->HandleNativeMessage("RecheckReturnData", R"({"mPayId":3001,"mStatus":1})");
  EXPECT_TRUE(got.empty());
  p->HandleNativeMessage("PaymentReturnData", R"({"mPayId":3001,"mStatus":2})");
  EXPECT_EQ(got, Strings{"buy 3001"});
  EXPECT_TRUE(p->HasCallBack("RestorePurchases"));
}

TEST_F(GamePlatform, TheStoresListsAndRecheckedPurchasesReachTheServicesThatUseThem) {
  for (const char* t : {"VIPInfo", "UnlockInfo", "ShopInfo", "PackSupriseInfo"}) ASSERT_TRUE(Load(t).ok) << t;
  VYQPayService* pay = VYQPayService::Instance();
  VYQVipService* vip = VYQVipService::Instance();
  VYQPackService* packs = VYQPackService::Instance();
  pay->ResetForTests();
  vip->ResetForTests();
  packs->ResetForTests();
  packs->Init();

  // The product list sets the price labels.
  EXPECT_EQ(pay->GetPriceTextById(3001), "$2.99");
  p->HandleNativeMessage("PaymentDataList", R"({"mType":1,"mValue":[{"mPayId":3001,"mPrice":"2,99 EUR"}]})");
  EXPECT_EQ(pay->GetPriceTextById(3001), "2,99 EUR");

  // A re-checked purchase reaches the VIP and pack services as the store reports it; the purchase
  // still waiting is not its answer.
  bool answered = false;
  p->ToPay(1001, [&](std::shared_ptr<VYQModelBase>) { answered = true; });
  // One the store reports as failed or cancelled grants nothing.
  for (int status : {2, 4})
    for (const char* product : {"sorvane.vip.week", "sorvane.pack.garden"})
      p->HandleNativeMessage("RecheckReturnData",
                             nlohmann::json{{"mProductId", product}, {"mStatus", status}, {"mPurchaseTime", kT0}}.dump());
  EXPECT_EQ(vip->GetActiveVipId(), 0);
  EXPECT_FALSE(packs->IsOwned(1));
  p->HandleNativeMessage("RecheckReturnData",
                         nlohmann::json{{"mPayId", 3001}, {"mProductId", "sorvane.vip.week"}, {"mStatus", 1},
                                        {"mPurchaseTime", kT0}}.dump());
  EXPECT_EQ(vip->GetActiveVipId(), 1);
  EXPECT_FALSE(packs->IsOwned(1));
  p->HandleNativeMessage("RecheckReturnData", R"({"mPayId":1001,"mProductId":"sorvane.pack.starter","mStatus":1})");
  EXPECT_FALSE(packs->IsOwned(1)) << "the starter pack is no picture pack";
  p->HandleNativeMessage("RecheckReturnData", R"({"mPayId":601,"mProductId":"sorvane.pack.garden","mStatus":1})");
  EXPECT_TRUE(packs->IsOwned(1));
  EXPECT_EQ(vip->GetActiveVipId(), 1);
  EXPECT_FALSE(answered);
  // Text that is no record reaches nobody.
  p->HandleNativeMessage("RecheckReturnData", "{broken");
  p->HandleNativeMessage("PaymentDataList", "[]");
  EXPECT_EQ(pay->GetPriceTextById(3001), "2,99 EUR");
  // The services live for the process: the next test starts from a new run's state.
  pay->ResetForTests();
  vip->ResetForTests();
  packs->ResetForTests();
}

// ---- the network state ----

TEST_F(Bridge, TheNetworkStateFollowsTheDeviceAndFailedChecksAreRetriedTenTimes) {
  VYQSlideComponent* platform = framework->AddComponent<VYQSlideComponent>();
  VYQCheckVYQNetService* check = VYQCheckVYQNetService::Instance();
  check->StopCheckNet();
  const std::vector<std::string> urls = check->CheckUrls;
  check->CheckUrls.clear();  // nothing to reach: every check fails at once

  // Without "OpenCheckNet" the phone's own state is taken and nothing is checked.
  EXPECT_EQ(platform->NetWorkState(), VYQEnumNetWorkState::No);
  platform->UpdateNetWork();
  EXPECT_EQ(platform->NetWorkState(), VYQEnumNetWorkState::Wifi);
  EXPECT_TRUE(platform->GetNetWorkIsOpen());
  EXPECT_EQ(platform->AloneNotNetCheckCount(), 0);

  // With it, a failed check marks the app as alone and checks again a minute later, ten times in all.
  VYQGroup open;
  open.SetBool(true);
  config->CustomDic()[VYQConstant::Config::OpenCheckNet] = open;
  platform->UpdateNetWork();
  EXPECT_EQ(platform->NetWorkState(), VYQEnumNetWorkState::AloneAPPNotNet);
  EXPECT_FALSE(platform->GetNetWorkIsOpen());
  EXPECT_EQ(platform->AloneNotNetCheckCount(), 1);
  Frames(59 * 60);
  EXPECT_EQ(platform->AloneNotNetCheckCount(), 1) << "not before the minute is up";
  Frames(2 * 60);
  EXPECT_EQ(platform->AloneNotNetCheckCount(), 2);
  for (int minute = 0; minute < 12; ++minute) Frames(61 * 60);
  EXPECT_EQ(platform->AloneNotNetCheckCount(), VYQSlideComponent::kMaxAloneChecks);
  EXPECT_EQ(platform->NetWorkState(), VYQEnumNetWorkState::AloneAPPNotNet) << "the last failure keeps the state";

  check->CheckUrls = urls;
}

}  // namespace
}  // namespace gametest

namespace playtest {
namespace {

class DeepLinkTest : public PlayFixture {
 protected:
  VYQSlideComponent* platform = nullptr;
  void SetUp() override {
    PlayFixture::SetUp();
    VYQPlayerService::Instance()->Init();
    platform = eng::GameObject::Create("VYQPlatform")->AddComponent<VYQSlideComponent>();
  }
};

TEST_F(DeepLinkTest, OnlyARecordWithALinkPutsThePlayerOnTheLinkChannel) {
  struct Case {
    const char* text;
    bool linkedBefore;
    const char* word;
    bool linkedAfter;
  };
  const Case cases[] = {
      {"", false, "none", false},
      {R"({"mDeeplink":"sorvane://open?c=7","mPassthrough":"p","mIsDeferred":"false"})", false, "link", true},
      {R"({"mDeeplink":"","mPassthrough":"p"})", false, "err", false},
      {R"({"mPassthrough":"p"})", false, "err", false},
      {"not json", false, "err", false},
      {"[1,2]", false, "err", false},
      {R"({"mDeeplink":""})", true, "err", true},
      {"", true, "none", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    VYQPlayerService::Instance()->SetSinChannel(c.linkedBefore ? 1 : 0);
    EXPECT_EQ(platform->DeepLinkData(c.text), c.word);
    EXPECT_EQ(VYQPlayerService::Instance()->IsSinChannel(), c.linkedAfter);
  }
  // The native side reaches it by its entry point; the flag is in the saved record.
  VYQPlayerService::Instance()->SetSinChannel(0);
  EXPECT_TRUE(platform->HandleNativeMessage("DeepLinkData", R"({"mDeeplink":"x"})"));
  EXPECT_TRUE(VYQPlayerService::Instance()->IsSinChannel());
  VYQPlayerService::Instance()->ResetForTests();
  VYQPlayerService::Instance()->Init();
  EXPECT_TRUE(VYQPlayerService::Instance()->IsSinChannel());
}

}  // namespace
}  // namespace playtest
