#include "progression/shop/vyq_shop_service.h"

#include <algorithm>
#include <climits>

#include <nlohmann/json.hpp>

#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_notification.h"
#include "core/log/vyq_debug.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/localization/localization_component.h"
#include "framework/setting/saved_number.h"
#include "framework/setting/setting_component.h"
#include "framework/utility/text.h"
#include "home/level/vyq_level_service.h"
#include "platform/pay/vyq_pay_service.h"
#include "platform/vyq_pay_data.h"
#include "progression/props/vyq_props_service.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_economy_tables.h"
#include "ui/images/ui_utils.h"

using VYQLogic::VYQShopInfo;

namespace {
/// Reads one saved map of row id -> count; a damaged text or entry is named and left out.
std::map<int, int> ParseCounts(const std::string& key, const std::string& text) {
  std::map<int, int> out;
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) {
    VYQDebug::LogWarning0("VYQShopService: damaged buy counts under " + key + ", starting from none: " +
                          text.substr(0, 80));
    return out;
  }
  fw::SavedRecordCheck check(key);
  for (const auto& [k, v] : j.items()) {
    int id = 0, n = 0;
    if (!fw::text::TryParseInt(k, id) || id < 0) {
      fw::SavedRecordCheck::Note("'" + k + "'", fw::SavedValueText(v), "is not under a shop row id");
      continue;
    }
    const fw::SavedNumber read = fw::ReadWhole(v, "'" + k + "'", n);
    if (read == fw::SavedNumber::Taken) out[id] = n;
    else if (read == fw::SavedNumber::WrongKind)
      fw::SavedRecordCheck::Note("'" + k + "'", fw::SavedValueText(v), "is not a whole number");
  }
  return out;
}

std::string CountsText(const std::map<int, int>& counts) {
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [id, n] : counts) j[std::to_string(id)] = n;
  return j.dump();
}
}  // namespace

void VYQShopService::LoadData() {
  if (loaded_) return;
  loaded_ = true;
  fw::SettingComponent* settings = VYQGameEntryBase::Setting();
  if (!settings) return;
  const std::string daily = settings->GetString(DailyKey);
  const std::string total = settings->GetString(TotalKey);
  if (!daily.empty()) daily_ = ParseCounts(DailyKey, daily);
  if (!total.empty()) total_ = ParseCounts(TotalKey, total);
  MoveOldCounts();
}

// A save from before the split holds every count under one key: each goes to its row's map
// (a row no longer limited drops out), the two keys are written and the old one is removed.
void VYQShopService::MoveOldCounts() {
  fw::SettingComponent* settings = VYQGameEntryBase::Setting();
  if (!settings || !settings->HasSetting(OldBuyCountKey)) return;
  const std::string text = settings->GetString(OldBuyCountKey);
  for (const auto& [id, n] : text.empty() ? std::map<int, int>() : ParseCounts(OldBuyCountKey, text))
    if (std::map<int, int>* map = MapOf(VYQLogic::DataTables::Row<VYQShopInfo>(id)))
      if (!map->count(id)) (*map)[id] = n;
  settings->RemoveSetting(OldBuyCountKey);
  SaveData();
}

void VYQShopService::SaveData() {
  fw::SettingComponent* settings = VYQGameEntryBase::Setting();
  if (!settings) return;
  settings->SetString(DailyKey, CountsText(daily_));
  settings->SetString(TotalKey, CountsText(total_));
  settings->Save();
}

std::map<int, int>* VYQShopService::MapOf(const VYQShopInfo* row) {
  if (!row || row->LimitNum() < 1) return nullptr;
  if (row->LimitType() == 2) return &daily_;
  if (row->LimitType() == 1) return &total_;
  return nullptr;
}

int VYQShopService::GetBuyCount(const VYQShopInfo* row) {
  LoadData();
  const std::map<int, int>* map = MapOf(row);
  if (!map) return 0;
  auto it = map->find(row->Id());
  return it == map->end() ? 0 : it->second;
}

void VYQShopService::AddBuyCount(const VYQShopInfo* row) {
  if (!row || row->LimitNum() < 1) return;
  LoadData();
  if (std::map<int, int>* map = MapOf(row)) {
    int& n = (*map)[row->Id()];
    if (n < INT_MAX) ++n;
  }
  SaveData();
}

void VYQShopService::ResetDailyCounts() {
  LoadData();
  ++resets_;
  daily_.clear();
  SaveData();
}

bool VYQShopService::IsPackOnOffer(const VYQShopInfo* row) {
  if (!row || row->ShopType() != 1) return false;
  if (VYQLevelService::Instance()->PlayData().CurLevel < row->UnlockLevel()) return false;
  return row->LimitNum() < 1 || GetBuyCount(row) < row->LimitNum();
}

