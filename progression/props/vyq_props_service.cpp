/*
 * Keeps the player's prop counts in one map, loads and saves them as a single JSON text, and turns
 * reward lists into count changes or pictures. Init fills the map from the settings store and the
 * prop table; later changes go through AddProp, which writes the whole map back. The reward
 * methods differ in where their list comes from, but each entry ends in GrantEntry, which picks
 * AddProp or GrantImageReward by id. Init must come before the first change, because a change made
 * on an empty map is saved over the stored text.
 */
#include "progression/props/vyq_props_service.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_notification.h"
#include "core/log/vyq_debug.h"
#include "framework/setting/saved_number.h"
#include "framework/setting/setting_component.h"
#include "home/image/vyq_image_service.h"
#include "progression/player/vyq_player_service.h"
#include "progression/props/vyq_reward_form.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_economy_tables.h"
#include "startup/datatable/vyq_picture_tables.h"
#include "ui/forms/ui_extension.h"

// RewardId stays 0 here, and that is how the reward form knows to show the single entry.
VYQRewardData VYQRewardData::Create(const VYQPropRewardData& entry, bool isDouble, std::function<void()> callBack) {
  VYQRewardData d;
  d.RwdData = entry;
  d.IsDouble = isDouble;
  d.CallBack = std::move(callBack);
  return d;
}

// RwdData stays empty; the form looks the list up again by the id, which must be 1 or more to be
// taken as a list.
VYQRewardData VYQRewardData::Create(int rewardId, bool isDouble, std::function<void()> callBack) {
  VYQRewardData d;
  d.RewardId = rewardId;
  d.IsDouble = isDouble;
  d.CallBack = std::move(callBack);
  return d;
}

void VYQPropsService::Init() {
  if (loaded_) return;
  // Set before loading, so Init does not try a second time even when the settings store was
  // absent.
  loaded_ = true;
  LoadData();
}

int VYQPropsService::DefaultCount(int propId) {
  // Ids 101..112; a new player has 100 gold and two of each booster.
  static constexpr int kDefaults[] = {100, 0, 0, 2, 0, 2, 0, 0, 0, 2, 2, 2};
  if (propId < 101 || propId > 112) return 0;
  // Id 101 is index 0 (100), id 110 is index 9 (2). The range check above must match the array's
  // twelve entries.
  return kDefaults[propId - 101];
}

void VYQPropsService::LoadData() {
  fw::SettingComponent* setting = VYQGameEntryBase::Setting();
  if (!setting) {
    VYQDebug::Error("VYQPropsService: no settings store; prop counts start empty");
    // This leaves before the defaults are filled in too, so the map stays empty and GetPropName
    // will call LoadData again.
    return;
  }
  std::string text = setting->GetString(PropDataKey, "");
  if (!text.empty()) {
    // With exceptions turned off, unreadable text gives a discarded value, which is not an object
    // and so takes the damaged branch below.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) {
      VYQDebug::Error("VYQPropsService: '" + std::string(PropDataKey) + "' is damaged; prop counts start from the defaults");
    } else {
      // An entry that is not a whole count of a prop id is left out, so the prop takes its
      // default below; the entries are named in one line.
      fw::SavedRecordCheck check(PropDataKey);
      // Filled on the side and moved into counts_ after the loop, so the old counts are replaced
      // in one step. An id that the prop table lacks is kept as well and written back by SaveData.
      std::map<int, int> counts;
      for (auto& [key, value] : j.items()) {
        size_t used = 0;
        int id = 0;
        try {
          id = std::stoi(key, &used);
        } catch (const std::exception&) {
          used = 0;
        }
        // stoi stops at the first character that is no digit: "101x" gives used 3 against a size
        // of 4 and is left out. The test for 0 catches the empty key, whose size is 0 as well.
        if (used != key.size() || used == 0) {
          fw::SavedRecordCheck::Note("'" + key + "'", fw::SavedValueText(value), "is not under a prop id");
          continue;
        }
        int count = 0;
        const fw::SavedNumber read = fw::ReadWhole(value, "'" + key + "'", count);
        if (read == fw::SavedNumber::Taken) counts[id] = count;
        else if (read != fw::SavedNumber::Refused)
          fw::SavedRecordCheck::Note("'" + key + "'", fw::SavedValueText(value), "is not a whole number");
      }
      counts_ = std::move(counts);
    }
  }
  // Props added to the table since the counts were saved start at their default.
  if (auto* table = VYQLogic::DataTables::Table<VYQLogic::VYQPropInfo>()) {
    for (const auto& row : *table) {
      // A saved count of 0 is still an entry, so a prop that was used up does not get its default
      // back.
      if (counts_.count(row.Id())) continue;
      VYQDebug::Log(">>> load 补充配置表新增数据 " + std::to_string(row.Id()));
      counts_[row.Id()] = DefaultCount(row.Id());
    }
  }
}

