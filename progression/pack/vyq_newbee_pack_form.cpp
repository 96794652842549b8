/*
 * Shows one shop row as a pack with its price and rewards, and carries a purchase through to the
 * grant. OnInit looks up the widgets once, and each OnOpen reads the row again and refills the
 * reward nodes, which are kept and reused between openings. While open, the form listens on the
 * pay channel so that the price follows a reload. A successful payment is counted and granted
 * before the form closes, and OnClose takes the listener off again.
 */
#include "progression/pack/vyq_newbee_pack_form.h"

#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_notification.h"
#include "engine/prefab/prefab.h"
#include "engine/scene/reflect.h"
#include "platform/analytics/vyq_analys_service.h"
#include "platform/pay/vyq_pay_service.h"
#include "platform/vyq_pay_data.h"
#include "progression/props/vyq_props_service.h"
#include "progression/shop/vyq_shop_service.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_economy_tables.h"
#include "ui/forms/register_ui_forms.h"
#include "ui/images/ui_utils.h"
#include "ui/widgets/register_ui_widgets.h"

namespace {
constexpr int kGold = 101;
// Rewards with a gid above this number are treated as pictures; 10000 itself still counts as a
// prop.
constexpr int kFirstPictureReward = 10000;

// A null root, a path that is not found and an object without the component all end in an empty
// reference, so callers test get() before use.
template <class T>
eng::Ref<T> Child(eng::GameObject* root, const char* path) {
  eng::GameObject* go = root ? root->Find(path) : nullptr;
  return go ? eng::Ref<T>(go->GetComponent<T>()) : eng::Ref<T>();
}
}  // namespace

// ---- one reward ----

VYQNewbeeItemNode::VYQNewbeeItemNode(eng::GameObject* view)
    : view_(view), image_(view ? view->GetComponent<eng::Image>() : nullptr), text_(Child<eng::Text>(view, "TextNum")) {}

// Nodes are reused, so each call has to overwrite what the last reward left. A gid without a prop
// row leaves the icon as it was, but the count is still written.
void VYQNewbeeItemNode::SetData(const VYQPropRewardData& entry) {
  const auto* prop = VYQPropsService::Instance()->GetPropInfo(entry.gid);
  if (eng::Image* image = image_.get(); image && prop) {
    std::string sprite = prop->Icon();
    // Bigger gold amounts show bigger piles.
    if (entry.gid == kGold) {
      // The largest limit is tested first, since the first match wins: 1200 fails the 5000 test
      // and takes icon_3. Exactly 100 or less keeps the icon from the prop row.
      if (entry.nums > 5000) sprite = "ui_common_icon_5";
      else if (entry.nums > 1000) sprite = "ui_common_icon_3";
      else if (entry.nums > 100) sprite = "ui_common_icon_2";
    }
    UIUtils::ReplaceImageAtlasInModules(image, "Props", sprite, false);
  }
  if (eng::Text* t = text_.get()) t->set_text("x" + std::to_string(entry.nums));
}

// ---- the form ----

void VYQNewbeePackForm::RegisterTypes() {
  // The flag makes repeated calls harmless, so the types are registered once per run.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterUIFormTypes();
  RegisterUIWidgetTypes();
  eng::TypeRegistry::Get().RegisterComponent<VYQNewbeePackForm>("VYQNewbeePackForm");
}

void VYQNewbeePackForm::OnInit(const fw::UserData& userData) {
  HVYQDOUGuiForm::OnInit(userData);
  eng::GameObject* root = gameObject();
  AddButtonListener("Content/ButtonClose", [this] { Close(true); });
  AddButtonListener("Content/ButtonBuy", [this] { OnBuyClick(); });
  price_ = Child<eng::Text>(root, "Content/ButtonBuy/TextPrice");
  pictureCount_ = Child<eng::Text>(root, "Content/RewardBg/RewardNodes/ImageIcon/TextNum");
  nodesParent_ = eng::Ref<eng::GameObject>(root->Find("Content/RewardBg/RewardNodes/Nodes"));
  template_ = eng::Ref<eng::GameObject>(root->Find("Content/RewardBg/RewardNodes/PropNumItem"));
  // The template stays hidden and serves only as the source of copies, which is why RefreshRewards
  // switches on each node it uses.
  if (eng::GameObject* t = template_.get()) t->SetActive(false);
  nodes_.clear();
}

