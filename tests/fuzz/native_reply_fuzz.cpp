// The native side's messages as the platform delivers them to the game's platform component:
// purchase answers, re-checked purchases, product lists, ad results and banner states, remote
// configuration, the sign-in answer, leaderboard and saved-game answers, deep links. The first
// byte picks the entry point, the second which requests wait (a purchase, a restore, a reward
// video, a sign-in, a leaderboard page and a player icon), the rest is the text, delivered twice.
// "@TOP@" and "@ICON@" in it stand for the names the two leaderboard requests wait under.
//
// A reply answers only a request that waits, and at most once: no purchase continuation without a
// purchase, never two for one; an ad result only for its own place; a restore is never answered
// by a purchase answer. Nothing is granted by an answer to no request: the prop, VIP and pack
// records stay as they were. A re-checked purchase delivered again grants nothing more. A product
// list never changes a price already listed; remote values of keys a message does not carry stay,
// and the same message twice changes nothing more. Saved games read back as they were read.
#include <cstdlib>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>

#include "core/config/vyq_constant.h"
#include "core/data/vyq_group.h"
#include "engine/runtime/time.h"
#include "framework/setting/setting_component.h"
#include "game_world.h"
#include "platform/games/vyq_gp_leaderboard_service.h"
#include "platform/games/vyq_gp_save_game_service.h"
#include "platform/native/native_bridge.h"
#include "platform/pay/vyq_pay_service.h"
#include "platform/remote/vyq_fbc_data.h"
#include "platform/vyq_pay_list.h"
#include "platform/vyq_platform_interface.h"
#include "platform/vyq_slide_component.h"
#include "progression/pack/vyq_pack_service.h"
#include "progression/player/vyq_player_service.h"
#include "progression/props/vyq_props_service.h"
#include "progression/vip/vyq_vip_service.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_economy_tables.h"