void VYQPropsService::SaveData() {
  fw::SettingComponent* setting = VYQGameEntryBase::Setting();
  if (!setting) return;
  // Keeps the map's numeric order in the text (3 before 101); the plain json type would sort the
  // keys as strings.
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  for (auto& [id, count] : counts_) j[std::to_string(id)] = count;
  setting->SetString(PropDataKey, j.dump());
  setting->Save();
}

int VYQPropsService::GetPropNum(int propId) const {
  auto it = counts_.find(propId);
  return it == counts_.end() ? 0 : it->second;
}

bool VYQPropsService::HasEnoughProp(int propId, int amount) const {
  auto it = counts_.find(propId);
  return it != counts_.end() && it->second >= amount;
}

void VYQPropsService::AddProp(int propId, int delta, bool notify) {
  // A prop without an entry gets one here, starting at 0. The reference writes straight into the
  // map.
  int& count = counts_[propId];
  // A count read at the top of its range stays there instead of wrapping.
  int64_t sum = int64_t(count) + delta;
  // A count of 3 with a delta of -5 gives -2, which is logged and stored as 0.
  if (sum < 0) {
    VYQDebug::LogWarning0(">>>> prop num -1 : " + std::to_string(propId));
    sum = 0;
  }
  count = int(std::min<int64_t>(sum, INT_MAX));
  // The count is already final here, so a listener that reads it back gets the new value.
  if (notify) VYQNotification::Push(this, RefreshChannel, RefreshEvent, static_cast<VYQPropEnum>(propId));
  SaveData();
}

bool VYQPropsService::TryUseProp(int propId, int amount) {
  // Checking first means that a spend which is too large is refused whole rather than cut down to
  // 0 by AddProp.
  if (!HasEnoughProp(propId, amount)) return false;
  AddProp(propId, -amount, true);
  return true;
}

const VYQLogic::VYQPropInfo* VYQPropsService::GetPropInfo(int propId) const {
  return VYQLogic::DataTables::Row<VYQLogic::VYQPropInfo>(propId);
}

std::string VYQPropsService::GetPropName(int propId) {
  // An empty map means that no load has filled it yet, so one is tried here. The name itself comes
  // from the table row, not from the counts.
  if (counts_.empty()) LoadData();
  const VYQLogic::VYQPropInfo* row = GetPropInfo(propId);
  return row ? row->Icon() : std::string();
}

// ---- rewards ----

std::optional<std::vector<VYQPropRewardData>> VYQPropsService::ParseRewardJson(const std::string& text) {
  // Turns the parser's exception into an empty optional, so callers can tell damaged text from a
  // list without entries.
  try {
    return VYQLogic::VYQRewardInfo::ParseRewards(text, "reward");
  } catch (const std::exception& e) {
    VYQDebug::Error(std::string("VYQPropsService: a reward list does not read; nothing is granted: ") + e.what());
    return std::nullopt;
  }
}

const std::vector<VYQPropRewardData>& VYQPropsService::GetRewardJson(const VYQLogic::VYQRewardInfo& row) const {
  return row.RewardsFor(VYQPlayerService::Instance()->IsSinChannel());
}

