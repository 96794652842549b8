// VYQAnalysService: the game's analytics service. Every game event leaves through it as a tracked
// event routed to DT, sent by the game entry's analytics adapter. A caller either calls an event
// operation, which sets the parameters itself, or fills the pending record (GetEventData) and
// names the event with TrackEvent; the next event then starts from an empty record. Set the
// parameters and name the event in one go: the record is shared. The UI widgets reach it through
// IVYQAnalysService. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "core/entry/vyq_instance.h"
#include "platform/analytics/vyq_analytics_data.h"
#include "ui/images/vyq_image_records.h"
#include "ui/widgets/vyq_ui_services.h"

/// The event names of the game and the play-time thresholds.
namespace VYQAnalysConst {
/// Minutes of accumulated play after which "lifetime_{m}min" is sent, in this order.
inline constexpr int LifeTimeMinutes[] = {15, 30, 45, 60};
inline constexpr const char* BeginnerPackShowOnceKey = "EventOnce_beginner_pac_show";
}  // namespace VYQAnalysConst

/// "coin_use_channel": what gold was spent on (2 and 3 are never sent).
enum class VYQGoldUseScene : int { Other = 0, Prop104 = 1, Unused2 = 2, Unused3 = 3, Prop106 = 4, Draw = 5, Download = 6,
                                   Freeze = 7, Hammer = 8, ColourCleaner = 9 };
/// "coin_get_channel": where gold came from (0 is never sent).
enum class VYQGoldGetScene : int { None = 0, Level = 1, ShopFree = 2, ShopBuy = 3 };

class VYQAnalysService : public VYQInstance<VYQAnalysService>, public IVYQAnalysService {
  friend class VYQInstance<VYQAnalysService>;

 public:
  ~VYQAnalysService() override;

  /// The pending record (a new one from the pool when none is pending).
  VYQAnalyticsData* GetEventData();
  /// Logs and sends the pending record under the name (routed to DT), then forgets it.
  void TrackEvent(const std::string& eventName) override;
  void SetEventValue(const std::string& key, const std::string& value) override { GetEventData()->SetValue(key, value); }
  /// Logs and sends a "userAdd" user property (at once when isUpdate).
  void AddUserProperty(const std::string& name, int value, bool isUpdate);
  /// The last value sent of a user property; none before.
  std::optional<int64_t> UserProperty(const std::string& name) const;

  /// "{prefix}{Level}": "P" for a picture whose type is not 1, no prefix for main levels (type 1)
  /// and for a level whose picture row is missing.
  static std::string GetLevelId(const VYQLevelData& level);
  /// The level id text of the level service's current level; "-1" without one.
  static std::string GetCurrentLevelId();
  /// The coin-use channel of a prop id: 104..112 map to 1, 0, 4, 0, 0, 0, 7, 8, 9; others 0.
  static int CoinUseChannelOfProp(int propId);
  /// The scene code of the picture-saving reports: "1" with form 12005 open, else "3" with the
  /// drawing form 11019 open, else "2".
  static std::string DownloadScene();

  // ---- level events ----
  /// "level_start": level_id, pic_id, method ("ad" for the LVGPAD and LVSINAD categories, else
  /// "free"), scene "main".
  void TrackLevelStart(const VYQLevelData& level);
  /// "level_end" with result "win" or "fail", then "theme_end" for a picture not of type 1.
  void TrackLevelEnd(const VYQLevelData& level, bool won);
  /// "level_end" with result "quit" (left from the pause form), then "theme_end" likewise.
  void TrackLevelQuit(const VYQLevelData& level);
  /// "theme_end": pic_id and the level's clock, revives, stars and best combo.
  void TrackThemeEnd(const VYQLevelData& level);
  /// "theme_start": pic_id, channel "career" or "photo".
  void TrackThemeStart(const std::string& imageName, const std::string& channel);
  /// "refresh": level_id and pic_id of the level choice swapped away.
  void TrackRefresh(const VYQLevelData& choice);

  // ---- pictures, drawings, videos ----
  void TrackPicGain(const std::string& imageName);
  void TrackGalleryShow();
  /// "gallery_finish" (painted with stars) or "gallery_coin_finish" (for gold): pic_id,
  /// star_left, level_id (the current level number as text).
  void TrackGalleryFinish(const std::string& imageName, bool forGold);
  void TrackDraftPlay(int videoId);
  /// "download_click": pic_id, download_level, scene, method (0 free, 1 ad, 2 gold).
  void TrackDownloadClick(const std::string& imageName, int method, int downloadLevel) override;
  /// "download_success": pic_id, level_id (the current level number), scene, method.
  void TrackDownloadSuccess(const std::string& imageName, int method) override;
  void TrackSetHomepage(const std::string& imageName);

  // ---- gold, props, shop ----
  void TrackCoinUse(int amount, int channel);
  /// "coin_use" with the channel of the prop id.
  void TrackCoinUseByScene(int amount, int propId);
  /// "coin_get"; coin_get_level only when above 0.
  void TrackCoinGet(int amount, int channel, int level = 0);
  void TrackPropGet(int propId);
  void TrackPropUse(int propId);
  void TrackGoodClaim(int propId);
  void TrackGoodsBuyClick(int goodsId);
  void TrackGoodsBuySuccess(int goodsId, double amount);
  /// "pay_vip": vip_channel "2" with the VIP plans popup 11025 open else "1", good_id as text.
  void TrackPayVip(int shopId);
  /// "coinpass_claim": type "free", "pass1", "pass2" for pass 0, 1, 2; lv the step's level.
  void TrackCoinPassClaim(int pass, int level);
  /// "beginner_pac_show" once per installation.
  void TrackBeginnerPackShowOnce();

  // ---- sign-in, ladders, deep links, guides ----
  void TrackSignin(int day, bool doubled);
  void TrackSigninReclaim(int day);
  /// "bncounter": method (the step's type) and counter_level (its index), both as text.
  void TrackCounter(int stepType, int index);
  void TrackCounterVideo(int stepType, int index);
  /// "sin_call": link "none", "link" or "err"; level_id the player's current level.
  void TrackSinCall(const std::string& link);
  void TrackGuideShow(int guideId);
  void TrackGuideFinish(int guideId);

  // ---- win and revive ----
  /// "double_click" / "double__success" with the current level id.
  void TrackDoubleClick();
  void TrackDoubleSuccess();
  /// "revive_success" with the current level id, then "revive_click" without parameters.
  void TrackReviveSuccess();
  /// "lifetime_{minutes}min".
  void TrackLifeTime(int minutes);

  void ResetForTests();

 private:
  VYQAnalysService();
  /// level_id, pic_id, scene, level_time, level_relive_count, level_star_count, combo, result.
  void TrackLevelResult(const VYQLevelData& level, const char* result);
  void SetLevelPlay(VYQAnalyticsData* d, const VYQLevelData& level);
  void TrackWithCurrentLevel(const char* eventName);

  VYQAnalyticsData* pending_ = nullptr;
  std::map<std::string, int64_t> properties_;
};
