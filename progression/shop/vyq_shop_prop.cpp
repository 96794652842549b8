/*
 * Lists the prop rows as cells and sells each one for gold. A refresh collects the matching table
 * rows, reuses cells by position and clones the template when the rows outnumber them. Each cell
 * shows the first entry of its reward list, and a buy spends the gold, grants the whole reward and
 * then reports both to analytics. A cell needs its row set and RefreshUI run before it can sell,
 * because that call binds the button and finds the prop id that is reported.
 */
#include "progression/shop/vyq_shop_prop.h"

#include <cmath>

#include "core/log/vyq_debug.h"
#include "engine/prefab/prefab.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "platform/analytics/vyq_analys_service.h"
#include "progression/props/vyq_prop_items.h"
#include "progression/props/vyq_props_service.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_economy_tables.h"
#include "ui/forms/vyq_msg_dialog.h"

using VYQLogic::VYQShopInfo;

namespace {
constexpr int kGold = 101;
constexpr int kShopTypeProp = 3;

/// A gold price as players read it: 300 for 300.0, 2.5 for 2.5.
std::string PlainNumber(float v) {
  // The bound keeps the cast to a 64-bit integer in range; other values take the decimal path,
  // where 2.5 becomes "2.500000" and is cut back to "2.5".
  if (std::floor(v) == v && std::fabs(v) < 1e9f) return std::to_string(int64_t(v));
  std::string s = std::to_string(v);
  while (!s.empty() && s.back() == '0') s.pop_back();
  // The point stops the loop above, so zeros before it survive: "1000000000.000000" ends as
  // "1000000000".
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}
}  // namespace

void VYQShopPropItem::InitView() {
  if (bound_) return;
  bound_ = true;
  eng::GameObject* go = gameObject();
  if (eng::GameObject* t = go->Find("ButtonGold/Layout/Text")) price_ = eng::Ref<eng::Text>(t->GetComponent<eng::Text>());
  if (eng::GameObject* t = go->Find("PropNumItem")) reward_ = eng::Ref<VYQPropNumItem>(t->GetComponent<VYQPropNumItem>());
  if (eng::GameObject* b = go->Find("ButtonGold"))
    if (eng::Button* button = b->GetComponent<eng::Button>()) button->onClick.AddListener([this] { BuyWithGold(); });
}

void VYQShopPropItem::RefreshUI() {
  InitView();
  if (!row_) return;
  // Cleared first, so a row with an empty reward list does not keep the prop id of the row shown
  // before.
  propId_ = 0;
  const auto list = VYQPropsService::Instance()->GetRewardList(row_->RewardId());
  if (list && !list->empty()) {
    propId_ = list->front().gid;
    if (VYQPropNumItem* item = reward_.get()) item->SetData(list->front());
  }
  if (eng::Text* t = price_.get()) t->set_text(PlainNumber(row_->Price()));
}

void VYQShopPropItem::BuyWithGold() {
  if (!row_) return;
  const int cost = int(row_->Price());
  VYQPropsService* props = VYQPropsService::Instance();
  // Spending is tried only when the balance is enough, and a failure of either step shows the tip
  // and grants nothing.
  if (!props->HasEnoughProp(kGold, cost) || !props->TryUseProp(kGold, cost)) {
    VYQMsgDialog::ShowLocalizedTip("20021");
    return;
  }
  props->GrantRewardById(row_->RewardId(), false, true);
  VYQAnalysService* analytics = VYQAnalysService::Instance();
  analytics->TrackGoodClaim(propId_);
  analytics->TrackCoinUseByScene(cost, propId_);
}

// ---- prop section -------------------------------------------------------------------------------

void VYQShopProp::InitView() {
  if (template_) return;
  eng::GameObject* t = gameObject()->Find("Layout/PropItem");
  if (!t) {
    VYQDebug::LogWarning0("VYQShopProp: no \"Layout/PropItem\" template; prop rows are not shown");
    return;
  }
  template_ = eng::Ref<eng::GameObject>(t);
  cells_.clear();
  // The template doubles as cell 0, so a single row needs no clone.
  if (VYQShopPropItem* cell = t->GetComponent<VYQShopPropItem>()) cells_.push_back(cell);
}

void VYQShopProp::Refresh() {
  // These point into the table itself and the cells keep them, so the table has to outlive the
  // cells' use of their rows.
  std::vector<const VYQShopInfo*> rows;
  if (const auto* table = VYQLogic::DataTables::Table<VYQShopInfo>())
    for (const auto& row : *table)
      if (row.ShopType() == kShopTypeProp) rows.push_back(&row);
  // With fewer rows than at the last refresh, the surplus cells simply stay hidden for reuse.
  for (VYQShopPropItem* cell : cells_) cell->gameObject()->SetActive(false);
  eng::GameObject* tmpl = template_.get();
  if (!tmpl) return;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i >= cells_.size()) {
      auto* rect = dynamic_cast<eng::RectTransform*>(tmpl->transform());
      eng::RectTransform* copy = eng::Instantiate(rect, dynamic_cast<eng::RectTransform*>(rect->parent()));
      VYQShopPropItem* cell = copy ? copy->gameObject()->GetComponent<VYQShopPropItem>() : nullptr;
      // A template without the cell component yields clones without it too, so there is no point
      // in going on.
      if (!cell) break;
      cells_.push_back(cell);
    }
    VYQShopPropItem* cell = cells_[i];
    cell->gameObject()->SetActive(true);
    cell->SetRow(rows[i]);
    cell->RefreshUI();
  }
}
