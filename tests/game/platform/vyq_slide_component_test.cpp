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
#include "core/data/vyq_group.h"
#include "core/log/vyq_debug.h"
#include "core/log/vyq_log_helper.h"
#include "engine/scene/game_object.h"
#include "platform/native/native_bridge.h"
#include "platform/vyq_slide_component.h"
#include "platform/vyq_platform_interface.h"
#include "startup/net/vyq_check_net_service.h"
#include "progression/player/vyq_player_service.h"
#include "tests/game/support/bridge_fixture.h"
#include "tests/game/support/play_fixture.h"
#include "ui/widgets/vyq_ui_services.h"

namespace gametest {
namespace {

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
  platform->Login([&](const nlohmann::ordered_json* r) { firstGot.push_back(r ? r->value("openid", "?") : "null"); }, 0);
  platform->Login([&](const nlohmann::ordered_json* r) { secondGot.push_back(r ? "record" : "null"); }, 0);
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
    platform->Login([&](const nlohmann::ordered_json* r) { got = r ? (*r)["mState"].get<int>() : 0; }, 0);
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
  VYQSlideComponent* platform = Component();
  Frames(1);
  ASSERT_EQ(VYQSlideComponent::ChoosePlatformKind(), "simulated");
  VYQPlatformInterface* sim = platform->Platform();
  ASSERT_EQ(dynamic_cast<VYQJniComponent*>(sim), nullptr);
  EXPECT_EQ(sim->GetVersionName(), "1.0.0");
  EXPECT_EQ(sim->GetVersionCode(), 0);
  EXPECT_TRUE(side->calls().empty()) << "the simulation calls no native side";

  bool signedIn = false;
  platform->Login([&](const nlohmann::ordered_json* r) { signedIn = r && r->contains("openid"); }, 0);
  EXPECT_FALSE(signedIn) << "answered a moment later, never inside the call";
  EXPECT_TRUE(FramesUntil([&] { return signedIn; }, 30));

  // A rewarded video: shown, then its success a moment later.
  std::vector<int> statuses;
  platform->ShowAd(4, "reward_1", [&](const nlohmann::ordered_json* r) { statuses.push_back(r ? (*r)["mStatus"].get<int>() : 0); });
  EXPECT_TRUE(statuses.empty());
  FramesUntil([&] { return !statuses.empty(); }, 30);
  EXPECT_EQ(statuses, (std::vector<int>{CALL_SUCCESS}));
  EXPECT_EQ(platform->LastAdStatus().value("mStatus", 0), int(CALL_AD_SHOW));
  // A full-screen video reports only its show.
  statuses.clear();
  platform->ShowAd(6, "fs", [&](const nlohmann::ordered_json*) { statuses.push_back(1); });
  Frames(10);
  EXPECT_TRUE(statuses.empty());
  EXPECT_EQ(platform->LastAdStatus().value("mType", 0), 6);
  // Closing a type never shown reports its close.
  platform->CloseAd(2);
  EXPECT_EQ(platform->LastAdStatus().value("mStatus", 0), int(CALL_CLOSE));
  // A banner asked before the banners are ready waits 0.01 s; closed before that, it is not shown
  // and nothing is reported.
  platform->ShowAd(1, "top", nullptr);
  platform->CloseAd(1);
  Frames(10);
  EXPECT_EQ(platform->LastAdStatus().value("mType", 0), 2) << "the top banner reported nothing";
  platform->ShowAd(1, "top", nullptr);
  FramesUntil([&] { return platform->LastAdStatus().value("mType", 0) == 1; }, 30);
  EXPECT_EQ(platform->LastAdStatus().value("mStatus", 0), int(CALL_AD_SHOW)) << "shown once the delay passed";

  // Purchases answer with the configured outcome, success by default.
  std::vector<int> pays;
  platform->ToPay(3, [&](const nlohmann::ordered_json* r) { pays.push_back(r ? (*r)["mStatus"].get<int>() : 0); });
  FramesUntil([&] { return pays.size() == 1; }, 30);
  sim->SimulatedPayStatus = CALL_CANCEL;
  platform->ToPay(3, [&](const nlohmann::ordered_json* r) { pays.push_back(r ? (*r)["mStatus"].get<int>() : 0); });
  FramesUntil([&] { return pays.size() == 2; }, 30);
  EXPECT_EQ(pays, (std::vector<int>{CALL_SUCCESS, CALL_CANCEL}));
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
