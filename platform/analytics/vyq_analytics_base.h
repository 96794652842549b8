// VYQAnalyticsBase: the one analytics adapter the game entry makes at start-up. A tracked event is
// an event name and a JSON object of typed values that always carries its routing code
// "TrackType". For now the adapter writes each event to the debug log; the native channel comes
// with the platform component's analytics entries.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

/// Which analytics services the native side routes a tracked event to.
enum class TrackType : int { FB = 1, SS = 2, DT = 3, AF = 4, TD = 5, BP = 6, FB_SS_DT = 7, SS_DT = 8 };

class VYQAnalyticsBase {
 public:
  virtual ~VYQAnalyticsBase() = default;

  /// A new adapter: tutorial steps reported from 1, at most 10.
  static std::shared_ptr<VYQAnalyticsBase> Create();
  /// Sends one tracked event; "TrackType" is added to the parameters.
  static void Track(const std::string& eventId, nlohmann::ordered_json param, TrackType trackType);

  /// "level_start" with {"level_name": eventId}, routed to FB_SS_DT.
  virtual void TrackLevelStart(const std::string& eventId);

  /// Sees every tracked event as it leaves (tests, the developer panel); null for none.
  static inline std::function<void(const std::string& eventId, const std::string& json)> OnTracked;

  int m_NewPlayerStepMaX = 10;
  std::string m_NewPlayerStepStr;
  int m_NewPlayerStepIndex = 1;
};