std::vector<const VYQShopInfo*> VYQShopService::PacksOnOffer() {
  std::vector<const VYQShopInfo*> rows;
  if (const auto* table = VYQLogic::DataTables::Table<VYQShopInfo>())
    for (const auto& row : *table)
      if (IsPackOnOffer(&row)) rows.push_back(&row);
  std::sort(rows.begin(), rows.end(), [](auto* a, auto* b) { return a->Id() < b->Id(); });
  return rows;
}

void VYQShopService::ResetForTests() {
  daily_.clear();
  total_.clear();
  loaded_ = false;
  resets_ = 0;
}

// ---- pack cell ----------------------------------------------------------------------------------

namespace {
std::string Localized(const std::string& key) {
  fw::LocalizationComponent* loc = VYQGameEntryBase::Localization();
  return loc && loc->HasRawString(key) ? loc->GetString(key) : key;
}
}  // namespace

void VYQShopPackItem::Awake() { Bind(); }

void VYQShopPackItem::OnEnable() {
  if (!subscribed_)
    VYQNotification::AddNotification(VYQPayService::kPayChannel, fw::EventHandler::Of<&VYQShopPackItem::OnPayReload>(this));
  subscribed_ = true;
  RefreshPrice();
}

void VYQShopPackItem::OnDisable() {
  if (subscribed_)
    VYQNotification::RemoveNotification(VYQPayService::kPayChannel, fw::EventHandler::Of<&VYQShopPackItem::OnPayReload>(this));
  subscribed_ = false;
}

void VYQShopPackItem::OnPayReload(const void*, const fw::GameEventArgs& e) {
  auto* a = dynamic_cast<const VYQEventArgs*>(&e);
  if (a && a->EventType == VYQPayService::kPayReload) RefreshPrice();
}

void VYQShopPackItem::RefreshPrice() {
  if (!row_) return;
  if (eng::Text* t = price_.get()) t->set_text(VYQPayService::Instance()->GetPriceText(row_));
}

void VYQShopPackItem::Bind() {
  if (bound_) return;
  bound_ = true;
  eng::GameObject* go = gameObject();
  auto find = [go](const char* path) { return go->Find(path); };
  if (eng::GameObject* t = find("TextTitle")) title_ = t->GetComponent<eng::Text>();
  if (eng::GameObject* t = find("ButtonBuy/Text")) price_ = t->GetComponent<eng::Text>();
  if (eng::GameObject* t = find("Image")) icon_ = t->GetComponent<eng::Image>();
  for (int i = 1; i <= 4; ++i)
    if (eng::GameObject* r = find(("Rewards/Reward" + std::to_string(i)).c_str())) rewards_.emplace_back(r);
  if (eng::GameObject* b = find("ButtonBuy"))
    if (eng::Button* button = b->GetComponent<eng::Button>()) button->onClick.AddListener([this] { OnBuyClick(); });
}

void VYQShopPackItem::SetData(const VYQShopInfo* row) {
  Bind();
  row_ = row;
  if (!row) return;
  if (eng::Text* t = title_.get()) t->set_text(Localized("ShopPack" + std::to_string(row->Id())));
  RefreshPrice();
  const auto* reward = VYQLogic::DataTables::Row<VYQLogic::VYQRewardInfo>(row->RewardId());
  const size_t n = reward ? reward->Rewards().size() : 0;
  for (size_t i = 0; i < rewards_.size(); ++i) {
    eng::GameObject* cell = rewards_[i].get();
    if (!cell) continue;
    cell->SetActive(i < n);
    if (i >= n) continue;
    const VYQPropRewardData& entry = reward->Rewards()[i];
    if (eng::GameObject* t = cell->Find("TextNum"))
      if (eng::Text* text = t->GetComponent<eng::Text>()) text->set_text("x" + std::to_string(entry.nums));
    const VYQLogic::VYQPropInfo* prop = VYQPropsService::Instance()->GetPropInfo(entry.gid);
    if (eng::GameObject* img = cell->Find("Image"))
      if (eng::Image* image = img->GetComponent<eng::Image>(); image && prop)
        UIUtils::ReplaceImageAtlasInModules(image, prop->AtlasPath(), prop->Icon(), false);
  }
}

void VYQShopPackItem::OnBuyClick() {
  if (!row_) return;
  const int id = row_->Id();
  eng::Ref<VYQShopPackItem> self = this;
  VYQPayService::Instance()->ToPay(id, [self, id](const VYQPayData& result) {
    if (VYQShopPackItem* item = self.get()) item->OnPaid(id, result.mStatus == CALL_SUCCESS);
  });
}

void VYQShopPackItem::OnPaid(int rowId, bool paid) {
  if (!paid || !row_ || row_->Id() != rowId) return;
  VYQShopService::Instance()->AddBuyCount(row_);
  if (const auto* reward = VYQLogic::DataTables::Row<VYQLogic::VYQRewardInfo>(row_->RewardId()))
    for (const VYQPropRewardData& entry : reward->Rewards()) VYQPropsService::Instance()->AddProp(entry.gid, entry.nums, true);
  if (OnBought) OnBought();
}