namespace {
const char* const kEntries[] = {"PaymentReturnData", "RecheckReturnData", "PaymentDataList", "OnVideoAdReward",
                                "AdStatusListen",    "FireBaseRemoteConfigData", "LoginData", "DoCustomCallBack",
                                "PlatformCallBack",  "OnGetSnapshot", "OnGetMultipleSnapshots", "DeepLinkData",
                                "DeepLinkAttributionData", "EnterForeground", "SimulateBackgroundAction",
                                "RefreshSubscribeData"};
constexpr size_t kEntryCount = sizeof kEntries / sizeof *kEntries;

enum Pending { kPurchase = 1, kRestore = 2, kAd = 4, kLogin = 8, kTop = 16, kIcon = 32 };
constexpr int kProduct = 1001;      // a pack of the shop table
constexpr const char* kPlace = "P1";  // the reward video's place

std::shared_ptr<RecordingNativeSide> g_side;

// The remote values every input starts from, and the prices of the store's first list.
const std::string kBaseConfig =
    R"({"mType":0,"mValue":[{"mDataType":1,"mSource":2,"mKey":"RemoteAlpha","mValue":"5"},)"
    R"({"mDataType":6,"mSource":2,"mKey":"RemoteBeta","mValue":"text"},{"mDataType":4,"mSource":2,"mKey":"RemoteGamma","mValue":"true"}]})";
const std::string kBaseList = R"({"mType":1,"mValue":[{"mPayId":1001,"mPrice":"4,99 €"},{"mPayId":2001,"mPrice":"0,99 €"}]})";

std::string Granted() {
  fw::SettingComponent* s = VYQGameEntryBase::Setting();
  std::string all;
  for (const char* key : {VYQPropsService::PropDataKey, VYQVipService::kDataKey, VYQPackService::kDataKey})
    all += std::string(key) + "=" + s->GetString(key, "") + "\n";
  return all;
}

/// The name a custom request waits under, from the last call the native side saw.
std::string LastCallBackName() {
  for (auto it = g_side->calls().rbegin(); it != g_side->calls().rend(); ++it)
    for (const NativeBox& arg : it->args)
      if (const auto* text = std::get_if<std::string>(&arg.value)) {
        auto j = nlohmann::json::parse(*text, nullptr, false);
        if (j.is_object() && j.contains("callBackName") && j["callBackName"].is_string())
          return j["callBackName"].get<std::string>();
      }
  return {};
}

void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
  if (with.empty()) return;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

template <class T>
void CheckReadsBack(const std::shared_ptr<T>& record, const char* what) {
  if (!record) return;
  const std::string once = record->Serialization2();
  auto again = VYQModelBase::Create<T>(once);
  fuzz::Check(again != nullptr, what);
  fuzz::CheckSame(once, again->Serialization2(), what);
}

std::string ConfigValues(VYQPlatformComponent* c, const std::vector<std::string>& keys) {
  std::string all;
  for (const std::string& k : keys) all += k + "=" + c->GetConfigStr(k) + "\n";
  return all;
}

void ResetServices() {
  VYQGameEntryBase::Setting()->RemoveAllSettings();
  VYQPropsService::Instance()->ResetForTests();
  VYQVipService::Instance()->ResetForTests();
  VYQPackService::Instance()->ResetForTests();
  VYQPlayerService::Instance()->ResetForTests();
  VYQPayService::Instance()->ResetForTests();
  auto* saved = VYQGPSaveGameService::Instance();
  saved->OnGetSnapshotCallBack = nullptr;
  saved->OnGetMultipleSnapshotsCallBack = nullptr;
  saved->SnapshotData = nullptr;
  saved->SnapshotDataList = nullptr;
}

/// The messages the simulated platform sends in a run: its product list at start, a paid and a
/// refused purchase, a granted and a failed reward video, the sign-in, leaderboard pages, a score,
/// a player icon and saved games, as they reach the platform component.
std::vector<std::pair<std::string, std::string>> RecordSimulatedRun() {
  std::vector<std::pair<std::string, std::string>> heard;
  unsetenv("SORVANE_PLATFORM");
  ResetServices();
  eng::GameObject* holder = eng::GameObject::Create("SimulatedRun");
  auto* c = holder->AddComponent<VYQSlideComponent>();
  VYQGameEntryBase::SetPlatform(c);
  auto* sim = dynamic_cast<VYQPlatformInterface*>(c->Platform());
  auto frames = [] { fuzz::World().engine->RunFrames(30); };
  if (sim) {
    sim->OnAnswer = [&](const std::string& entry, const std::string& text) { heard.push_back({entry, text}); };
    c->InitSdk(1);
    frames();
    for (int status : {int(CALL_SUCCESS), int(CALL_FALIED)}) {
      sim->SimulatedPayStatus = status;
      VYQPayService::Instance()->ToPay(kProduct, [](const VYQPayData&) {});
      frames();
      sim->SimulatedAdStatus = status;
      c->ShowAd(4, kPlace, [](std::shared_ptr<VYQModelBase>) {});
      frames();
    }
    c->Login([](std::shared_ptr<VYQModelBase>) {}, 0);
    auto* boards = VYQGPLeaderboardService::Instance();
    boards->SubmitScoreByCallBack(1, 30, [](std::shared_ptr<VYQScoreSubmissionDataResult>) {});
    frames();
    boards->LoadTopScores(1, "ALL_TIME", "PUBLIC", 10, false, [](std::shared_ptr<VYQLeaderboardScores>) {});
    boards->LoadCurrentPlayerScore(1, "ALL_TIME", "PUBLIC", [](std::shared_ptr<VYQLeaderboardScore>) {});
    boards->GetLeaderboardPlayIcon("p1", [](std::shared_ptr<VYQPlayerIconData>) {});
    auto* saved = VYQGPSaveGameService::Instance();
    saved->WriteSnapshot(R"({"Level":3})", [](std::shared_ptr<VYQSnapshotResult>) {});
    frames();
    saved->LoadSnapshot("default");
    saved->ShowSavedGamesUI();
    frames();
    sim->OnAnswer = nullptr;
  }
  VYQGameEntryBase::SetPlatform(nullptr);
  eng::DestroyImmediate(holder);
  NativeBridge::ResetForTests();
  NativeBridge::SetNativeSide(g_side);
  setenv("SORVANE_PLATFORM", "android", 1);
  return heard;
}
}  // namespace

