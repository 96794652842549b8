/*
 * Turns game happenings into named analytics events and hands them to VYQAnalyticsBase for the DT
 * route. The whole service shares one pending record: an operation fetches it with GetEventData
 * and sets its parameters, then TrackEvent sends it and lets go of it, so the next operation
 * starts on another. Values a caller has set but not yet sent therefore go out with whichever
 * event is tracked next. User properties take a separate path through AddUserProperty, which also
 * remembers the last value per name. Level ids and scene codes come from small helpers shared by
 * several events.
 */
#include "platform/analytics/vyq_analys_service.h"

#include <cmath>

#include "core/entry/vyq_game_entry_base.h"
#include "core/log/vyq_debug.h"
#include "framework/setting/setting_component.h"
#include "home/level/vyq_level_service.h"
#include "platform/analytics/vyq_analytics_base.h"
#include "play/level/vyq_game_service.h"
#include "play/level/vyq_jgame_service.h"
#include "progression/player/vyq_player_service.h"
#include "progression/props/vyq_props_service.h"
#include "ui/forms/ui_extension.h"

namespace {
constexpr int kStarProp = 102;
// Without a UI component every form counts as closed, so callers fall through to their default
// code.
bool FormOpen(int id) {
  fw::UIComponent* ui = VYQGameEntryBase::UI();
  return ui && UIExtension::HasUIForm(ui, id);
}
// A level whose picture row is missing is named as a main level: only a known other type marks a
// picture level.
bool IsOtherPicture(const VYQLevelData& level) {
  const VYQImageInfo* row = level.GetImageInfo();
  return row && row->Type != 1;
}
}  // namespace

VYQAnalysService::VYQAnalysService() : pending_(VYQAnalyticsData::Create()) {}

VYQAnalysService::~VYQAnalysService() {
  if (pending_) pending_->Release();
}

VYQAnalyticsData* VYQAnalysService::GetEventData() {
  if (!pending_) pending_ = VYQAnalyticsData::Create();
  return pending_;
}

void VYQAnalysService::TrackEvent(const std::string& eventName) {
  VYQAnalyticsData* data = GetEventData();
  // Track releases the record it is given, so the service must give up its pointer first;
  // otherwise the next GetEventData would return a record already released.
  pending_ = nullptr;
  // The log text is taken here because the record must not be touched after Track. It is made
  // before Track writes TrackType into the parameters.
  VYQDebug::Log("VYQAnalysService", eventName + " " + data->ParamData.dump());
  VYQAnalyticsBase::Track(eventName, data, TrackType::DT);
}

// The map keeps the value of the latest call, not a running sum, although the property is sent as
// an add. It is stored even when isUpdate is false and the adapter only collects the value.
void VYQAnalysService::AddUserProperty(const std::string& name, int value, bool isUpdate) {
  properties_[name] = value;
  VYQDebug::Log("user property " + name + "=" + std::to_string(value), "FFCC00", {});
  VYQAnalyticsBase::Current()->UserAdd(name, value, isUpdate);
}

std::optional<int64_t> VYQAnalysService::UserProperty(const std::string& name) const {
  auto it = properties_.find(name);
  if (it == properties_.end()) return std::nullopt;
  return it->second;
}

// Releases an unsent record without tracking it, so values left by one test cannot reach the next
// one's event. GetEventData creates another record on demand.
void VYQAnalysService::ResetForTests() {
  if (pending_) pending_->Release();
  pending_ = nullptr;
  properties_.clear();
}

// ---- helpers ----

std::string VYQAnalysService::GetLevelId(const VYQLevelData& level) {
  return (IsOtherPicture(level) ? "P" : "") + std::to_string(level.Level);
}

std::string VYQAnalysService::GetCurrentLevelId() {
  VYQLevelService* levels = VYQLevelService::Instance();
  if (!levels->HasCurrentLevel()) return "-1";
  VYQLevelData record = levels->PlayData().CurLevelData;
  // The copy's number is replaced by CurLevel, so the id takes its number from the play data and
  // only its prefix from the level's picture. With CurLevel 12 and a picture of type 2 the result
  // is "P12". Working on a copy leaves the service's level data as it was.
  record.Level = levels->PlayData().CurLevel;
  return GetLevelId(record);
}

