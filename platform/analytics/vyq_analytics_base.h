// VYQAnalyticsBase: the one analytics adapter the game entry makes at start-up. Every analytics
// call becomes one call of the platform component, which hands it to the native layer:
//  - plain events (name and string map) through "onEventCount";
//  - tracked events and track timers (name and typed record that always carries the routing code
//    "TrackType") through "onTrack" / "onTrackTimer";
//  - user properties (operation "userSet", "userSetOnce", "userAdd" or "userPublic" and a JSON
//    object) through "onUserProperty".
// Without a platform component (tools, some tests) the calls are logged once and dropped.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/analytics/vyq_analytics_data.h"

/// Which analytics services the native side routes a tracked event to.
enum class TrackType : int { FB = 1, SS = 2, DT = 3, AF = 4, TD = 5, BP = 6, FB_SS_DT = 7, SS_DT = 8 };

class VYQAnalyticsBase {
 public:
  using ParamMap = std::map<std::string, std::string>;

  virtual ~VYQAnalyticsBase();

  /// A new adapter: tutorial steps reported from 1, at most 10.
  static std::shared_ptr<VYQAnalyticsBase> Create();
  /// The game entry's adapter, or a process-wide one made on first use when there is none (the
  /// level play services are also run without a game entry).
  static VYQAnalyticsBase* Current();
  /// Sends one tracked event ("TrackType" is added to the record) and releases the record; a null
  /// record sends the event with no parameter text.
  static void Track(const std::string& eventId, VYQAnalyticsData* param, TrackType trackType);
  /// Sends one track-timer call the same way.
  static void TrackTimer(const std::string& eventId, VYQAnalyticsData* param, TrackType trackType);

  // ---- plain events ----
  virtual void SendEvent(int id);
  virtual void SendEvent(const std::string& eventName, ParamMap* param);
  /// The hook the map-building operations below go through.
  virtual void OnEvent(const std::string& eventName, ParamMap* param);
  virtual void OnEventUserProperty(const std::string& eventName, const std::string& param);
  virtual void SendEvent(int id, const std::string& key, const std::string& value);
  virtual void SendEvent(const std::string& eventName, const std::string& key, const std::string& value);
  /// "Event{id}".
  virtual std::string EventIdToName(int id);
  virtual void LevelStart(const std::string& levelName);
  virtual void LevelEnd(const std::string& levelName);
  /// "level_end": level_name; success_bool "True" only on success; nf_time_long only for time > 0.
  virtual void LevelEnd(const std::string& levelName, int64_t time, bool success);
  virtual void DimensionName(const std::string& evetName, const std::string& name);
  virtual void DimensionTime(const std::string& evetName, const std::string& time);
  /// "step" with every step so far joined by "|"; steps past the tenth are not reported.
  virtual void NewPlayerStep(const std::string& stepName);
  virtual void OnPageStart(const std::string& viewName);
  virtual void OnPageEnd(const std::string& viewName);
  virtual void UserFunnel(const std::string& viewName);
  virtual void OnProcessStartAction(const std::string& p1, const std::string& p2, const std::string& p3, float score);
  virtual void OnProcessCompleteAction(const std::string& p1, const std::string& p2, const std::string& p3, float score);
  virtual void OnProcessFailAction(const std::string& p1, const std::string& p2, const std::string& p3, float score);
  /// Resource type 1 for a gain (amount above 0), 2 for a spend.
  virtual void OnResourceAction(const std::string& cy, float amount, const std::string& itemType, const std::string& itemId);

  // ---- tracked events ----
  virtual void Track(const std::string& eventId, TrackType trackType);
  virtual void Track(const std::string& eventId, const std::string& key, const std::string& value, TrackType trackType);
  virtual void Track(const std::string& eventId, const std::string& key, int value, TrackType trackType);
  virtual void Track(const std::string& eventId, const std::string& key, bool value, TrackType trackType);
  virtual void Track(const std::string& eventId, const std::string& key, double value, TrackType trackType);
  void Track(const std::string& eventId, const std::string& key, const char* value, TrackType trackType) {
    Track(eventId, key, std::string(value), trackType);
  }
  /// "level_start" with {"level_name": eventId}, routed to FB_SS_DT.
  virtual void TrackLevelStart(const std::string& eventId);
  virtual void TrackLevelEnd(const std::string& levelName);
  /// "level_end" with level_name, success and, for time above 0, nf_time; routed to FB_SS_DT.
  virtual void TrackLevelEnd(const std::string& levelName, int64_t time, bool success);
  virtual void TrackTimerStart(const std::string& eventId);
  virtual void TrackTimerPause(const std::string& eventId);
  virtual void TrackTimerResume(const std::string& eventId);
  /// The record (or a new one) with "TrackTimerAction" "trackTimerEnd"; the record is released.
  virtual void TrackTimerEnd(const std::string& eventId, VYQAnalyticsData* param = nullptr);

