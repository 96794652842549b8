/*
 * Runs a ladder of gold rewards in which a step's state is worked out on demand from the saved
 * tier records, the step rows and the player's current level. Init has to come first, because it
 * fills both the records and the rows that every state query reads. A claim or a paid pass changes
 * the record in memory, saves it, pushes a refresh on the ladder channel and recounts the red dot.
 * Tiers are looked up by their VipType number, not by their position in the list.
 */
#include "progression/goldstep/vyq_gold_step_pay_service.h"

#include <algorithm>
#include <stdexcept>

#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_notification.h"
#include "core/log/vyq_debug.h"
#include "framework/setting/saved_number.h"
#include "framework/setting/one_store_write.h"
#include "framework/setting/setting_component.h"
#include "platform/analytics/vyq_analys_service.h"
#include "platform/pay/vyq_pay_service.h"
#include "platform/vyq_pay_data.h"
#include "progression/player/vyq_player_service.h"
#include "progression/props/vyq_props_service.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_ladder_tables.h"
#include "ui/widgets/vyq_reddot.h"

namespace {
// The prop id under which ClaimStep hands out the reward.
constexpr int kGold = 101;
constexpr int kLadderChannel = 10002;
}  // namespace

void to_json(nlohmann::ordered_json& j, const VYQGoldStepPayData& d) {
  j = nlohmann::ordered_json{{"VipType", d.VipType}, {"IsUnlock", d.IsUnlock}, {"List", d.List}};
}

void from_json(const nlohmann::ordered_json& j, VYQGoldStepPayData& d) {
  // A member of the wrong kind damages the record; a claimed step id out of range is left out and
  // a tier number out of range reads as -1, a tier that does not exist (both noted).
  d = VYQGoldStepPayData{};
  // An absent VipType falls to the default branch and keeps the 0 set by the reset above. The -1
  // is a marker for LoadData, which drops such a tier and keeps the others, while a throw here
  // gives up the whole list.
  switch (fw::TakeWhole(j, "VipType", d.VipType)) {
    case fw::SavedNumber::Refused: d.VipType = -1; break;
    case fw::SavedNumber::WrongKind: throw std::runtime_error("VipType is not a whole number");
    default: break;
  }
  d.IsUnlock = j.value("IsUnlock", false);
  // An absent or null List is accepted and means nothing has been claimed on this tier.
  if (auto it = j.find("List"); it != j.end() && !it->is_null() && !fw::ReadWholeList(*it, "a claimed step", d.List, 1))
    throw std::runtime_error("List is not a list of step ids");
}

// The order matters: the red-dot count walks the rows and tiers that LoadData fills.
void VYQGoldStepPayService::Init() {
  LoadData();
  RefreshReddot();
}

void VYQGoldStepPayService::LoadData() {
  data_ = {};
  fw::SettingComponent* setting = VYQGameEntryBase::Setting();
  const std::string text = setting ? setting->GetString(kDataKey, "") : "";
  if (!text.empty()) {
    // With exceptions switched off, unreadable text gives a value that is not an object, so it
    // ends in the same "no tier list" error as a record without mList.
    auto j = nlohmann::ordered_json::parse(text, nullptr, false);
    auto list = j.is_object() ? j.find("mList") : j.end();
    fw::SavedRecordCheck check(kDataKey);
    try {
      if (list == j.end() || !list->is_array()) throw std::runtime_error("no tier list");
      for (const auto& item : *list) {
        VYQGoldStepPayData tier = item.get<VYQGoldStepPayData>();
        if (tier.VipType >= 0) data_.mList.push_back(std::move(tier));
      }
      // A tier left out above starts again as a new player's.
      if (!data_.mList.empty())
        for (const VYQGoldStepPayData& fresh : DefaultTiers())
          if (!Tier(fresh.VipType)) data_.mList.push_back(fresh);
    } catch (const std::exception& e) {
      check.Dismiss();
      VYQDebug::Error(std::string("VYQGoldStepPayService: '") + kDataKey + "' is damaged (" + e.what() +
                      "); the ladder starts afresh");
      // Tiers read before the error are dropped too, so the empty list leads to the default record
      // below.
      data_.mList.clear();
    }
  }
  if (data_.mList.empty()) CreateDefaultData();
  // steps_ keeps addresses of the table's own rows, not copies, so the pointers are good only
  // while the table keeps those rows. Clearing first lets LoadData run again without doubling the
  // steps.
  steps_.clear();
  if (const auto* table = VYQLogic::DataTables::Table<VYQLogic::VYQGoldStepInfo>())
    for (const VYQLogic::VYQGoldStepInfo& row : *table) steps_.push_back(&row);
}

void VYQGoldStepPayService::SaveData() {
  fw::SettingComponent* setting = VYQGameEntryBase::Setting();
  if (!setting) return;
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const VYQGoldStepPayData& tier : data_.mList) list.push_back(tier);
  setting->SetObjectJson(kDataKey, nlohmann::ordered_json{{"mList", list}});
  setting->Save();
}

