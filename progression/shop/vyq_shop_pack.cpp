/*
 * Lists the pack rows on offer as cells and sells them. A refresh takes the rows from the shop
 * service, recycles cells whose row has dropped out and draws new ones from one of two pools; each
 * cell then fills itself from its row and reward list. A buy goes from the cell to the pay
 * service, and the paid answer counts the purchase, grants the reward and last runs OnBought. The
 * section and its cells listen on the pay channel separately: a reload makes a cell redraw its
 * price and the section redo its whole list.
 */
#include "progression/shop/vyq_shop_pack.h"

#include <algorithm>

#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_notification.h"
#include "core/log/vyq_debug.h"
#include "engine/prefab/prefab.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/localization/localization_component.h"
#include "platform/pay/vyq_pay_service.h"
#include "platform/vyq_pay_data.h"
#include "progression/props/vyq_prop_items.h"
#include "progression/props/vyq_props_service.h"
#include "progression/shop/vyq_shop_service.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_economy_tables.h"
#include "ui/images/ui_utils.h"

using VYQLogic::VYQShopInfo;

namespace {
// Reward entries with this gid go to the fixed gold cell, not to a numbered reward cell.
constexpr int kGold = 101;

// A key without a text is returned as it is, so a row 901 with no translation is titled
// "ShopItem901".
std::string Localized(const std::string& key) {
  fw::LocalizationComponent* loc = VYQGameEntryBase::Localization();
  return loc && loc->HasRawString(key) ? loc->GetString(key) : key;
}

// Arguments of another type fail the cast and count as no reload, so a handler can pass on
// whatever the channel brings.
bool IsPayReload(const fw::GameEventArgs& e) {
  auto* a = dynamic_cast<const VYQEventArgs*>(&e);
  return a && a->EventType == VYQPayService::kPayReload;
}

eng::RectTransform* RectOf(eng::GameObject* go) { return go ? dynamic_cast<eng::RectTransform*>(go->transform()) : nullptr; }
}  // namespace

// ---- pack cell ----------------------------------------------------------------------------------

VYQShopPackItem::VYQShopPackItem() : alive_(std::make_shared<VYQShopPackItem*>(this)) {}

// The shared slot is emptied first, so a pay answer still holding a weak pointer finds no cell.
// The handler is bound to this address and must be removed before the object goes; that is skipped
// once the event component itself is gone.
VYQShopPackItem::~VYQShopPackItem() {
  *alive_ = nullptr;
  if (subscribed_ && VYQGameEntryBase::Event())
    VYQNotification::RemoveNotification(VYQPayService::kPayChannel, fw::EventHandler::Of<&VYQShopPackItem::OnPayReload>(this));
}

void VYQShopPackItem::Attach(eng::RectTransform* root) {
  VYQBaseUIItem::Attach(root);
  InitView();
  // Whoever wants the callback has to set it after Attach, since one set earlier is lost here.
  OnBought = nullptr;
}

void VYQShopPackItem::InitView() {
  // A found title marks the views as bound; a second call then leaves them alone and adds no
  // second buy listener.
  if (title_) return;
  eng::RectTransform* root = Root();
  eng::GameObject* go = root ? root->gameObject() : nullptr;
  if (!go) return;
  auto find = [go](const char* path) { return go->Find(path); };
  if (eng::GameObject* t = find("Bg")) bg_ = eng::Ref<eng::Image>(t->GetComponent<eng::Image>());
  if (eng::GameObject* t = find("TextPackTitle")) title_ = eng::Ref<eng::Text>(t->GetComponent<eng::Text>());
  if (eng::GameObject* t = find("ButtonBuy/Text")) price_ = eng::Ref<eng::Text>(t->GetComponent<eng::Text>());
  reward1_ = eng::Ref<eng::GameObject>(find("LayoutReward"));
  goldCell_ = eng::Ref<eng::GameObject>(find("LayoutReward/PropNumItem"));
  reward2_ = eng::Ref<eng::GameObject>(find("LayoutReward2"));
  rewardTemplate_ = eng::Ref<eng::GameObject>(find("LayoutReward2/RewardItem"));
  rewardCells_.clear();
  // Children already laid out beside the template become the first reward cells, in child order;
  // SetData clones the template only when these run out.
  if (eng::GameObject* row = reward2_.get())
    for (eng::GameObject* child : row->children())
      if (child != rewardTemplate_.get()) rewardCells_.emplace_back(child);
  if (eng::GameObject* b = find("ButtonBuy"))
    if (eng::Button* button = b->GetComponent<eng::Button>()) button->onClick.AddListener([this] { OnBuyClick(); });
  // The store's list may come while the cell is up: its price follows.
  if (!subscribed_) {
    VYQNotification::AddNotification(VYQPayService::kPayChannel, fw::EventHandler::Of<&VYQShopPackItem::OnPayReload>(this));
    subscribed_ = true;
  }
}