int VYQAnalysService::CoinUseChannelOfProp(int propId) {
  static constexpr int kChannels[] = {1, 0, 4, 0, 0, 0, 7, 8, 9};
  // Keeps the index within the nine entries, 0 to 8. Prop 110 reads index 6 and gives 7; prop 107
  // reads index 3 and gives 0, the same as an id outside the range.
  if (propId < 104 || propId > 112) return 0;
  return kChannels[propId - 104];
}

std::string VYQAnalysService::DownloadScene() {
  // The order matters when both forms are open: 12005 wins over 11019.
  if (FormOpen(12005)) return "1";
  if (FormOpen(11019)) return "3";
  return "2";
}

// ---- level events ----

void VYQAnalysService::TrackLevelStart(const VYQLevelData& level) {
  VYQAnalyticsData* d = GetEventData();
  d->SetValue("level_id", GetLevelId(level));
  d->SetValue("pic_id", level.ImageName);
  const VYQImageInfo* row = level.GetImageInfo();
  // A level whose picture row is missing is reported as "free".
  const bool ad = row && (row->Category == "LVGPAD" || row->Category == "LVSINAD");
  d->SetValue("method", ad ? "ad" : "free");
  d->SetValue("scene", "main");
  TrackEvent("level_start");
}

// Adds the play figures common to "level_end" and "theme_end" to a record the caller has fetched;
// it does not send anything. Clock, revives and combo are read from the running game, so call it
// before they are reset for another level.
void VYQAnalysService::SetLevelPlay(VYQAnalyticsData* d, const VYQLevelData& level) {
  const VYQJGameService* clock = VYQJGameService::Instance();
  // Time left may exceed the level time, and the clamp then reports 0 instead of a negative
  // duration. With a level time of 180 and 42.5 left, 137.5 is rounded down to 137.
  const float spent = std::max(0.0f, clock->LevelTime() - clock->TimeLeft());
  d->SetValue("level_time", int(std::floor(spent)));
  d->SetValue("level_relive_count", VYQGameService::Instance()->ReviveCount());
  d->SetValue("level_star_count", level.StarNum);
  d->SetValue("combo", VYQGameService::Instance()->ComboCount());
}

// Shared by the win, fail and quit reports, which differ only in the result text.
void VYQAnalysService::TrackLevelResult(const VYQLevelData& level, const char* result) {
  VYQAnalyticsData* d = GetEventData();
  d->SetValue("level_id", GetLevelId(level));
  d->SetValue("pic_id", level.ImageName);
  d->SetValue("scene", "main");
  SetLevelPlay(d, level);
  d->SetValue("result", result);
  TrackEvent("level_end");
  // Runs after TrackEvent has given up the first record, so "theme_end" fills its own. Calling it
  // earlier would mix its values into the "level_end" record and send them under the wrong name.
  if (IsOtherPicture(level)) TrackThemeEnd(level);
}

void VYQAnalysService::TrackLevelEnd(const VYQLevelData& level, bool won) { TrackLevelResult(level, won ? "win" : "fail"); }

void VYQAnalysService::TrackLevelQuit(const VYQLevelData& level) { TrackLevelResult(level, "quit"); }

void VYQAnalysService::TrackThemeEnd(const VYQLevelData& level) {
  VYQAnalyticsData* d = GetEventData();
  d->SetValue("pic_id", level.ImageName);
  SetLevelPlay(d, level);
  TrackEvent("theme_end");
}

void VYQAnalysService::TrackThemeStart(const std::string& imageName, const std::string& channel) {
  VYQAnalyticsData* d = GetEventData();
  d->SetValue("pic_id", imageName);
  d->SetValue("channel", channel);
  TrackEvent("theme_start");
}

void VYQAnalysService::TrackRefresh(const VYQLevelData& choice) {
  VYQAnalyticsData* d = GetEventData();
  d->SetValue("level_id", GetLevelId(choice));
  d->SetValue("pic_id", choice.ImageName);
  TrackEvent("refresh");
}