void FuzzInit() {
  fuzz::LoadGameTables({"ShopInfo", "VIPInfo", "PackSupriseInfo", "PropInfo", "RewardInfo", "ImageInfo",
                        "ImageRewardInfo", "UnlockInfo", "CommonInfo"});
  eng::Clock::SetFixed(1767139200000);
  // The phone's native side: its calls are recorded and answer nothing, so only the input answers.
  setenv("SORVANE_PLATFORM", "android", 1);
  for (auto [key, value] : {std::pair{"CustomJniClassName", "com.sorvane.Bridge"},
                            std::pair{"CustomJniBaseClassName", "com.sorvane.base.BaseBridge"}}) {
    VYQGroup g;
    g.SetStrValue(value);
    VYQGameEntryBase::VYQConfig()->CustomDic()[key] = g;
  }
  g_side = std::make_shared<RecordingNativeSide>();
  NativeBridge::SetNativeSide(g_side);
}

fuzz::Seeds FuzzSeeds() {
  // What the simulated platform sends in a run: its product list, purchase answers, ad results,
  // sign-in, leaderboard and saved-game answers (platform/vyq_platform_interface.cpp and
  // platform/simulated/), and the remote configuration file's message.
  const auto* row = VYQLogic::DataTables::Row<VYQLogic::VYQShopInfo>(kProduct);
  const std::string productId = row ? row->ProductId() : "pack1";
  auto seed = [](size_t entry, int pending, const std::string& text) {
    return std::string(1, char(entry)) + std::string(1, char(pending)) + text;
  };
  nlohmann::ordered_json paid{{"mStatus", 1}, {"mPayId", kProduct}, {"mPayType", 1}, {"mProductId", productId},
                              {"mPurchaseTime", 1767139200000}};
  nlohmann::ordered_json failed{{"mStatus", 2}, {"mPayId", kProduct}, {"mPayType", 1}, {"mProductId", productId},
                                {"mPurchaseTime", 0}};
  const auto* vip = VYQLogic::DataTables::Table<VYQLogic::VYQVIPInfo>();
  std::string vipProduct = vip && vip->Count() ? vip->begin()->ProductId() : "vip";
  nlohmann::ordered_json vipPaid = paid;
  vipPaid["mProductId"] = vipProduct;
  auto ad = [](int status) {
    return nlohmann::ordered_json{{"mType", 4},      {"mStatus", status},   {"adUnitId", ""}, {"adSourceName", ""},
                                  {"adSourceId", ""}, {"ecpm", ""},         {"mPlaceId", kPlace},
                                  {"mErrorCode", ""}, {"mErrorMessage", ""}}
        .dump();
  };
  const std::string login =
      R"({"mState":0,"openid":"soak-device-0001","name":"","iconurl":"","mNickName":"","mUid":"","mType":0})";
  const std::string top =
      R"({"callBackName":"@TOP@","status":1,"leaderboardDisplayName":"Stars","scores":[{"status":1,"playerId":"p1",)"
      R"("displayRank":"1","displayScore":"30","rank":1,"rawScore":30,"scoreTag":"","timestampMillis":1767139200000,)"
      R"("scoreHolderDisplayName":"Player"}]})";
  const std::string icon = R"({"playerIcon":"iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==","status":1,"callBackName":"@ICON@","playerId":"p1"})";
  const std::string snapshot =
      R"({"status":1,"isConflict":false,"playerId":"p1","snapshotData":"{\"Level\":3}","conflictVYQSnapshotData":"",)"
      R"("conflictId":"","saveName":"default","snapshotSaveTime":1767139200000,"conflictSnapshotSaveTime":0})";
  fuzz::Seeds seeds;
  int n = 0;
  for (auto [entry, text] : RecordSimulatedRun()) {
    size_t index = 0;
    while (index < kEntryCount && entry != kEntries[index]) ++index;
    if (index == kEntryCount) continue;
    // A leaderboard answer names the request it answers; the input names it by its stand-in.
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_object() && j.contains("callBackName") && j["callBackName"].is_string()) {
      const std::string name = j["callBackName"];
      using A = VYQConstant::ActionName;
      if (name.rfind(A::LoadTopScores, 0) == 0) j["callBackName"] = "@TOP@";
      else if (name.rfind(A::GetLeaderboardPlayIcon, 0) == 0) j["callBackName"] = "@ICON@";
      text = j.dump();
    }
    seeds.push_back({"run-" + std::to_string(n++) + "-" + entry,
                     seed(index, kPurchase | kAd | kLogin | kTop | kIcon, text)});
  }
  nlohmann::ordered_json paidOther = paid;  // a late answer of an older purchase
  paidOther["mPayId"] = 2001;
  fuzz::Seeds made = {{"paid", seed(0, kPurchase, paid.dump())},
          {"failed", seed(0, kPurchase, failed.dump())},
          {"paid-restore-waits", seed(0, kRestore, paid.dump())},
          {"paid-nothing-waits", seed(0, 0, paid.dump())},
          {"paid-another-product", seed(0, kPurchase, paidOther.dump())},
          {"recheck-vip", seed(1, 0, vipPaid.dump())},
          {"recheck-pack", seed(1, 0, paid.dump())},
          {"list", seed(2, 0, R"({"mType":1,"mValue":[{"mPayId":1001,"mPrice":"$4.99"},{"mPayId":3001,"mPrice":"$2.99"}]})")},
          {"ad-granted", seed(3, kAd, ad(1))},
          {"ad-shown", seed(3, kAd, ad(8))},
          {"banner", seed(4, 0, ad(8))},
          {"remote", seed(5, 0, R"({"mType":0,"mValue":[{"mDataType":1,"mSource":2,"mKey":"RemoteAlpha","mValue":"7"},)"
                                R"({"mDataType":5,"mSource":2,"mKey":"J","mValue":"{\"x\":1}"}]})")},
          {"login", seed(6, kLogin, login)},
          {"top-scores", seed(7, kTop | kIcon, top)},
          {"icon", seed(7, kTop | kIcon, icon)},
          {"snapshot", seed(9, 0, snapshot)},
          {"snapshots", seed(10, 0, R"({"snapshotDatas":[)" + snapshot + "]}")},
          {"deeplink", seed(11, 0, R"({"mDeeplink":"sorvane://level/3"})")},
          {"background", seed(14, 0, "1")}};
  seeds.insert(seeds.end(), made.begin(), made.end());
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const std::string entry = kEntries[data[0] % kEntryCount];
  const int pending = data[1];
  std::string text(fuzz::Text(data + 2, size - 2));

  ResetServices();
  g_side->Clear();
  eng::GameObject* holder = eng::GameObject::Create("NativeReplyFuzz");
  auto* c = holder->AddComponent<VYQSlideComponent>();
  VYQGameEntryBase::SetPlatform(c);
  c->FireBaseRemoteConfigData(kBaseConfig);
  c->HandleNativeMessage("PaymentDataList", kBaseList);
  const std::string pricesBefore = VYQPayService::Instance()->GetPriceTextById(1001) + "|" +
                                   VYQPayService::Instance()->GetPriceTextById(2001);

  int paidAnswers = 0, restoreAnswers = 0, adAnswers = 0, loginAnswers = 0, topAnswers = 0, iconAnswers = 0;
  if (pending & kPurchase)
    VYQPayService::Instance()->ToPay(kProduct, [&](const VYQPayData&) { ++paidAnswers; });
  if (pending & kRestore) c->RestorePurchases([&](std::shared_ptr<VYQModelBase>) { ++restoreAnswers; });
  if (pending & kAd)
    c->ShowAd(4, kPlace, [&](std::shared_ptr<VYQModelBase> record) {
      ++adAnswers;
      auto* ad = dynamic_cast<VYQAdData*>(record.get());
      fuzz::Check(ad && ad->mPlaceId == kPlace, "an ad result answers its own place");
      fuzz::Check(ad->mStatus != CALL_AD_SHOW && ad->mStatus != CALL_AD_CLICK, "a shown or clicked ad is no result");
    });
  if (pending & kLogin) c->Login([&](std::shared_ptr<VYQModelBase>) { ++loginAnswers; }, 0);
  auto* boards = VYQGPLeaderboardService::Instance();
  if (pending & kTop) {
    boards->LoadTopScores(1, "ALL_TIME", "PUBLIC", 10, false, [&](std::shared_ptr<VYQLeaderboardScores> page) {
      ++topAnswers;
      CheckReadsBack(page, "a leaderboard page reads back");
    });
    ReplaceAll(text, "@TOP@", LastCallBackName());
  }
  if (pending & kIcon) {
    boards->GetLeaderboardPlayIcon("p1", [&](std::shared_ptr<VYQPlayerIconData> icon) {
      ++iconAnswers;
      if (!icon || icon->playerIcon.empty()) return;
      auto picture = VYQGPLeaderboardService::Base64StringToTexture(64, 64, icon->playerIcon);
      fuzz::Check(!picture || (picture->width() > 0 && picture->height() > 0), "an icon is a picture or none");
    });
    ReplaceAll(text, "@ICON@", LastCallBackName());
  }
  auto* saved = VYQGPSaveGameService::Instance();
  saved->OnGetSnapshotCallBack = [](std::shared_ptr<VYQSnapshotData> s) { CheckReadsBack(s, "a saved game reads back"); };
  saved->OnGetMultipleSnapshotsCallBack = [](std::shared_ptr<VYQSnapshotDataList> s) {
    CheckReadsBack(s, "a list of saved games reads back");
  };

  const std::string grantedBefore = Granted();
  const std::vector<std::string> baseKeys = {"RemoteAlpha", "RemoteBeta", "RemoteGamma"};
  const std::string configBefore = ConfigValues(c, baseKeys);
  std::map<std::string, std::string> valuesBefore;
  for (const std::string& k : baseKeys) valuesBefore[k] = c->GetConfigStr(k);

  c->HandleNativeMessage(entry, text);
  const std::string grantedOnce = Granted();
  const std::string configOnce = ConfigValues(c, baseKeys);
  c->HandleNativeMessage(entry, text);

  fuzz::Check(paidAnswers <= ((pending & kPurchase) ? 1 : 0), "a purchase is answered only when one waits, once");
  fuzz::Check(restoreAnswers == 0, "a purchase answer never answers a restore");
  if (entry == "PaymentReturnData")
    if (auto record = VYQModelBase::Create<VYQPayData>(text); record && record->mPayId != 0 && record->mPayId != kProduct)
      fuzz::Check(paidAnswers == 0, "an answer for another product does not answer the waiting purchase");
  fuzz::Check(adAnswers <= ((pending & kAd) ? 1 : 0), "an ad is answered only when one waits, once");
  fuzz::Check(loginAnswers <= ((pending & kLogin) ? 1 : 0), "a sign-in is answered only when one waits, once");
  fuzz::Check(topAnswers <= ((pending & kTop) ? 1 : 0), "a leaderboard page is answered only when asked, once");
  fuzz::Check(iconAnswers <= ((pending & kIcon) ? 1 : 0), "an icon is answered only when asked, once");
  if (entry == "RecheckReturnData") {
    fuzz::CheckSame(grantedOnce, Granted(), "a purchase re-checked again grants nothing more");
    auto record = VYQModelBase::Create<VYQPayData>(text);
    if (!record || record->mStatus != CALL_SUCCESS)
      fuzz::CheckSame(grantedBefore, Granted(), "a re-check of an unpaid purchase grants nothing");
  } else {
    fuzz::CheckSame(grantedBefore, Granted(), "an answer grants nothing by itself");
  }
  fuzz::CheckSame(pricesBefore,
                  VYQPayService::Instance()->GetPriceTextById(1001) + "|" + VYQPayService::Instance()->GetPriceTextById(2001),
                  "a listed price stays");
  if (entry == "FireBaseRemoteConfigData") {
    fuzz::CheckSame(configOnce, ConfigValues(c, baseKeys), "the same remote message twice changes nothing more");
    for (const std::string& k : baseKeys)
      if (text.find(k) == std::string::npos)
        fuzz::Check(c->GetConfigStr(k) == valuesBefore[k], "a remote value the message does not carry stays");
    if (!VYQRemoteConfigMessage::Parse(text))
      fuzz::CheckSame(configBefore, configOnce, "a remote message that does not read changes nothing");
    for (const std::string& k : baseKeys) {
      (void)c->GetConfigInt(k), (void)c->GetConfigLong(k), (void)c->GetConfigDouble(k), (void)c->GetConfigBool(k);
      (void)c->GetConfigOldLong(k);
    }
  } else {
    fuzz::CheckSame(configBefore, ConfigValues(c, baseKeys), "only a remote message changes remote values");
  }

  c->mIsShowingAd = false;
  VYQGameEntryBase::SetPlatform(nullptr);
  eng::DestroyImmediate(holder);
  // The services' notifications wait for the next frame: delivered here, they never pile up.
  fuzz::World().engine->RunFrames(1);
  return 0;
}
