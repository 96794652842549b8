/*
 * Gates one video picture and turns the player's choice into StartVipVideoLevel, with true to play
 * and false to skip. OnOpen settles which picture is offered, and RefreshUI shows its still image
 * until the video reports ready. The ad, gold and VIP buttons all end in StartVideoLevel once
 * their own condition is met. They share picture_, and while it is null they do nothing.
 */
#include "progression/vip/vyq_vip_level_form.h"

#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_notification.h"
#include "core/log/vyq_debug.h"
#include "engine/scene/reflect.h"
#include "home/image/vyq_image_service.h"
#include "home/level/vyq_level_service.h"
#include "platform/ads/vyq_ad_service.h"
#include "progression/props/vyq_props_service.h"
#include "progression/vip/vyq_vip_popup_form.h"
#include "progression/vip/vyq_vip_service.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_economy_tables.h"
#include "ui/forms/register_ui_forms.h"
#include "ui/forms/ui_extension.h"
#include "ui/forms/vyq_msg_dialog.h"
#include "ui/images/vyq_image_node.h"
#include "ui/images/vyq_image_records.h"
#include "ui/images/vyq_video_node.h"
#include "ui/widgets/register_ui_widgets.h"

namespace {
constexpr int kGold = 101;
constexpr int kVipVideoType = 8;
constexpr int kVipPopupForm = 11025;
constexpr int kPriceRow = 5;

// Gives an empty Ref when the root, the child or the component is missing. Users of these Refs
// test get() first, so a prefab without one of these children only loses that part of the display.
template <class T>
eng::Ref<T> Child(eng::GameObject* root, const char* path) {
  eng::GameObject* go = root ? root->Find(path) : nullptr;
  return go ? eng::Ref<T>(go->GetComponent<T>()) : eng::Ref<T>();
}
}  // namespace

void VYQVipLevelForm::RegisterTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  // The popup's RegisterTypes below makes these two calls as well, so both must bear being
  // repeated.
  RegisterUIFormTypes();
  RegisterUIWidgetTypes();
  VYQVipPopupForm::RegisterTypes();  // its VIP button opens the plans
  eng::TypeRegistry::Get().RegisterComponent<VYQVipLevelForm>("VYQVipLevelForm");
}

void VYQVipLevelForm::OnInit(const fw::UserData& userData) {
  UGuiForm::OnInit(userData);
  eng::GameObject* root = gameObject();
  AddButtonListener("ContentBase/ImagBigBg/ButtonClose", [this] { OnCloseClick(); });
  AddButtonListener("ContentBase/Center/Layout/ButtonAd", [this] { OnAdClick(); });
  AddButtonListener("ContentBase/Center/Layout/ButtonGold", [this] { OnGoldClick(); });
  AddButtonListener("ContentBase/Center/Layout/ButtonVip", [this] { OnVipClick(); });
  goldButton_ = eng::Ref<eng::GameObject>(root->Find("ContentBase/Center/Layout/ButtonGold"));
  price_ = Child<eng::Text>(root, "ContentBase/Center/Layout/ButtonGold/TextPrice");
  video_ = Child<VYQVideoNode>(root, "ContentBase/Center/Mask/VideoNode");
  image_ = Child<VYQImageNode>(root, "ContentBase/Center/Mask/Image");
  lock_ = eng::Ref<eng::GameObject>(root->Find("ContentBase/Center/lock"));
  const auto* row = VYQLogic::DataTables::Row<VYQLogic::VYQVIPInfo>(kPriceRow);
  if (!row) VYQDebug::Error("VYQVipLevelForm: VIPInfo row 5 is missing; the gold price is 0");
  // Read once for the form object. RefreshUI prints this value and OnGoldClick charges it, so the
  // label and the charge agree.
  goldPrice_ = row ? int(row->Price()) : 0;
}

void VYQVipLevelForm::OnOpen(const fw::UserData& userData) {
  UGuiForm::OnOpen(userData);
  // No flag guards this subscription, so each open must be matched by one OnClose.
  VYQNotification::AddNotification(kVipChannel, fw::EventHandler::Of<&VYQVipLevelForm::OnEventHandle>(this));
  closePending_ = false;
  // A picture handed over by the opener wins; only without one does the image service pick an
  // unowned one.
  picture_ = userData.As<VYQImageInfo>();
  if (!picture_) picture_ = VYQImageService::Instance()->PickUnownedImage("VIPVIDEO");
  videoReady_ = false;
  if (!picture_) {
    // Every VIP video has been met: nothing to unlock here. The form closes as a skip does, and the
    // level service then plays the level number as a normal level.
    VYQDebug::LogWarning("VYQVipLevelForm: no VIP video picture to offer; the form closes and skips");
    // The close waits for the first OnUpdate, so OnOpen can finish before the form starts to
    // close.
    closePending_ = true;
    return;
  }
  RefreshUI();
}

