// The "Common" table's tuning values by key, and the one-second timer of the game day.
//
// VYQCommonService reads every row of the loaded "CommonInfo" table into typed values ("int",
// "float", "double", "string"; other types are skipped) so gameplay asks for "Game_Star" or
// "Freeze_Duration" by key. Numbers are read in the invariant culture; a number that does not read
// is logged and stored as 0. Use it only after the preload has loaded the data tables.
//
// VYQCommonTimeManager ticks once a real-time second (game pauses and time scale do not hold it
// back), pushes channel 10001 "Common_RefreshMidnight" when the game day (the UTC+8 date of the
// game clock) changes, then aims at the next midnight, every day of a long run; it also runs a list
// of per-second actions. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "core/entry/vyq_instance.h"
#include "core/text/vyq_object_convert.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"

/// What the common-table service reads of a row of the "Common" table. The row class itself
/// (VYQCommonInfo) belongs to the start-up layer and implements this.
class CommonInfoRow {
 public:
  virtual ~CommonInfoRow() = default;
  /// "int", "float", "double" or "string".
  virtual const std::string& TypeName() const = 0;
  virtual const std::string& Key() const = 0;
  virtual const std::string& Value() const = 0;
};

class VYQCommonService : public VYQInstance<VYQCommonService> {
  friend class VYQInstance<VYQCommonService>;

 public:
  /// Name of the table the values come from (without the row-class prefix).
  static constexpr const char* TableName = "CommonInfo";

  /// Reads every row of the loaded "CommonInfo" table in table order (logged when it is missing).
  void InitData() override;

  /// Parses and stores one value; a later value of the same key replaces the earlier one.
  void AddConfigValue(std::string_view type, const std::string& key, std::string_view text);
  bool HasKey(const std::string& key) const { return values_.count(key) != 0; }
  /// The stored value as a loose value; a missing key is logged and gives nothing (so a converter's
  /// default applies).
  Variant GetValue(const std::string& key) const;
  /// The stored value converted to T (int, float, double, std::string); a missing key is logged and
  /// gives the default.
  template <class T>
  T GetValue(const std::string& key, T defaultValue) const;
  int Count() const { return int(values_.size()); }
  /// Forgets every value (a reload after the table changed; tests).
  void Clear() { values_.clear(); }

  /// A float in any number style, invariant culture; 0 (logged) for text that is no number.
  static float ParseFloat(std::string_view text);

 private:
  VYQCommonService() = default;
  using Value = std::variant<int32_t, float, double, std::string>;
  std::unordered_map<std::string, Value> values_;
};

template <class T>
T VYQCommonService::GetValue(const std::string& key, T defaultValue) const {
  Variant v = GetValue(key);
  if (v.IsAbsent()) return defaultValue;
  if constexpr (std::is_same_v<T, std::string>) return VYQObjectConvert::toString(v, defaultValue);
  else if constexpr (std::is_same_v<T, float>) return VYQObjectConvert::toFloat(v, defaultValue);
  else if constexpr (std::is_same_v<T, double>) return VYQObjectConvert::toDouble(v, defaultValue);
  else return T(VYQObjectConvert::toInt(v, int32_t(defaultValue)));
}

class VYQCommonTimeManager : public eng::Component {
  ENG_COMPONENT(VYQCommonTimeManager)
 public:
  /// One per-second action: it runs while active; clearing the flag removes it at the next tick.
  struct ActionData {
    bool active = false;
    std::function<void()> callback;
  };

  /// The live manager, or null.
  static VYQCommonTimeManager* Instance() { return s_instance.get(); }

  /// Whole seconds left until 23:59:59 of the current game day (never below 0).
  float countdown() const { return countdown_; }
  /// Adds an active action run once a second, after the day check; returned so the caller can
  /// clear its flag.
  std::shared_ptr<ActionData> AddAction(std::function<void()> callback);
  int ActionCount() const { return int(actions_.size()); }

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
  }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  eng::Routine PerSecond();
  void Tick();
  static float SecondsToEndOfDay();

  float countdown_ = 0;
  int64_t day_ = 0;  // the game day being counted down, as whole days since the calendar's start
  std::vector<std::shared_ptr<ActionData>> actions_;
  eng::RoutineHandle routine_;
  static inline eng::Ref<VYQCommonTimeManager> s_instance;
};
