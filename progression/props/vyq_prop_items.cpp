/*
 * Drives three prop widgets: a counter, a reward entry and a booster button. Each binds its child
 * objects once in InitView, which the entry points call themselves, so SetProp may come before or
 * after the object is enabled. The counter and the button listen for refresh events only while
 * enabled and redraw from VYQPropsService, which holds the counts. A tap on the button leads to a
 * tip, to selecting the booster in VYQGameService or to the buy form, depending on the lock, a
 * running freeze and the count.
 */
#include "progression/props/vyq_prop_items.h"

#include <algorithm>

#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_notification.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/controls/button.h"
#include "framework/setting/setting_component.h"
#include "home/unlock/vyq_unlock_service.h"
#include "play/forms/play_forms.h"
#include "play/level/vyq_game_service.h"
#include "platform/analytics/vyq_analys_service.h"
#include "progression/props/vyq_props_service.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_economy_tables.h"
#include "startup/datatable/vyq_picture_tables.h"
#include "ui/forms/ui_extension.h"
#include "ui/forms/vyq_msg_dialog.h"
#include "ui/images/ui_utils.h"

namespace {
// Decides whether an event concerns a counter of propId: wrong argument types and other event
// types are dropped first, then the payload is tried as an enum and as an int.
bool IsPropEvent(const fw::GameEventArgs& e, int propId) {
  auto* a = dynamic_cast<const VYQEventArgs*>(&e);
  if (!a || a->EventType != VYQPropsService::RefreshEvent) return false;
  // The props service names its prop as a VYQPropEnum, the win forms as a plain number; only an
  // event without a prop is for every counter.
  if (const auto* prop = a->UserData.Get<VYQPropEnum>()) return int(*prop) == propId;
  const int* id = a->UserData.Get<int>();
  return !id || *id == propId;
}

template <class T>
eng::Ref<T> Child(eng::GameObject* go, const char* path) {
  eng::GameObject* c = go->Find(path);
  return eng::Ref<T>(c ? c->GetComponent<T>() : nullptr);
}

void Show(const eng::Ref<eng::GameObject>& go, bool on) {
  if (eng::GameObject* g = go.get()) g->SetActive(on);
}

const char* NameKey(int propId) {
  switch (propId) {
    case 110: return "GuideFreezeTitle";
    case 111: return "GuideHammerTitle";
    case 112: return "GuideCleaneTitle";
    default: return nullptr;
  }
}
}  // namespace

// ---- VYQPropItem ----

void VYQPropItem::InitView() {
  // Reached from both SetProp and OnEnable; without this guard the click listener would be added
  // twice and one tap would act twice.
  if (bound_) return;
  bound_ = true;
  eng::GameObject* go = gameObject();
  text_ = Child<eng::Text>(go, "TextNum");
  icon_ = Child<eng::Image>(go, "ImageIcon");
  add_ = eng::Ref<eng::GameObject>(go->Find("ImageAdd"));
  if (eng::Button* b = go->GetComponent<eng::Button>()) b->onClick.AddListener([this] { OnClick(); });
}

void VYQPropItem::SetProp(int propId, bool showAdd) {
  propId_ = propId;
  showAdd_ = showAdd;
  heldBack_ = 0;
  InitView();
  RefreshUI();
}

// Call it after SetProp and after the refresh event of the saved reward, since both set the
// held-back amount to 0. With 150 owned and 100 held back the counter shows 50; with 30 owned and
// 50 held back it shows 0.
void VYQPropItem::HoldBack(int amount) {
  heldBack_ = std::max(0, amount);
  RefreshUI();
}

void VYQPropItem::RefreshUI() {
  // No prop is set yet, which happens when the object is enabled before SetProp.
  if (propId_ == 0) return;
  const int count = VYQPropsService::Instance()->GetPropNum(propId_);
  if (eng::Text* t = text_.get()) t->set_text(std::to_string(std::max(0, count - heldBack_)));
  if (eng::Image* image = icon_.get())
    if (const auto* row = VYQPropsService::Instance()->GetPropInfo(propId_))
      UIUtils::ReplaceImageAtlasInModules(image, "Props", row->Icon(), false);
  Show(add_, showAdd_);
}

