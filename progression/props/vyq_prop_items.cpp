#include "progression/props/vyq_prop_items.h"

#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_notification.h"
#include "engine/tween/tween.h"
#include "engine/ui/controls/button.h"
#include "framework/setting/setting_component.h"
#include "play/level/vyq_game_service.h"
#include "progression/props/vyq_props_service.h"
#include "ui/forms/ui_extension.h"

namespace {
bool IsPropEvent(const fw::GameEventArgs& e, int propId) {
  auto* a = dynamic_cast<const VYQEventArgs*>(&e);
  if (!a || a->EventType != VYQPropsService::RefreshEvent) return false;
  // The props service names its prop as a VYQPropEnum, the win forms as a plain number; only an
  // event without a prop is for every counter.
  if (const auto* prop = a->UserData.Get<VYQPropEnum>()) return int(*prop) == propId;
  const int* id = a->UserData.Get<int>();
  return !id || *id == propId;
}
}  // namespace

// ---- VYQPropItem ----

void VYQPropItem::SetProp(int propId, bool plus) {
  propId_ = propId;
  if (eng::GameObject* go = gameObject()->Find("Text")) text_ = go->GetComponent<eng::Text>();
  if (eng::GameObject* add = gameObject()->Find("ButtonAdd")) add->SetActive(plus);
  Refresh();
}

void VYQPropItem::Refresh() {
  if (eng::Text* t = text_.get()) t->set_text(std::to_string(VYQPropsService::Instance()->GetPropNum(propId_)));
}

void VYQPropItem::OnEnable() {
  if (!subscribed_) VYQNotification::AddNotification(VYQPropsService::RefreshChannel, fw::EventHandler::Of<&VYQPropItem::OnRefresh>(this));
  subscribed_ = true;
  Refresh();
}

void VYQPropItem::OnDisable() {
  if (subscribed_)
    VYQNotification::RemoveNotification(VYQPropsService::RefreshChannel, fw::EventHandler::Of<&VYQPropItem::OnRefresh>(this));
  subscribed_ = false;
}

void VYQPropItem::OnRefresh(const void*, const fw::GameEventArgs& e) {
  if (IsPropEvent(e, propId_)) Refresh();
}

// ---- VYQPropUseItem ----

void VYQPropUseItem::Awake() { Bind(); }

void VYQPropUseItem::Bind() {
  if (bound_) return;
  bound_ = true;
  button_ = gameObject()->GetComponent<eng::Button>();
  if (eng::GameObject* c = gameObject()->Find("Count/Text")) count_ = c->GetComponent<eng::Text>();
  effect_ = gameObject()->Find("Effect");
  if (eng::GameObject* fx = effect_.get()) fx->SetActive(false);
  if (eng::Button* b = button_.get()) b->onClick.AddListener([this] { OnClick(); });
}

void VYQPropUseItem::SetProp(int propId) {
  Bind();
  propId_ = propId;
  Refresh();
}

void VYQPropUseItem::SetInteractable(bool on) {
  Bind();
  if (eng::Button* b = button_.get()) b->set_interactable(on);
}

bool VYQPropUseItem::Interactable() const { return button_ && button_->interactable(); }

void VYQPropUseItem::Refresh() {
  if (eng::Text* t = count_.get()) t->set_text(std::to_string(VYQPropsService::Instance()->GetPropNum(propId_)));
}

bool VYQPropUseItem::TryShowUseGuide() {
  if (!gameObject()->activeInHierarchy() || propId_ <= 0) return false;
  fw::SettingComponent* settings = VYQGameEntryBase::Setting();
  const std::string key = GuideKey + std::to_string(propId_);
  if (!settings || settings->GetBool(key, false)) return false;
  fw::UIComponent* ui = VYQGameEntryBase::UI();
  if (!ui || !UIExtension::OpenUIForm(ui, PopFormId, fw::UserData(propId_))) return false;
  settings->SetBool(key, true);
  settings->Save();
  return true;
}

void VYQPropUseItem::PlayUseEffect(std::function<void()> done) {
  Bind();
  eng::GameObject* fx = effect_.get();
  if (fx) fx->SetActive(true);
  eng::Tweens::DelayedCall(0.5f, [fx = eng::Ref<eng::GameObject>(fx), done = std::move(done)] {
    if (eng::GameObject* f = fx.get()) f->SetActive(false);
    if (done) done();
  }, false).SetLink(gameObject());
}

void VYQPropUseItem::OnClick() {
  if (propId_ <= 0) return;
  VYQGameService::Instance()->SelectProp(propId_);
}

void VYQPropUseItem::OnEnable() {
  Bind();
  if (!subscribed_)
    VYQNotification::AddNotification(VYQPropsService::RefreshChannel, fw::EventHandler::Of<&VYQPropUseItem::OnRefresh>(this));
  subscribed_ = true;
  Refresh();
}

void VYQPropUseItem::OnDisable() {
  if (subscribed_)
    VYQNotification::RemoveNotification(VYQPropsService::RefreshChannel,
                                        fw::EventHandler::Of<&VYQPropUseItem::OnRefresh>(this));
  subscribed_ = false;
}

void VYQPropUseItem::OnRefresh(const void*, const fw::GameEventArgs& e) {
  if (IsPropEvent(e, propId_)) Refresh();
}
