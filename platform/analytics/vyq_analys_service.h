// VYQAnalysService: the game's analytics service. Every game event leaves through it as a tracked
// event routed to DT, sent by the analytics adapter. A caller either calls an event operation, or
// fills the pending record (GetEventData) and names the event with TrackEvent; the record then
// starts empty again. The UI widgets reach it through IVYQAnalysService.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/entry/vyq_instance.h"
#include "ui/images/vyq_image_records.h"
#include "ui/widgets/vyq_ui_services.h"

/// The pending parameters of one analytics event.
class VYQAnalyticsData {
 public:
  void SetValue(const std::string& key, const std::string& value) { values_[key] = value; }
  void SetValue(const std::string& key, int value) { values_[key] = value; }
  const nlohmann::ordered_json& Values() const { return values_; }

 private:
  nlohmann::ordered_json values_ = nlohmann::ordered_json::object();
};

class VYQAnalysService : public VYQInstance<VYQAnalysService>, public IVYQAnalysService {
  friend class VYQInstance<VYQAnalysService>;

 public:
  /// The pending record (a new one when none is pending).
  VYQAnalyticsData* GetEventData();
  /// Logs and sends the pending record under the name, then forgets it.
  void TrackEvent(const std::string& eventName) override;
  void SetEventValue(const std::string& key, const std::string& value) override { GetEventData()->SetValue(key, value); }

  /// "download_click": pic_id, download_level, scene ("1" with form 12005 open, else "3" with 11019
  /// open, else "2"), method.
  void TrackDownloadClick(const std::string& imageName, int method, int downloadLevel) override;
  /// "download_success": pic_id, level_id (the current level), scene, method.
  void TrackDownloadSuccess(const std::string& imageName, int method) override;
  /// "level_end" with level_id (the level number) and result "quit": the player left a level.
  void TrackLevelQuit(int level);
  /// "level_start" with level_id and pic_id of the level record.
  void TrackLevelStart(int level, int pictureId);
  /// "level_end" with level_id, pic_id, result "win" or "fail", level_relive_count and combo.
  void TrackLevelEnd(bool won, int level, int pictureId, int reviveCount, int combo);
  /// "refresh" with level_id and pic_id (the picture's name) of the level choice swapped away.
  void TrackRefresh(const VYQLevelData& choice);
  /// Level number of the level being played or chosen (the level service's current level).
  int GetCurrentLevelId() const;
  /// "coin_get" with the amount and the channel it came through (1 a won level).
  void TrackCoinGet(int amount, int channel, int level);
  /// Sets a user property of the player's profile (kept as the last value of each name and logged;
  /// `kind` 1 is a profile property).
  void AddUserProperty(const std::string& name, int64_t value, int kind);
  /// The last value set of a user property; none before.
  std::optional<int64_t> UserProperty(const std::string& name) const;
  void ResetForTests() {
    pending_.reset();
    properties_.clear();
  }
  /// The scene code of the picture-saving reports.
  static std::string DownloadScene();

 private:
  VYQAnalysService() = default;
  std::unique_ptr<VYQAnalyticsData> pending_;
  std::map<std::string, int64_t> properties_;
};
