// VYQDrawService: the drawings the player reveals by painting, in the order they were opened, saved
// under "VYQDrawData_" as {"List": [...]}. Every record but the last is finished; the last is the
// current drawing. For now it keeps the saved list; opening and finishing drawings come with the
// drawing forms. Main thread only.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/entry/vyq_instance.h"

/// One drawing; members in this order.
struct VYQDrawData {
  /// "{row id}_{picture name}".
  std::string Id;
  int InfoId = 0;
  std::string ImageName;
  /// Revealed part in percent, 0 to 100.
  int Progress = 0;
  /// Unix milliseconds of completion; 0 while open.
  int64_t PassTime = 0;
};
void to_json(nlohmann::ordered_json& j, const VYQDrawData& d);
void from_json(const nlohmann::ordered_json& j, VYQDrawData& d);

struct VYQDrawDataList {
  std::vector<VYQDrawData> List;
};

class VYQDrawService : public VYQInstance<VYQDrawService> {
  friend class VYQInstance<VYQDrawService>;

 public:
  static constexpr const char* kDataKey = "VYQDrawData_";

  /// Start-up: the saved list.
  void Init() { LoadData(); }
  /// Reads the list when the key holds text; damaged text is logged and left as it is (no list).
  void LoadData();
  /// Writes the list (nothing without one).
  void SaveData();
  /// The drawings so far; absent until the feature starts or a list was saved.
  const std::optional<VYQDrawDataList>& DrawList() const { return drawList_; }
  /// The last record; null without a list or with an empty one.
  const VYQDrawData* GetCurrentDrawData() const;
  void ResetForTests() { drawList_.reset(); }

 private:
  VYQDrawService() = default;
  std::optional<VYQDrawDataList> drawList_;
};