std::optional<std::vector<VYQPropRewardData>> VYQPropsService::GetRewardList(int rewardId) const {
  const auto* row = VYQLogic::DataTables::Row<VYQLogic::VYQRewardInfo>(rewardId);
  if (!row) return std::nullopt;
  return GetRewardJson(*row);
}

int VYQPropsService::GetRewardPropNum(int rewardId, int propId) const {
  auto list = GetRewardList(rewardId);
  if (!list) return 0;
  for (const auto& e : *list)
    if (e.gid == propId) return e.nums;
  return 0;
}

void VYQPropsService::GrantEntry(const VYQPropRewardData& entry, bool isDouble) {
  // Id 9999 is still a prop and 10000 is the first picture reward. A doubled prop entry of 50 adds
  // 100; for pictures the doubling is left to GrantImageReward.
  if (entry.gid < kFirstImageRewardId) AddProp(entry.gid, isDouble ? 2 * entry.nums : entry.nums, true);
  else GrantImageReward(entry.gid, entry.nums, isDouble);
}

void VYQPropsService::GrantReward(const VYQPropRewardData* entry, bool isDouble, bool showForm) {
  if (!entry) return;
  // The grant comes before the form opens, so the gold counter on the form already reads the new
  // count.
  GrantEntry(*entry, isDouble);
  if (showForm) {
    if (fw::UIComponent* ui = VYQGameEntryBase::UI())
      UIExtension::OpenUIForm(ui, kRewardFormId, fw::UserData(VYQRewardData::Create(*entry, isDouble, nullptr)));
  }
}

void VYQPropsService::GrantRewardById(int rewardId, bool isDouble, bool showForm) {
  const auto* row = VYQLogic::DataTables::Row<VYQLogic::VYQRewardInfo>(rewardId);
  if (!row) return;
  // A copy: a grant may reload nothing, but the list must not change under the loop.
  const std::vector<VYQPropRewardData> list = GetRewardJson(*row);
  for (const auto& e : list) GrantEntry(e, isDouble);
  if (showForm) {
    if (fw::UIComponent* ui = VYQGameEntryBase::UI())
      UIExtension::OpenUIForm(ui, kRewardFormId, fw::UserData(VYQRewardData::Create(rewardId, isDouble, nullptr)));
  }
}

bool VYQPropsService::GrantRewardText(const std::string& text, bool isDouble) {
  // The whole text is parsed before the first grant, so damaged text cannot leave half a list
  // granted.
  auto list = ParseRewardJson(text);
  if (!list) return false;
  for (const auto& e : *list) GrantEntry(e, isDouble);
  return true;
}

void VYQPropsService::GrantImageReward(int id, int count, bool isDouble) {
  const auto* row = VYQLogic::DataTables::Row<VYQLogic::VYQImageRewardInfo>(id);
  if (!row) {
    VYQDebug::Error("VYQPropsService: picture reward " + std::to_string(id) + " has no row; nothing is granted");
    return;
  }
  // The number of new pictures to hand out: a count of 3 becomes 6 when doubled.
  const int want = isDouble ? count * 2 : count;
  if (want <= 0) return;
  VYQImageService* images = VYQImageService::Instance();
  int added = 0;
  for (int pictureId : row->ImageIds()) {
    // Pictures already owned, and those that cannot be added, do not use up the wanted number.
    // With a want of 2 and the first picture owned, the second and third are added and the loop
    // ends.
    if (images->HasImageOfType(pictureId, 3)) continue;
    if (!images->AddImageData(pictureId, false, "", true, false, false)) continue;
    if (++added == want) return;
  }
  // Reached when the row runs out of pictures first. Those added so far stay with the player, and
  // nothing is given in place of the rest.
  VYQDebug::LogWarning0("this rewarId " + std::to_string(id) + " is not get full");
}

void VYQPropsService::ResetForTests() {
  // The saved text is not touched, so the next Init reads it again.
  counts_.clear();
  loaded_ = false;
}
