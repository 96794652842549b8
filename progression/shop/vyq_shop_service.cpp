#include "progression/shop/vyq_shop_service.h"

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
#include "platform/pay/vyq_pay_service.h"
#include "platform/vyq_pay_data.h"
#include "progression/props/vyq_props_service.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_economy_tables.h"
#include "ui/images/ui_utils.h"

using VYQLogic::VYQShopInfo;

void VYQShopService::Load() {
  if (loaded_) return;
  loaded_ = true;
  fw::SettingComponent* settings = VYQGameEntryBase::Setting();
  const std::string text = settings ? settings->GetString(BuyCountKey) : std::string();
  if (text.empty()) return;
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) {
    VYQDebug::LogWarning0("VYQShopService: damaged buy counts, starting from none: " + text.substr(0, 80));
    return;
  }
  // A count that is not a whole number of buys, or not under a shop row id, is left out.
  fw::SavedRecordCheck check(BuyCountKey);
  for (const auto& [k, v] : j.items()) {
    int id = 0, n = 0;
    if (!fw::text::TryParseInt(k, id) || id < 0) {
      fw::SavedRecordCheck::Note("'" + k + "'", fw::SavedValueText(v), "is not under a shop row id");
      continue;
    }
    const fw::SavedNumber read = fw::ReadWhole(v, "'" + k + "'", n);
    if (read == fw::SavedNumber::Taken) counts_[id] = n;
    else if (read == fw::SavedNumber::WrongKind)
      fw::SavedRecordCheck::Note("'" + k + "'", fw::SavedValueText(v), "is not a whole number");
  }
}

int VYQShopService::GetBuyCount(const VYQShopInfo* row) {
  if (!row || row->LimitNum() < 1) return 0;
  Load();
  auto it = counts_.find(row->Id());
  return it == counts_.end() ? 0 : it->second;
}

void VYQShopService::AddBuyCount(const VYQShopInfo* row) {
  if (!row || row->LimitNum() < 1) return;
  Load();
  int& n = counts_[row->Id()];
  if (n < INT_MAX) ++n;
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [id, n] : counts_) j[std::to_string(id)] = n;
  if (fw::SettingComponent* settings = VYQGameEntryBase::Setting()) {
    settings->SetString(BuyCountKey, j.dump());
    settings->Save();
  }
}

void VYQShopService::ResetDailyCounts() {
  Load();
  ++resets_;
  for (auto it = counts_.begin(); it != counts_.end();) {
    const VYQShopInfo* row = VYQLogic::DataTables::Row<VYQShopInfo>(it->first);
    it = row && row->LimitType() == 2 ? counts_.erase(it) : std::next(it);
  }
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [id, n] : counts_) j[std::to_string(id)] = n;
  if (fw::SettingComponent* settings = VYQGameEntryBase::Setting()) {
    settings->SetString(BuyCountKey, j.dump());
    settings->Save();
  }
}

void VYQShopService::ResetForTests() {
  counts_.clear();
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