void VYQNewbeePackForm::OnOpen(const fw::UserData& userData) {
  HVYQDOUGuiForm::OnOpen(userData);
  VYQNotification::AddNotification(VYQPayService::kPayChannel,
                                   fw::EventHandler::Of<&VYQNewbeePackForm::OnEventHandle>(this));
  // The row comes first, because RefreshRewards takes the reward id from row_.
  RefreshRow();
  RefreshRewards();
}

void VYQNewbeePackForm::RefreshRow() {
  row_ = VYQLogic::DataTables::Row<VYQLogic::VYQShopInfo>(kShopId);
  if (eng::Text* t = price_.get()) t->set_text(VYQPayService::Instance()->GetPriceText(row_));
}

void VYQNewbeePackForm::RefreshRewards() {
  // Everything is hidden first, so a shorter list leaves no old rewards on screen. Without a row
  // or a reward list, all nodes stay hidden.
  for (auto& node : nodes_)
    if (eng::GameObject* v = node->View()) v->SetActive(false);
  std::vector<VYQPropRewardData> list;
  if (row_)
    if (auto rewards = VYQPropsService::Instance()->GetRewardList(row_->RewardId())) list = std::move(*rewards);
  const VYQPropRewardData* picture = nullptr;
  size_t used = 0;
  for (const VYQPropRewardData& entry : list) {
    if (entry.gid > kFirstPictureReward) {
      // This points into list, which therefore has to live until the count is written below. If
      // several pictures are listed, the last one is shown.
      picture = &entry;
      continue;
    }
    // A node is created only when the existing ones are used up. Three props on the first opening
    // create PropNumItem0 to PropNumItem2, and the next opening fills the same three again.
    if (used == nodes_.size()) {
      eng::GameObject* tpl = template_.get();
      eng::GameObject* parent = nodesParent_.get();
      if (!tpl || !parent) break;
      eng::GameObject* copy = eng::Instantiate(tpl, parent->transform(), false);
      copy->set_name("PropNumItem" + std::to_string(used));
      nodes_.push_back(std::make_unique<VYQNewbeeItemNode>(copy));
    }
    VYQNewbeeItemNode& node = *nodes_[used++];
    if (eng::GameObject* v = node.View()) v->SetActive(true);
    node.SetData(entry);
  }
  if (eng::Text* t = pictureCount_.get(); t && picture) t->set_text("x" + std::to_string(picture->nums));
  // A pack without pictures shows no picture icon.
  if (eng::GameObject* icon = gameObject()->Find("Content/RewardBg/RewardNodes/ImageIcon")) icon->SetActive(picture != nullptr);
}

void VYQNewbeePackForm::OnEventHandle(const void* sender, const fw::GameEventArgs& e) {
  HVYQDOUGuiForm::OnEventHandle(sender, e);
  auto* a = dynamic_cast<const VYQEventArgs*>(&e);
  // The cast gives null for other kinds of event arguments, which are then ignored. A reload
  // renews only the row and its price, not the reward nodes.
  if (a && a->Id() == VYQPayService::kPayChannel && a->EventType == VYQPayService::kPayReload) RefreshRow();
}

void VYQNewbeePackForm::OnBuyClick() {
  if (!row_) return;
  // The result can arrive after the form is gone, so the callback holds a reference it can test
  // instead of a bare this.
  eng::Ref<VYQNewbeePackForm> self(this);
  VYQPayService::Instance()->ToPay(row_->Id(), [self](const VYQPayData& record) {
    if (VYQNewbeePackForm* form = self.get()) form->OnPayResult(&record);
  });
}

// The record belongs to the pay callback and is used only during this call. A null record or any
// status but CALL_SUCCESS leaves the form open with nothing counted or granted.
void VYQNewbeePackForm::OnPayResult(const VYQPayData* record) {
  if (!record || record->mStatus != CALL_SUCCESS || !row_) return;
  VYQShopService::Instance()->AddBuyCount(row_);
  VYQPropsService::Instance()->GrantRewardById(row_->RewardId(), false, true);
  Close(true);
  VYQAnalysService::Instance()->TrackEvent("beginner_pac_buy_success");
}

void VYQNewbeePackForm::OnClose(bool isShutdown, const fw::UserData& userData) {
  // The handler must be built from the same method and object as in OnOpen in order to match the
  // one added there.
  VYQNotification::RemoveNotification(VYQPayService::kPayChannel,
                                      fw::EventHandler::Of<&VYQNewbeePackForm::OnEventHandle>(this));
  HVYQDOUGuiForm::OnClose(isShutdown, userData);
  // On shutdown no refresh is requested; the push is for a normal close only.
  if (!isShutdown) VYQNotification::Push(this, kHomeChannel, "RefreshSuggest_");
}
