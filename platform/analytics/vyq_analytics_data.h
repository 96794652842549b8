// VYQAnalyticsData: the typed parameters of one tracked event, a pooled record. Take one with
// Create, set its values, and hand it to VYQAnalyticsBase::Track or TrackTimer, which release it;
// after that call the record belongs to the pool again.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "framework/pool/reference.h"

class VYQAnalyticsData : public fw::IReference {
 public:
  /// A record from the pool with no parameters.
  static VYQAnalyticsData* Create();

  /// Sets or replaces a parameter, keeping the value's type.
  void SetValue(const std::string& key, int value) { ParamData[key] = value; }
  void SetValue(const std::string& key, double value) { ParamData[key] = value; }
  void SetValue(const std::string& key, bool value) { ParamData[key] = value; }
  void SetValue(const std::string& key, const std::string& value) { ParamData[key] = value; }
  /// A literal is text, never a bool.
  void SetValue(const std::string& key, const char* value) { ParamData[key] = std::string(value ? value : ""); }
  int Count() const { return int(ParamData.size()); }
  /// Back to the pool (Clear runs there).
  void Release();
  void Clear() override;
  /// The parameters as JSON text; also a debug line with the event name.
  std::string ToString() const;

  nlohmann::ordered_json ParamData = nlohmann::ordered_json::object();
  std::string EventId;
};