void VYQPropItem::OnClick() {
  if (!showAdd_) return;
  VYQAnalysService::Instance()->TrackEvent("main_coin_click");
  VYQNotification::PushNow(this, kHubChannel, kSelectHubTag, fw::UserData(kStoreTab));
}

void VYQPropItem::OnEnable() {
  InitView();
  if (!subscribed_) VYQNotification::AddNotification(VYQPropsService::RefreshChannel, fw::EventHandler::Of<&VYQPropItem::OnRefresh>(this));
  subscribed_ = true;
  // Changes made while the widget was disabled sent it no event, so the count is read afresh.
  RefreshUI();
}

void VYQPropItem::OnDisable() {
  if (subscribed_)
    VYQNotification::RemoveNotification(VYQPropsService::RefreshChannel, fw::EventHandler::Of<&VYQPropItem::OnRefresh>(this));
  subscribed_ = false;
}

void VYQPropItem::OnRefresh(const void*, const fw::GameEventArgs& e) {
  if (!IsPropEvent(e, propId_)) return;
  // The refresh is the moment the full count may show, so whatever HoldBack kept hidden is
  // released before the redraw.
  heldBack_ = 0;
  RefreshUI();
}

// ---- VYQPropNumItem ----

void VYQPropNumItem::InitView() {
  if (bound_) return;
  bound_ = true;
  image_ = eng::Ref<eng::Image>(gameObject()->GetComponent<eng::Image>());
  text_ = Child<eng::Text>(gameObject(), "TextNum");
}

// The upper limits are inclusive: 50 still shows the gold prop's own icon, 51 and 100 show
// ui_common_icon_1, 500 shows ui_common_icon_3 and 501 shows ui_common_icon_5. The result is empty
// when a small amount finds no gold row.
std::string VYQPropNumItem::GoldSprite(int count) {
  if (count <= 50) {
    const auto* gold = VYQPropsService::Instance()->GetPropInfo(int(VYQPropEnum::Gold));
    return gold ? gold->Icon() : std::string();
  }
  if (count <= 100) return "ui_common_icon_1";
  if (count <= 200) return "ui_common_icon_2";
  if (count <= 500) return "ui_common_icon_3";
  return "ui_common_icon_5";
}

void VYQPropNumItem::SetData(const VYQPropRewardData& entry) {
  InitView();
  if (eng::Text* t = text_.get()) t->set_text("x" + std::to_string(entry.nums));
  eng::Image* image = image_.get();
  if (!image) return;
  // Ids above 10000 are looked up as picture rewards, gold gets a sprite by amount and the rest
  // use their prop icon. An id without a row leaves the image unchanged, though the count text is
  // already set.
  if (entry.gid > 10000) {
    if (const auto* row = VYQLogic::DataTables::Row<VYQLogic::VYQImageRewardInfo>(entry.gid))
      UIUtils::ReplaceImageAtlasInModules(image, row->IconAtlas(), row->IconSprite(), false);
  } else if (entry.gid == int(VYQPropEnum::Gold)) {
    UIUtils::ReplaceImageAtlasInModules(image, "Props", GoldSprite(entry.nums), false);
  } else if (const auto* prop = VYQPropsService::Instance()->GetPropInfo(entry.gid)) {
    UIUtils::ReplaceImageAtlasInModules(image, "Props", prop->Icon(), false);
  }
}

// ---- VYQPropUseItem ----

void VYQPropUseItem::Awake() { InitView(); }