void VYQShopPackItem::OnPayReload(const void*, const fw::GameEventArgs& e) {
  if (IsPayReload(e)) RefreshPrice();
}

void VYQShopPackItem::RefreshPrice() {
  if (!row_) return;
  if (eng::Text* t = price_.get()) t->set_text(VYQPayService::Instance()->GetPriceText(row_));
}

void VYQShopPackItem::SetData(const VYQShopInfo* row, bool once) {
  if (!title_) InitView();
  // Stored before RefreshPrice, which reads the row from the member.
  row_ = row;
  once_ = once;
  if (!row) return;
  RefreshPrice();
  if (eng::Text* t = title_.get()) t->set_text(Localized("ShopItem" + std::to_string(row->Id())));
  if (eng::GameObject* t = rewardTemplate_.get()) t->SetActive(false);
  if (eng::GameObject* g = goldCell_.get()) g->SetActive(false);
  if (eng::Image* bg = bg_.get(); bg && !row->Image().empty()) UIUtils::ReplaceImageAtlasInModules(bg, "Shop", row->Image(), false);

  // All reward cells are hidden before the list is read, so a cell refilled from a longer list, or
  // given a row without a list, shows nothing left over.
  for (const auto& cell : rewardCells_)
    if (eng::GameObject* c = cell.get()) c->SetActive(false);
  const auto list = VYQPropsService::Instance()->GetRewardList(row->RewardId());
  if (!list) return;
  // For a list of gold, A, B: index 0 lights the gold cell, A goes to reward cell 1 and B to
  // reward cell 2, while reward cell 0 stays hidden.
  for (size_t i = 0; i < list->size(); ++i) {
    const VYQPropRewardData& entry = (*list)[i];
    if (entry.gid == kGold) {
      if (eng::GameObject* g = goldCell_.get()) {
        g->SetActive(true);
        if (VYQPropNumItem* num = g->GetComponent<VYQPropNumItem>()) num->SetData(entry);
      }
      continue;
    }
    // Cell i counts the gold entries too, so a gold entry leaves its position empty.
    while (rewardCells_.size() <= i) {
      eng::GameObject* tmpl = rewardTemplate_.get();
      eng::RectTransform* copy = tmpl ? eng::Instantiate(RectOf(tmpl), RectOf(reward2_.get())) : nullptr;
      // Without a clone the vector would not grow and the loop would never end.
      if (!copy) break;
      // Several clones may be made in one go to reach position i, and just the one at i is
      // switched on below. With no ready cells and gold first, index 1 makes clones 0 and 1, and 0
      // stays hidden.
      copy->gameObject()->SetActive(false);
      rewardCells_.emplace_back(copy->gameObject());
    }
    if (i >= rewardCells_.size()) break;
    eng::GameObject* cell = rewardCells_[i].get();
    if (!cell) continue;
    cell->SetActive(true);
    if (eng::GameObject* n = cell->Find("PropNumItem"))
      if (VYQPropNumItem* num = n->GetComponent<VYQPropNumItem>()) num->SetData(entry);
  }
}