// ---- pictures, drawings, videos ----

void VYQAnalysService::TrackPicGain(const std::string& imageName) {
  GetEventData()->SetValue("pic_id", imageName);
  TrackEvent("pic_gain");
}

void VYQAnalysService::TrackGalleryShow() { TrackEvent("gallery_show"); }

void VYQAnalysService::TrackGalleryFinish(const std::string& imageName, bool forGold) {
  VYQAnalyticsData* d = GetEventData();
  d->SetValue("pic_id", imageName);
  d->SetValue("star_left", VYQPropsService::Instance()->GetPropNum(kStarProp));
  // This is the bare level number, without the "P" that GetLevelId puts before other picture
  // types.
  d->SetValue("level_id", std::to_string(VYQLevelService::Instance()->PlayData().CurLevel));
  TrackEvent(forGold ? "gallery_coin_finish" : "gallery_finish");
}

void VYQAnalysService::TrackDraftPlay(int videoId) {
  GetEventData()->SetValue("draft_id", videoId);
  TrackEvent("draft_play");
}

void VYQAnalysService::TrackDownloadClick(const std::string& imageName, int method, int downloadLevel) {
  VYQAnalyticsData* d = GetEventData();
  d->SetValue("pic_id", imageName);
  d->SetValue("download_level", downloadLevel);
  d->SetValue("scene", DownloadScene());
  d->SetValue("method", method);
  TrackEvent("download_click");
}

void VYQAnalysService::TrackDownloadSuccess(const std::string& imageName, int method) {
  VYQAnalyticsData* d = GetEventData();
  d->SetValue("pic_id", imageName);
  d->SetValue("level_id", VYQPlayerService::Instance()->GetCurrentLevel());
  d->SetValue("scene", DownloadScene());
  d->SetValue("method", method);
  TrackEvent("download_success");
}

void VYQAnalysService::TrackSetHomepage(const std::string& imageName) {
  GetEventData()->SetValue("pic_id", imageName);
  TrackEvent("set_homepage");
}

// ---- gold, props, shop ----

void VYQAnalysService::TrackCoinUse(int amount, int channel) {
  VYQAnalyticsData* d = GetEventData();
  d->SetValue("coin_use_amount", amount);
  d->SetValue("coin_use_channel", channel);
  TrackEvent("coin_use");
}

// A prop id without a channel of its own is still reported, with channel 0.
void VYQAnalysService::TrackCoinUseByScene(int amount, int propId) { TrackCoinUse(amount, CoinUseChannelOfProp(propId)); }

void VYQAnalysService::TrackCoinGet(int amount, int channel, int level) {
  VYQAnalyticsData* d = GetEventData();
  d->SetValue("coin_get_amount", amount);
  d->SetValue("coin_get_channel", channel);
  // A level of 0 or less leaves the key out altogether instead of sending a zero.
  if (level > 0) d->SetValue("coin_get_level", level);
  TrackEvent("coin_get");
}

void VYQAnalysService::TrackPropGet(int propId) {
  VYQAnalyticsData* d = GetEventData();
  d->SetValue("prop_id", propId);
  d->SetValue("level_id", GetCurrentLevelId());
  TrackEvent("prop_get");
}

void VYQAnalysService::TrackPropUse(int propId) {
  VYQAnalyticsData* d = GetEventData();
  d->SetValue("prop_id", propId);
  d->SetValue("level_id", GetCurrentLevelId());
  TrackEvent("prop_use");
}

void VYQAnalysService::TrackGoodClaim(int propId) {
  GetEventData()->SetValue("goods_id", propId);
  TrackEvent("good_claim");
}

void VYQAnalysService::TrackGoodsBuyClick(int goodsId) {
  GetEventData()->SetValue("goods_id", goodsId);
  TrackEvent("goods_buy_click");
}

void VYQAnalysService::TrackGoodsBuySuccess(int goodsId, double amount) {
  VYQAnalyticsData* d = GetEventData();
  d->SetValue("goods_id", goodsId);
  d->SetValue("amount", amount);
  TrackEvent("goods_buy_success");
}