void VYQPropUseItem::InitView() {
  if (bound_) return;
  bound_ = true;
  eng::GameObject* go = gameObject();
  button_ = eng::Ref<eng::Button>(go->GetComponent<eng::Button>());
  group_ = eng::Ref<eng::CanvasGroup>(go->GetComponent<eng::CanvasGroup>());
  icon_ = Child<eng::Image>(go, "ImageIcon");
  name_ = Child<eng::Text>(go, "ImageIcon/TextName");
  count_ = Child<eng::Text>(go, "ImageNumBg/TextNum");
  lockText_ = Child<eng::Text>(go, "ImageLock/TextLock");
  numBg_ = eng::Ref<eng::GameObject>(go->Find("ImageNumBg"));
  lock_ = eng::Ref<eng::GameObject>(go->Find("ImageLock"));
  add_ = eng::Ref<eng::GameObject>(go->Find("AddNode"));
  effect_ = eng::Ref<eng::GameObject>(go->Find("Effect/E_UI_Guide"));
  // Hidden from the start, so the effect shows only when PlayUseEffect switches it on.
  Show(effect_, false);
  if (eng::Button* b = button_.get()) b->onClick.AddListener([this] { OnClick(); });
}

void VYQPropUseItem::SetProp(int propId) {
  propId_ = propId;
  InitView();
  RefreshUI();
}

int VYQPropUseItem::FeatureOf(int propId) {
  switch (propId) {
    case 110: return 16;
    case 111: return 17;
    case 112: return 18;
    default: return 0;
  }
}

bool VYQPropUseItem::IsUnlocked() const {
  const int feature = FeatureOf(propId_);
  // Feature 0 stands for a prop that is no booster, so it is turned away before the unlock service
  // is asked.
  return feature > 0 && VYQUnlockService::Instance()->IsUnlocked(feature);
}

void VYQPropUseItem::RefreshUI() {
  if (propId_ == 0) return;
  const int count = VYQPropsService::Instance()->GetPropNum(propId_);
  const bool open = IsUnlocked();
  if (eng::Text* t = count_.get()) t->set_text(std::to_string(count));
  if (eng::Text* t = name_.get())
    if (const char* key = NameKey(propId_)) t->set_text(PlayForms::Text(key));
  if (eng::Image* image = icon_.get())
    if (const auto* row = VYQPropsService::Instance()->GetPropInfo(propId_))
      UIUtils::ReplaceImageAtlasInModules(image, row->AtlasPath(), row->Icon(), false);
  Show(lock_, !open);
  // The name text is a child of the icon, so hiding the icon of a locked booster hides its name as
  // well.
  if (eng::Image* image = icon_.get()) image->gameObject()->SetActive(open);
  if (!open)
    if (eng::Text* t = lockText_.get())
      if (const auto* row = VYQLogic::DataTables::Row<VYQLogic::VYQUnlockInfo>(FeatureOf(propId_)))
        t->set_text("Lv." + std::to_string(row->Level()));
  // An open booster shows either its count badge or the plus sign: 3 left gives the badge, 0 left
  // gives the plus, and a locked one shows neither.
  Show(numBg_, open && count > 0);
  Show(add_, open && count == 0);
}

void VYQPropUseItem::SetInteractable(bool on) {
  InitView();
  if (eng::Button* b = button_.get()) b->set_interactable(on);
  eng::CanvasGroup* g = group_.get();
  if (!g) return;
  g->set_interactable(on);
  // Stops a fade-in still running from an earlier call; otherwise it would go on raising the alpha
  // after the button was dimmed to 0.5.
  eng::Tweens::Kill(g);
  if (on) eng::DoFade(g, 1, 1).SetEase(eng::Ease::OutSine).SetLink(gameObject());
  else g->set_alpha(0.5f);
}

bool VYQPropUseItem::Interactable() const { return button_ && button_->interactable(); }