// The numbers run 0, 1, 2 without a gap, and RefreshReddot depends on that when it counts tiers up
// to the size of the list.
std::vector<VYQGoldStepPayData> VYQGoldStepPayService::DefaultTiers() { return {{0, true, {}}, {1, false, {}}, {2, false, {}}}; }

void VYQGoldStepPayService::CreateDefaultData() {
  data_.mList = DefaultTiers();
  SaveData();
}

const VYQLogic::VYQGoldStepInfo* VYQGoldStepPayService::GetStepInfo(int stepId) const {
  for (const auto* step : steps_)
    if (step->Id() == stepId) return step;
  return nullptr;
}

VYQGoldStepPayData* VYQGoldStepPayService::Tier(int tier) {
  for (VYQGoldStepPayData& d : data_.mList)
    if (d.VipType == tier) return &d;
  return nullptr;
}

const VYQGoldStepPayData* VYQGoldStepPayService::Tier(int tier) const {
  // The cast only reuses the search above, which changes nothing, and the result goes back to the
  // caller as const.
  return const_cast<VYQGoldStepPayService*>(this)->Tier(tier);
}

bool VYQGoldStepPayService::IsTierBought(int tier) const {
  const VYQGoldStepPayData* d = Tier(tier);
  return d && d->IsUnlock;
}

// The checks run in a fixed order, and the first that fails decides. With a step at level 20 and a
// player at level 15, a closed tier gives Locked (0) and an open one gives LevelTooLow (2). From
// level 20 on, the open tier gives Claimable (1) until the id is in its List, then Claimed (3).
int VYQGoldStepPayService::GetStepState(int stepId, int tier) const {
  const VYQLogic::VYQGoldStepInfo* step = GetStepInfo(stepId);
  if (!step) {
    VYQDebug::LogD("GetCurStepPayInfo data is null");
    return int(GoldStepState::Locked);
  }
  if (!IsTierBought(tier)) return int(GoldStepState::Locked);
  if (VYQPlayerService::Instance()->GetCurrentLevel() < step->Level())
    return int(GoldStepState::LevelTooLow);
  const std::vector<int>& claimed = Tier(tier)->List;
  return std::find(claimed.begin(), claimed.end(), stepId) != claimed.end()
             ? int(GoldStepState::Claimed)
             : int(GoldStepState::Claimable);
}

bool VYQGoldStepPayService::ClaimStep(int stepId, int tier) {
  // Claimable also proves that the step row and the tier record exist, so both are used below
  // without a null check.
  if (GetStepState(stepId, tier) != int(GoldStepState::Claimable)) return false;
  // The gold and the claimed step reach the disk in one write (else a kill between them leaves the
  // step to be claimed again).
  fw::OneStoreWrite oneWrite(VYQGameEntryBase::Setting());
  const VYQLogic::VYQGoldStepInfo* step = GetStepInfo(stepId);
  VYQPropsService::Instance()->AddProp(kGold, step->GoldOf(tier), true);
  // The id must be in the list before SaveData and RefreshReddot run, so that the claim is saved
  // and the step no longer counts for this tier. It also makes a second call for the same step and
  // tier return false.
  Tier(tier)->List.push_back(stepId);
  SaveData();
  VYQAnalysService::Instance()->TrackCoinPassClaim(tier, step->Level());
  VYQNotification::Push(this, kLadderChannel, "RefreshGoldStepItem_");
  RefreshReddot();
  return true;
}

void VYQGoldStepPayService::BuyTier(int shopId, int tier) {
  if (IsTierBought(tier)) return;
  // The callback keeps only the tier number and fetches the service again when the result arrives.
  // Any status other than CALL_SUCCESS leaves the tier closed.
  VYQPayService::Instance()->ToPay(shopId, [tier](const VYQPayData& record) {
    if (record.mStatus == CALL_SUCCESS) VYQGoldStepPayService::Instance()->OnTierBought(tier);
  });
}

void VYQGoldStepPayService::OnTierBought(int tier) {
  VYQGoldStepPayData* record = Tier(tier);
  if (!record) {
    // Only a record not written here lacks a tier: the paid pass still opens it.
    VYQDebug::Error("VYQGoldStepPayService: tier " + std::to_string(tier) + " had no record; one is added");
    data_.mList.push_back({tier, false, {}});
    // The pointer is taken after push_back, since growing the vector may move its elements.
    record = &data_.mList.back();
  }
  // The flag is set before the push, so a listener that asks for step states finds the tier open.
  record->IsUnlock = true;
  VYQNotification::Push(this, kLadderChannel, "RefreshGoldStepItem_");
  SaveData();
  RefreshReddot();
}

void VYQGoldStepPayService::RefreshReddot() {
  int count = 0;
  for (const auto* step : steps_)
    for (int tier = 0; tier < int(data_.mList.size()); ++tier)
      if (GetStepState(step->Id(), tier) == int(GoldStepState::Claimable)) {
        ++count;
        // One claimable tier is enough for a step: if it can be claimed on tiers 0 and 1, it still
        // adds 1 to the count.
        break;
      }
  VYQReddotService::Instance()->SetReddotCount(VYQReddotEnum::GoldStep, count);
}