  // ---- user properties: typed records, one pending per operation ----
  virtual void UserSetData(const std::string& property, const std::string& value, bool isUpdata);
  virtual void UserSetData(const std::string& property, int value, bool isUpdata);
  virtual void UserSetData(const std::string& property, bool value, bool isUpdata);
  void UserSetData(const std::string& property, const char* value, bool isUpdata) {
    UserSetData(property, std::string(value), isUpdata);
  }
  /// Flushes the pending "userSet" record.
  void UserSetData();
  virtual void UserSetOnceData(const std::string& property, const std::string& value, bool isUpdate);
  virtual void UserSetOnceData(const std::string& property, int value, bool isUpdate);
  virtual void UserSetOnceData(const std::string& property, bool value, bool isUpdate);
  void UserSetOnceData(const std::string& property, const char* value, bool isUpdate) {
    UserSetOnceData(property, std::string(value), isUpdate);
  }
  virtual void UserSetOnceData();
  virtual void UserAdd(const std::string& property, int vaule, bool isUpdate);
  void UserAdd();
  virtual void DynamicCommonProperties(const std::string& property, const std::string& vaule, bool isUpdate);
  virtual void DynamicCommonProperties(const std::string& property, bool vaule, bool isUpdate);
  virtual void DynamicCommonProperties(const std::string& property, double vaule, bool isUpdate);
  void DynamicCommonProperties(const std::string& property, const char* vaule, bool isUpdate) {
    DynamicCommonProperties(property, std::string(vaule), isUpdate);
  }
  void DynamicCommonProperties();

  // ---- user properties: text maps, one pending per operation ----
  virtual void UserSet(const std::string& property, const std::string& vaule, bool isUpdate);
  virtual void UserSetOnce(const std::string& property, const std::string& vaule, bool isUpdate);
  /// The int goes out as its decimal text.
  virtual void UserAddDic(const std::string& property, int vaule, bool isUpdate);
  virtual void UserPublic(const std::string& property, const std::string& vaule, bool isUpdate);

  /// Sees every tracked event and track timer as it leaves, with its final text (tests, the
  /// developer panel); null for none.
  static inline std::function<void(const std::string& eventId, const std::string& json)> OnTracked;

  int m_NewPlayerStepMaX = 10;
  std::string m_NewPlayerStepStr;
  int m_NewPlayerStepIndex = 1;

 protected:
  VYQAnalyticsData* _UserSetData();
  VYQAnalyticsData* _UserSetOnceData();
  VYQAnalyticsData* _UserAddData();
  VYQAnalyticsData* _DynamicCommonProperties();

 private:
  /// Sends a pending record as the operation's properties and forgets it.
  void Flush(const char* operation, VYQAnalyticsData*& record);
  /// Sets one text property in a pending map; flushes it when asked.
  void SetText(const char* operation, std::optional<ParamMap>& dic, const std::string& property,
               const std::string& value, bool isUpdate);
  /// A plain event with the entries, in a pooled map.
  void PlainEvent(const std::string& eventName, std::initializer_list<std::pair<const char*, std::string>> entries);
  void ProcessAction(const char* status, const std::string& p1, const std::string& p2, const std::string& p3, float score);

  VYQAnalyticsData* userSetData_ = nullptr;
  VYQAnalyticsData* userSetOnceData_ = nullptr;
  VYQAnalyticsData* userAddData_ = nullptr;
  VYQAnalyticsData* dynamicCommonProperties_ = nullptr;
  std::optional<ParamMap> userSetDic, userSetOnceDic, userAddDic, userPublicDic;
};