void VYQAnalysService::TrackPayVip(int shopId) {
  VYQAnalyticsData* d = GetEventData();
  // The channel depends on which form is open at the moment of the call, so report the purchase
  // before closing the popup.
  d->SetValue("vip_channel", FormOpen(11025) ? "2" : "1");
  d->SetValue("good_id", std::to_string(shopId));
  TrackEvent("pay_vip");
}

void VYQAnalysService::TrackCoinPassClaim(int pass, int level) {
  VYQAnalyticsData* d = GetEventData();
  // Any pass other than 0 or 1 is reported as "pass2".
  d->SetValue("type", pass == 0 ? "free" : pass == 1 ? "pass1" : "pass2");
  d->SetValue("lv", level);
  TrackEvent("coinpass_claim");
}

void VYQAnalysService::TrackBeginnerPackShowOnce() {
  fw::SettingComponent* setting = VYQGameEntryBase::Setting();
  // Without the setting component nothing is sent and no flag is stored, so a later call can still
  // report the show.
  if (!setting) return;
  // The flag means "still to be sent": a missing key reads as true, and the first report stores
  // false.
  if (!setting->GetBool(VYQAnalysConst::BeginnerPackShowOnceKey, true)) return;
  setting->SetBool(VYQAnalysConst::BeginnerPackShowOnceKey, false);
  TrackEvent("beginner_pac_show");
}

// ---- sign-in, ladders, deep links, guides ----

void VYQAnalysService::TrackSignin(int day, bool doubled) {
  VYQAnalyticsData* d = GetEventData();
  d->SetValue("day", std::to_string(day));
  d->SetValue("method", doubled ? "double" : "normal");
  TrackEvent("signin");
}

void VYQAnalysService::TrackSigninReclaim(int day) {
  GetEventData()->SetValue("day", std::to_string(day));
  TrackEvent("signin_reclaim");
}

// Both numbers are sent as text, so 3 goes out as "3"; TrackCounterVideo does the same under its
// own event name.
void VYQAnalysService::TrackCounter(int stepType, int index) {
  VYQAnalyticsData* d = GetEventData();
  d->SetValue("method", std::to_string(stepType));
  d->SetValue("counter_level", std::to_string(index));
  TrackEvent("bncounter");
}

void VYQAnalysService::TrackCounterVideo(int stepType, int index) {
  VYQAnalyticsData* d = GetEventData();
  d->SetValue("method", std::to_string(stepType));
  d->SetValue("counter_level", std::to_string(index));
  TrackEvent("bncounter_video");
}

void VYQAnalysService::TrackSinCall(const std::string& link) {
  VYQAnalyticsData* d = GetEventData();
  d->SetValue("link", link);
  // Taken from the player service, unlike the prop events, which use GetCurrentLevelId and its
  // prefix.
  d->SetValue("level_id", VYQPlayerService::Instance()->GetCurrentLevel());
  TrackEvent("sin_call");
}

void VYQAnalysService::TrackGuideShow(int guideId) {
  GetEventData()->SetValue("guide_id", guideId);
  TrackEvent("guide_show");
}

void VYQAnalysService::TrackGuideFinish(int guideId) {
  GetEventData()->SetValue("guide_id", guideId);
  TrackEvent("guide_finish");
}

// ---- win and revive ----

void VYQAnalysService::TrackWithCurrentLevel(const char* eventName) {
  GetEventData()->SetValue("level_id", GetCurrentLevelId());
  TrackEvent(eventName);
}

void VYQAnalysService::TrackDoubleClick() { TrackWithCurrentLevel("double_click"); }
void VYQAnalysService::TrackDoubleSuccess() { TrackWithCurrentLevel("double__success"); }

void VYQAnalysService::TrackReviveSuccess() {
  // This call hands the pending record over, which is why the event after it starts without the
  // level id.
  TrackWithCurrentLevel("revive_success");
  TrackEvent("revive_click");
}

// The minutes are part of the event name, not a parameter: 15 sends "lifetime_15min".
void VYQAnalysService::TrackLifeTime(int minutes) { TrackEvent("lifetime_" + std::to_string(minutes) + "min"); }