void VYQVipLevelForm::OnUpdate(float elapse, float realElapse) {
  UGuiForm::OnUpdate(elapse, realElapse);
  if (!closePending_) return;
  // Cleared before closing, so a further update cannot skip the level a second time.
  closePending_ = false;
  OnCloseClick();
}

void VYQVipLevelForm::OnClose(bool isShutdown, const fw::UserData& userData) {
  VYQNotification::RemoveNotification(kVipChannel, fw::EventHandler::Of<&VYQVipLevelForm::OnEventHandle>(this));
  if (VYQVideoNode* v = video_.get()) v->StopVideo();
  UGuiForm::OnClose(isShutdown, userData);
}

void VYQVipLevelForm::OnEventHandle(const void* sender, const fw::GameEventArgs& e) {
  UGuiForm::OnEventHandle(sender, e);
  auto* a = dynamic_cast<const VYQEventArgs*>(&e);
  // OnVipClick leaves this form open under the popup, so a VIP change made there arrives here and
  // updates the gold button and the lock. Without a picture there is nothing to redraw.
  if (a && a->Id() == kVipChannel && a->EventType == "VIPReloadData" && picture_) RefreshUI();
}

void VYQVipLevelForm::RefreshUI() {
  if (!picture_) return;
  if (VYQImageNode* n = image_.get()) {
    // A refresh after the video has become ready keeps the still image hidden instead of covering
    // the video again.
    n->gameObject()->SetActive(!videoReady_);
    n->SetImage(picture_, picture_->ImageName, true, true);
  }
  eng::Ref<VYQVipLevelForm> self(this);
  // The video may become ready late. The Ref covers a form that is gone, and the comparison covers
  // one reopened with another picture: if A was shown and B is now, A's answer must not hide B's
  // still image.
  const VYQImageInfo* shown = picture_;
  if (VYQVideoNode* v = video_.get())
    v->SetupVideo(*picture_, true, [self, shown] {
      if (VYQVipLevelForm* form = self.get(); form && form->picture_ == shown) form->OnVideoReady();
    });
  VYQVipService* vip = VYQVipService::Instance();
  // The gold button and the lock follow different questions. With an active tier that does not
  // make VIP videos free, the lock is hidden but the gold button stays.
  if (eng::GameObject* g = goldButton_.get()) g->SetActive(!vip->IsVipVideoFree());
  if (eng::Text* t = price_.get()) t->set_text(std::to_string(goldPrice_));
  if (eng::GameObject* l = lock_.get()) l->SetActive(!vip->IsVipActive());
}

void VYQVipLevelForm::OnVideoReady() {
  videoReady_ = true;
  if (VYQImageNode* n = image_.get()) n->gameObject()->SetActive(false);
}

void VYQVipLevelForm::OnAdClick() {
  if (!picture_) return;
  eng::Ref<VYQVipLevelForm> self(this);
  VYQAdService::Instance()->ShowAd(kAdId, [self](int status) {
    // Any other status shows a tip and leaves the form open, so the player can still choose gold
    // or VIP.
    if (status != CALL_SUCCESS) {
      VYQMsgDialog::ShowLocalizedTip("20022");
      return;
    }
    if (VYQVipLevelForm* form = self.get(); form && form->picture_) form->StartVideoLevel();
  }, true);
}

void VYQVipLevelForm::OnGoldClick() {
  if (!picture_) return;
  VYQPropsService* props = VYQPropsService::Instance();
  if (!props->HasEnoughProp(kGold, goldPrice_)) {
    VYQMsgDialog::ShowLocalizedTip("20021");
    return;
  }
  // The check above only picks the tip; this call takes the gold and may still refuse, and then no
  // level starts.
  if (!props->TryUseProp(kGold, goldPrice_)) return;
  // Taken before StartVideoLevel closes the form, so the marking below needs nothing from it. Of
  // the three ways in, only this one marks the picture as obtained here.
  const int id = picture_->Id();
  StartVideoLevel();
  VYQImageService::Instance()->MarkImageObtained(id, kVipVideoType);
}

void VYQVipLevelForm::OnVipClick() {
  if (!picture_) return;
  if (VYQVipService::Instance()->IsVipVideoFree()) StartVideoLevel();
  else UIExtension::OpenUIForm(VYQGameEntryBase::UI(), kVipPopupForm);
}

// Needs a picture: it reads picture_ unchecked, and its callers test it first.
void VYQVipLevelForm::StartVideoLevel() {
  const int id = picture_->Id();
  VYQLevelService::Instance()->StartVipVideoLevel(id, true);
  Close(true);
}

void VYQVipLevelForm::OnCloseClick() {
  // Kept in a local, so the skip after Close does not depend on the form's state. With no picture
  // the id passed is 0. The home screen is asked for its next suggestion only on this path, not
  // when a level starts.
  const VYQImageInfo* picture = picture_;
  Close(true);
  VYQLevelService::Instance()->StartVipVideoLevel(picture ? picture->Id() : 0, false);
  VYQNotification::Push(this, kHomeChannel, "RefreshSuggest_");
}
