// VYQDrawService: the drawings the player reveals by painting, in the order they were opened, saved
// under "VYQDrawData_" as {"List": [...]}. Every record but the last is finished; the last is the
// current drawing. The pictures come from the "DRAW" rows in table order, then the "DRAWSIN" rows;
// a player on the SIN channel gets every further drawing from "DRAWSIN". Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/entry/vyq_instance.h"

class VYQImageInfo;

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
  /// The picture-table row of InfoId; null when the table or the row is missing.
  const VYQImageInfo* GetImageInfo() const;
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
  VYQDrawData* GetCurrentDrawData();

  /// Opens the feature once: a new list with its first drawing (when there is one), saved. A list
  /// that exists already is left alone.
  void StartDrawing();
  /// The drawing that comes after the list's last one (the first one for an empty list); only
  /// built, not appended. None when no picture is left.
  std::optional<VYQDrawData> CreateNextDrawData();
  /// The first row of "DRAW" (for "DRAW") or else of "DRAWSIN" whose picture no record holds.
  const VYQImageInfo* FindUnusedImage(const std::string& category);
  /// Finishes a drawing of the list: 100 %, completed now, recorded as a passed picture; the next
  /// drawing is appended when one is left (its video queued for preloading); saved.
  void CompleteDraw(VYQDrawData* record);
  /// Cells of the drawing list: the records plus every drawing still to come; 0 without a list.
  int GetDrawCount();

  /// The device clock in Unix milliseconds; tests replace it.
  std::function<int64_t()> NowMillis;
  void ResetForTests() {
    drawList_.reset();
    NowMillis = nullptr;
  }

 private:
  VYQDrawService() = default;
  int64_t Now() const;
  std::optional<VYQDrawDataList> drawList_;
};
