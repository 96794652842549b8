/*
 * Runs the store page: it finds the three sections once, fills them on every opening and places
 * them again after purchases. While open, the form listens on the pay channel, and a reload event
 * there leads through ScheduleRelayout to a delayed Relayout. The subscription and the timer both
 * point back at the form, so OnClose has to end both.
 */
#include "progression/shop/vyq_shop_form.h"

#include "core/entry/vyq_notification.h"
#include "core/entry/vyq_timer.h"
#include "engine/scene/reflect.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "platform/pay/vyq_pay_service.h"
#include "play/forms/play_forms.h"
#include "progression/props/vyq_prop_items.h"
#include "progression/shop/vyq_shop_gold.h"
#include "progression/shop/vyq_shop_pack.h"
#include "progression/shop/vyq_shop_prop.h"

namespace {
constexpr const char* kContent = "Content/Center/Scroll View/Viewport/Content";
// The same id as VYQPropEnum::Gold.
constexpr int kGold = 101;

template <class T>
eng::Ref<T> Child(eng::GameObject* root, const std::string& path) {
  // A missing object gives an empty reference instead of a failure, which is why each use of a
  // section tests it first.
  eng::GameObject* go = root->Find(path);
  return go ? eng::Ref<T>(go->GetComponent<T>()) : eng::Ref<T>();
}
}  // namespace

void VYQShopForm::RegisterTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  PlayForms::RegisterTypes();  // the gold counter and the reward cells
  auto& reg = eng::TypeRegistry::Get();
  reg.RegisterComponent<VYQShopForm>("VYQShopForm");
  reg.RegisterComponent<VYQShopGold>("VYQShopGold");
  reg.RegisterComponent<VYQShopGoldItem>("VYQShopGoldItem");
  reg.RegisterComponent<VYQShopPack>("VYQShopPack");
  reg.RegisterComponent<VYQShopProp>("VYQShopProp");
  reg.RegisterComponent<VYQShopPropItem>("VYQShopPropItem");
}

void VYQShopForm::OnInit(const fw::UserData& userData) {
  UGuiForm::OnInit(userData);
  eng::GameObject* root = gameObject();
  const std::string content = kContent;
  // content_ stays empty if the object has no RectTransform; Relayout then has nothing to rebuild.
  if (eng::GameObject* go = root->Find(content)) content_ = eng::Ref<eng::RectTransform>(dynamic_cast<eng::RectTransform*>(go->transform()));
  gold_ = Child<VYQShopGold>(root, content + "/LayoutGold");
  pack_ = Child<VYQShopPack>(root, content + "/LayoutPack");
  prop_ = Child<VYQShopProp>(root, content + "/LayoutProp");
  goldCounter_ = Child<VYQPropItem>(root, "Content/Top/PropItem");
  AddButtonListener("Content/Top/ButtonClose", [this] { Close(true); });
  if (VYQPropItem* gold = goldCounter_.get()) gold->SetProp(kGold, false);
  if (eng::GameObject* bg = root->Find("Content/Top/TopBg"))
    if (auto* rect = dynamic_cast<eng::RectTransform*>(bg->transform())) SetiPhoneXBg(rect);
}

void VYQShopForm::OnOpen(const fw::UserData& userData) {
  UGuiForm::OnOpen(userData);
  if (VYQShopPack* pack = pack_.get()) pack->Setup();
  if (VYQShopGold* gold = gold_.get()) {
    // InitView finds the template cell that Refresh copies, so it must come first.
    gold->InitView();
    gold->Refresh();
  }
  if (VYQShopProp* prop = prop_.get()) prop->Setup();
  // Asked for after the sections are filled, so that the rebuild measures their new sizes.
  ScheduleRelayout();
  // The flag keeps it to one subscription, so one event is not handled twice.
  if (!subscribed_) {
    VYQNotification::AddNotification(VYQPayService::kPayChannel, fw::EventHandler::Of<&VYQShopForm::OnEventHandle>(this));
    subscribed_ = true;
  }
}

void VYQShopForm::OnClose(bool isShutdown, const fw::UserData& userData) {
  if (subscribed_) {
    subscribed_ = false;
    VYQNotification::RemoveNotification(VYQPayService::kPayChannel, fw::EventHandler::Of<&VYQShopForm::OnEventHandle>(this));
  }
  // The timer's callback holds a bare pointer to this form, so a pending placement must not
  // outlive the opening.
  Timer::Cancel(relayout_);
  relayout_.reset();
  UGuiForm::OnClose(isShutdown, userData);
}

void VYQShopForm::OnEventHandle(const void* sender, const fw::GameEventArgs& e) {
  UGuiForm::OnEventHandle(sender, e);
  auto* a = dynamic_cast<const VYQEventArgs*>(&e);
  // The channel can carry other events as well; only a reload asks for a new placement.
  if (a && a->EventType == VYQPayService::kPayReload) ScheduleRelayout();
}

void VYQShopForm::ScheduleRelayout() {
  // Requests made while one is waiting are folded into it: reloads at 0 and 0.05 seconds give a
  // single placement at 0.1.
  if (relayout_ && !relayout_->IsDone()) return;
  relayout_ = Timer::Register(kRelayoutDelay, [this] { Relayout(); }, {}, false, false, this);
}

void VYQShopForm::Relayout() {
  // Counts each run, even one that finds no content to rebuild.
  ++relayouts_;
  if (eng::RectTransform* content = content_.get()) eng::LayoutRebuilder::ForceRebuildLayoutImmediate(content);
}
