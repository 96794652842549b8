// The platform component over our native-call layer: the Android bridge's method table checked on
// a recording native side (class, method, boxed arguments), answers injected as named messages and
// delivered on the main thread, the result and custom-call registries, sign-in, the crash report,
// and the simulated platform that answers on a desktop run.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/config/vyq_constant.h"
#include "core/data/vyq_group.h"
#include "core/log/vyq_debug.h"
#include "core/log/vyq_log_helper.h"
#include "ui/widgets/vyq_ui_services.h"
#include <thread>
#include "platform/native/vyq_native_bridge.h"
#include "platform/vyq_platform_component.h"
#include "platform/vyq_platform_interface.h"
#include "tests/game/support/tables_fixture.h"

namespace {

constexpr const char* kProject = "com.sorvane.Bridge";
constexpr const char* kBase = "com.sorvane.base.BaseBridge";

struct Bridge : gametest::TablesFixture {
  std::shared_ptr<VYQRecordingNativeSide> side;
  void SetUp() override {
    TablesFixture::SetUp();
    VYQNativeBridge::ResetForTests();
    side = std::make_shared<VYQRecordingNativeSide>();
    VYQNativeBridge::SetNativeSide(side);
  }
  void TearDown() override {
    VYQNativeBridge::ResetForTests();
    unsetenv("SORVANE_PLATFORM");
    TablesFixture::TearDown();
  }
  /// A platform component on the framework object, with the bridge class names configured.
  VYQPlatformComponent* Component() {
    for (auto [key, value] : {std::pair{"CustomJniClassName", kProject}, std::pair{"CustomJniBaseClassName", kBase}}) {
      VYQGroup g;
      g.SetStrValue(value);
      config->CustomDic()[key] = g;
    }
    return framework->AddComponent<VYQPlatformComponent>();
  }
};

using B = VYQNativeBox;

TEST_F(Bridge, AndroidMethodTableOnTheRecordingSide) {
  VYQJniComponent jni(kProject, kBase);
  EXPECT_EQ(side->created(), (std::vector<std::string>{kProject, kBase})) << "one instance of each, project first";
  AdParam ad;
  ad.mType = 2;
  ad.mCpPlaceId = "bottom";
  VYQPayParam pay;
  pay.mPayId = 7;
  pay.mPayType = 1;
  struct Case {
    std::function<void()> call;
    const char* cls;
    const char* method;
    std::vector<VYQNativeBox> args;
  } cases[] = {
      {[&] { jni.IsDebug(); }, kBase, "IsDebug", {}},
      {[&] { jni.InitSdk(0); }, kProject, "initSdk", {B::Int(0)}},
      {[&] { jni.HideLogo(); }, kProject, "hideLogo", {}},
      {[&] { jni.Vibrate(100); }, kProject, "vibrate", {B::Int(300)}},
      {[&] { jni.IsIphoneX(); }, kBase, "isIphoneX", {}},
      {[&] { jni.GetChannel(); }, kBase, "getChannel", {}},
      {[&] { jni.Login(2); }, kProject, "onLogin", {B::Int(2)}},
      {[&] { jni.IsVisitor(); }, kProject, "isVisitor", {}},
      {[&] { jni.CheckAd(4, "p1"); }, kBase, "checkAd", {B::Int(4), B::String("p1")}},
      {[&] { jni.ShowAd(4, "p1", 3, 5); }, kBase, "showAd", {B::Int(4), B::String("p1"), B::Int(3), B::Int(5)}},
      {[&] { jni.CloseAd(2); }, kBase, "closeAd", {B::Int(2)}},
      {[&] { jni.CheckConfigAd(ad); }, kBase, "CheckConfigAd", {B::String(ad.Serialization())}},
      {[&] { jni.LoadConfigAd(ad); }, kBase, "OnLoadConfigAd", {B::String(ad.Serialization())}},
      {[&] { jni.ShowConfigAd(ad); }, kBase, "ShowConfigAd", {B::String(ad.Serialization())}},
      {[&] { jni.CloseConfigAd(ad); }, kBase, "CloseConfigAd", {B::String(ad.Serialization())}},
      {[&] { jni.ToPay(7, 1); }, kBase, "toPay", {B::Int(7), B::Int(1)}},
      {[&] { jni.ToPay(pay); }, kBase, "toPay", {B::String(pay.Serialization2())}},
      {[&] { jni.ToShare("t", "c", "u"); }, kProject, "toShare", {B::String("t"), B::String("c"), B::String("u")}},
      {[&] { jni.OnEventCount("e", "{}"); }, kBase, "onEventCount", {B::String("e"), B::String("{}")}},
      {[&] { jni.OnTrack("e", "{}"); }, kBase, "onTrack", {B::String("e"), B::String("{}")}},
      {[&] { jni.OnTrackTimer("e", "{}"); }, kBase, "onTrackTimer", {B::String("e"), B::String("{}")}},
      {[&] { jni.OnEventUserProperty("e", "p"); }, kBase, "onEventUserProperty", {B::String("e"), B::String("p")}},
      {[&] { jni.OnUserProperty("e", "p"); }, kBase, "onUserProperty", {B::String("e"), B::String("p")}},
      {[&] { jni.Rate(5); }, kProject, "rate", {B::Int(5)}},
      {[&] { jni.CopyToClipboard("hi"); }, kBase, "customMethod",
       {B::String(VYQConstant::ActionName::CopyTextToClipboard), B::String("hi")}},
      {[&] { jni.DownloadApp("u"); }, kProject, "downloadApp", {B::String("u")}},
      {[&] { jni.OnCheckHotfix(); }, kProject, "OnCheckHotfix", {}},
      {[&] { jni.GetVersionName(); }, kBase, "getVersion", {}},
      {[&] { jni.PackageName(); }, kBase, "packageName", {}},
      {[&] { jni.ExitGame(); }, kBase, "customMethod", {B::String(VYQConstant::ActionName::ExitGame), B::String("")}},
      {[&] { jni.OnLoginOut(); }, kProject, "OnLoginOut", {}},
      {[&] { jni.UniqueIdentifier(); }, kBase, "uniqueIdentifier", {}},
      {[&] { jni.DataTowerId(); }, kBase, "dataTowerId", {}},
      {[&] { jni.CustomMethod("a", "p"); }, kBase, "customMethod", {B::String("a"), B::String("p")}},
      {[&] { jni.CustomProjectMethod("doIt", "p"); }, kProject, "doIt", {B::String("p")}},
      {[&] { jni.CustomMethodByString("a", "p"); }, kBase, "customMethodByString", {B::String("a"), B::String("p")}},
      {[&] { jni.CustomProjectMethodByString("ask", "p"); }, kProject, "ask", {B::String("p")}},
      {[&] { jni.GetAlbumPath(); }, kProject, "getAlbumPath", {}},
      {[&] { jni.CheckSubscribse("s"); }, kProject, "subscribeState", {B::String("s")}},
      {[&] { jni.BuylyCatchException("x"); }, kProject, "buylyCatchException", {B::String("x")}},
      {[&] { jni.ChangeOrientation(1); }, kProject, "ChangeOrientation", {B::Int(1)}},
      {[&] { jni.StatOpenAppTime("k", "wifi"); }, kProject, "StatOpenAppTime", {B::String("k"), B::String("wifi")}},
      {[&] { jni.OnProcessAction("s", "1", "2", "3", 1.5f); }, kBase, "OnProcessAction",
       {B::String("s"), B::String("1"), B::String("2"), B::String("3"), B::Float(1.5f)}},
      {[&] { jni.OnResourceAction(1, "gold", 2.5f, "t", "i"); }, kBase, "OnResourceAction",
       {B::Int(1), B::String("gold"), B::Float(2.5f), B::String("t"), B::String("i")}},
  };
  for (const Case& c : cases) {
    side->Clear();
    c.call();
    ASSERT_EQ(side->calls().size(), 1u) << c.method;
    EXPECT_EQ(side->calls()[0].className, c.cls) << c.method;
    EXPECT_EQ(side->calls()[0].method, c.method);
    EXPECT_EQ(side->calls()[0].args.size(), c.args.size()) << c.method;
    for (size_t i = 0; i < c.args.size() && i < side->calls()[0].args.size(); ++i)
      EXPECT_EQ(side->calls()[0].args[i], c.args[i]) << c.method << " argument " << i << ": "
                                                     << side->calls()[0].args[i].ToString();
  }
  // Kept bodies of the simulated platform: no native call.
  side->Clear();
  jni.RestorePurchases();
  jni.OpenPrivateService("x");
  jni.CheckVersion();
  EXPECT_TRUE(side->calls().empty());
}

TEST_F(Bridge, AnswersAndCachesOfTheAndroidSide) {
  VYQJniComponent jni(kProject, kBase);
  side->Answer("checkAd", {true});
  side->Answer("getChannel", {std::string("store")});
  EXPECT_TRUE(jni.CheckAd(4, "p"));
  EXPECT_EQ(jni.GetChannel(), "store");
  // The version code is asked again while the answer is 0, then kept.
  side->Clear();
  EXPECT_EQ(jni.GetVersionCode(), 0);
  EXPECT_EQ(jni.GetVersionCode(), 0);
  side->Answer("getVersionCode", {int32_t(42)});
  EXPECT_EQ(jni.GetVersionCode(), 42);
  EXPECT_EQ(jni.GetVersionCode(), 42);
  EXPECT_EQ(side->calls().size(), 3u);
  side->Answer("uniqueIdentifier", {std::string("dev-1")});
  jni.UniqueIdentifier();
  side->Clear();
  EXPECT_EQ(jni.UniqueIdentifier(), "dev-1");
  EXPECT_TRUE(side->calls().empty()) << "kept once read";

  // Map values as boxed objects: bool as Integer 1/0, big integers as Long, lists dropped (logged).
  gametest::LogCapture log;
  auto map = VYQJniComponent::ToJavaHashMap(
      nlohmann::json{{"on", true}, {"off", false}, {"n", 5}, {"big", 5000000000LL}, {"f", 0.5}, {"s", "x"}, {"l", {1, 2}}});
  std::map<std::string, VYQNativeBox> got(map.begin(), map.end());
  EXPECT_EQ(got.size(), 6u);
  EXPECT_EQ(got.at("on"), B::Int(1));
  EXPECT_EQ(got.at("off"), B::Int(0));
  EXPECT_EQ(got.at("big"), B::Long(5000000000LL));
  EXPECT_EQ(got.at("f"), B::Double(0.5));
  EXPECT_TRUE(log.Contains("join is not supported"));
  EXPECT_TRUE(VYQJniComponent::ToJavaHashMap(nlohmann::json()).empty());

  // A crash report whose trace has no frames still reaches the base class's "logException".
  side->Clear();
  jni.RecordCustomException("Boom", "bad", "no frames here");
  ASSERT_EQ(side->calls().size(), 1u);
  EXPECT_EQ(side->calls()[0].className, "com/sorvane/base/BaseBridge");
  EXPECT_EQ(side->calls()[0].method, "logException");
  const auto& e = std::get<VYQNativeException>(side->calls()[0].args.at(0).value);
  EXPECT_EQ(e.message, "Boom:bad");
  EXPECT_TRUE(e.frames.empty());
  // A missing native class leaves calls on it answering nothing.
  side->missingClasses = {"com.none.X"};
  VYQJniComponent broken("com.none.X", kBase);
  side->Clear();
  broken.InitSdk(0);
  EXPECT_TRUE(side->calls().empty());
}

TEST_F(Bridge, RegistriesSignInAndNamedAnswersOnTheMainThread) {
  setenv("SORVANE_PLATFORM", "android", 1);
  VYQPlatformComponent* platform = Component();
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
  std::thread([] { VYQNativeBridge::SendMessage(VYQPlatformComponent::kObjectName, "LoginData", R"({"openid":"g-1"})"); }).join();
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
  VYQNativeBridge::SendMessage(VYQPlatformComponent::kObjectName, "DoCustomCallBack", answer);
  VYQNativeBridge::SendMessage(VYQPlatformComponent::kObjectName, "PlatformCallBack", answer);
  VYQNativeBridge::SendMessage(VYQPlatformComponent::kObjectName, "DoCustomCallBack", "not json");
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
  VYQPlatformComponent::ParamMap p{{"x", "1"}};
  platform->SendEvent("e", &p, true);
  platform->SendEvent("e", nullptr, true);
  ASSERT_EQ(side->calls().size(), 2u);
  EXPECT_EQ(nlohmann::json::parse(std::get<std::string>(side->calls()[0].args[1].value))["ShuShu"], "true");
  EXPECT_EQ(side->calls()[1].args[1], B::String(""));
}

TEST_F(Bridge, ACrashReportIsSentOnceAndNeverReportsItself) {
  setenv("SORVANE_PLATFORM", "android", 1);
  VYQPlatformComponent* platform = Component();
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
  VYQPlatformComponent* platform = Component();
  Frames(1);
  ASSERT_EQ(VYQPlatformComponent::ChoosePlatformKind(), "simulated");
  VYQPlatformInterface* sim = platform->Platform();
  ASSERT_EQ(dynamic_cast<VYQJniComponent*>(sim), nullptr);
  EXPECT_EQ(sim->GetVersionName(), "1.0.0");
  EXPECT_EQ(sim->GetVersionCode(), 0);
  EXPECT_TRUE(side->calls().empty()) << "the simulation calls no native side";

  bool signedIn = false;
  platform->Login([&](const nlohmann::ordered_json* r) { signedIn = r && r->contains("openid"); }, 0);
  EXPECT_TRUE(signedIn);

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

}  // namespace