void VYQShopPackItem::OnBuyClick() {
  if (!row_) return;
  const int id = row_->Id();
  // The callback holds this weak pointer and the id instead of the cell, because the answer may
  // come after the cell is destroyed.
  std::weak_ptr<VYQShopPackItem*> alive = alive_;
  VYQPayService::Instance()->ToPay(id, [alive, id](const VYQPayData& result) {
    if (result.mStatus != CALL_SUCCESS) return;
    const auto* row = VYQLogic::DataTables::Row<VYQShopInfo>(id);
    if (!row) return;
    // Counted and saved before OnBought runs, so a refresh started from that callback already sees
    // the new count and drops a pack that has reached its limit.
    VYQShopService::Instance()->AddBuyCount(row);
    VYQPropsService::Instance()->GrantRewardById(row->RewardId(), false, true);
    // The cell may have gone with its form while the store answered; the purchase still counts.
    auto self = alive.lock();
    VYQShopPackItem* item = self ? *self : nullptr;
    // The cell may have been given another row while the store answered; its callback then belongs
    // to that other row and is not run.
    if (item && item->row_ == row && item->OnBought) item->OnBought();
  });
}

// ---- pack section -------------------------------------------------------------------------------

void VYQShopPack::InitView() {
  if (ready_) return;
  ready_ = true;
  eng::GameObject* go = gameObject();
  if (eng::RectTransform* t = RectOf(go->Find("PackItem")))
    pool_ = std::make_unique<VYQBaseUIItemPool<VYQShopPackItem>>(VYQShopPackItem::CreatePool(t));
  else
    VYQDebug::LogWarning0("VYQShopPack: no \"PackItem\" template; pack rows are not shown");
  // Without this template there is no second pool, and the row with kOnceRowId gets no cell.
  if (eng::RectTransform* t = RectOf(go->Find("PackOnceItem")))
    oncePool_ = std::make_unique<VYQBaseUIItemPool<VYQShopPackItem>>(VYQShopPackItem::CreatePool(t));
  cells_.clear();
}

void VYQShopPack::Refresh() {
  rows_ = VYQShopService::Instance()->PacksOnOffer();
  // Cells are matched to rows by id, not by position, so a row that stays on offer keeps its cell,
  // and CellOf goes on returning the same one.
  for (auto it = cells_.begin(); it != cells_.end();) {
    const bool kept = std::any_of(rows_.begin(), rows_.end(), [&](auto* r) { return r->Id() == it->first; });
    if (kept) {
      ++it;
      continue;
    }
    // SetData recorded which template the cell was built on, so it goes back to the pool it came
    // from.
    VYQBaseUIItemPool<VYQShopPackItem>* pool = it->second->Once() ? oncePool_.get() : pool_.get();
    if (pool) pool->Recycle(it->second);
    it = cells_.erase(it);
  }
  if (rows_.empty()) {
    gameObject()->SetActive(false);
    return;
  }
  gameObject()->SetActive(true);
  for (const VYQShopInfo* row : rows_) {
    const bool once = row->Id() == kOnceRowId;
    VYQShopPackItem* cell = nullptr;
    if (auto it = cells_.find(row->Id()); it != cells_.end()) {
      cell = it->second;
    } else {
      VYQBaseUIItemPool<VYQShopPackItem>* pool = once ? oncePool_.get() : pool_.get();
      cell = pool ? pool->Get() : nullptr;
      // The row stays in Rows() although it has no cell, so CellOf can return null for a listed
      // row.
      if (!cell) continue;
      cells_[row->Id()] = cell;
    }
    cell->SetData(row, once);
  }
}

VYQShopPackItem* VYQShopPack::CellOf(int rowId) const {
  auto it = cells_.find(rowId);
  return it == cells_.end() ? nullptr : it->second;
}

void VYQShopPack::OnEnable() {
  // The flag pairs each subscription with one removal, however often the component is enabled.
  if (subscribed_) return;
  VYQNotification::AddNotification(VYQPayService::kPayChannel, fw::EventHandler::Of<&VYQShopPack::OnPayEvent>(this));
  subscribed_ = true;
}

void VYQShopPack::OnDisable() {
  if (!subscribed_) return;
  subscribed_ = false;
  if (VYQGameEntryBase::Event())
    VYQNotification::RemoveNotification(VYQPayService::kPayChannel, fw::EventHandler::Of<&VYQShopPack::OnPayEvent>(this));
}

void VYQShopPack::OnPayEvent(const void*, const fw::GameEventArgs& e) {
  if (!IsPayReload(e)) return;
  // The event may arrive before Setup has run, and Refresh needs the pools; on later calls
  // InitView returns at once.
  InitView();
  Refresh();
}