bool VYQPropUseItem::TryShowUseGuide() {
  if (!IsUnlocked()) return false;
  fw::SettingComponent* settings = VYQGameEntryBase::Setting();
  const std::string id = std::to_string(propId_);
  // A flag under either key counts as shown, for example UserPropGuide110 or VYQPropUseGuide_110.
  // Without a settings store the guide stays closed, as its showing could not be remembered.
  if (!settings || settings->GetBool(GuideKey + id, false) || settings->GetBool(OldGuideKey + id, false)) return false;
  // Stored before the form opens, so leaving the game while the guide is showing does not bring it
  // back on the next run.
  settings->SetBool(GuideKey + id, true);
  settings->Save();
  if (fw::UIComponent* ui = VYQGameEntryBase::UI()) UIExtension::OpenUIForm(ui, PopFormId, fw::UserData(propId_));
  return true;
}

// Runs in two delayed steps, one that switches the effect on and one that switches it off 0.5 s
// later and calls done. Without an effect object done is called at once, before this method
// returns.
void VYQPropUseItem::PlayUseEffect(std::function<void()> done) {
  InitView();
  eng::GameObject* fx = effect_.get();
  if (!fx) {
    if (done) done();  // the level waits on this to give the buttons back
    return;
  }
  // Switched off now and on again in the delayed call, so a use during a running effect activates
  // the object anew.
  fx->SetActive(false);
  eng::Tweens::DelayedCall(0.0f, [fx = eng::Ref<eng::GameObject>(fx), done = std::move(done)]() mutable {
    if (eng::GameObject* f = fx.get()) f->SetActive(true);
    eng::Tweens::DelayedCall(0.5f, [fx, done = std::move(done)] {
      if (eng::GameObject* f = fx.get()) f->SetActive(false);
      if (done) done();
    }, false).SetLink(fx.get());
  }, false).SetLink(gameObject());
}

void VYQPropUseItem::OnClick() {
  if (propId_ <= 0 || !IsUnlocked()) return;
  // Checked before the count, so during a running freeze a tap gives the tip even with none left,
  // and neither selects the booster nor opens the buy form.
  if (propId_ == 110 && VYQGameService::Instance()->FreezeTimeLeft() > 0) {
    VYQMsgDialog::ShowLocalizedTip("UseFreezeTip");
    return;
  }
  if (VYQPropsService::Instance()->GetPropNum(propId_) > 0) {
    VYQAnalysService::Instance()->TrackPropUse(propId_);
    // Only selects the booster; the count is not lowered here, and the badge follows when a
    // refresh event arrives.
    VYQGameService::Instance()->SelectProp(propId_);
    return;
  }
  if (fw::UIComponent* ui = VYQGameEntryBase::UI()) UIExtension::OpenUIForm(ui, BuyFormId, fw::UserData(propId_));
}

void VYQPropUseItem::OnEnable() {
  InitView();
  if (!subscribed_) {
    VYQNotification::AddNotification(VYQPropsService::RefreshChannel, fw::EventHandler::Of<&VYQPropUseItem::OnRefresh>(this));
    // Both channels share one handler, and IsPropEvent lets through only events of the refresh
    // type, so other hub messages cause no redraw.
    VYQNotification::AddNotification(VYQPropItem::kHubChannel, fw::EventHandler::Of<&VYQPropUseItem::OnRefresh>(this));
  }
  subscribed_ = true;
  RefreshUI();
}

void VYQPropUseItem::OnDisable() {
  // Mirrors OnEnable: both handlers are removed together, and the flag keeps additions and
  // removals paired.
  if (subscribed_) {
    VYQNotification::RemoveNotification(VYQPropsService::RefreshChannel,
                                        fw::EventHandler::Of<&VYQPropUseItem::OnRefresh>(this));
    VYQNotification::RemoveNotification(VYQPropItem::kHubChannel, fw::EventHandler::Of<&VYQPropUseItem::OnRefresh>(this));
  }
  subscribed_ = false;
}

void VYQPropUseItem::OnRefresh(const void*, const fw::GameEventArgs& e) {
  if (IsPropEvent(e, propId_)) RefreshUI();
}
