/*
 * Sells one unit of a prop for gold or for a watched ad, and shows a confirmation once the unit is
 * granted. OnInit binds the widgets and buttons, OnOpen picks the prop, fills in its row and
 * pauses a running level, and OnClose undoes the pause. Both ways of paying end in Granted, which
 * swaps the buy node for the get node. That swap is also the form's state: Buying reads it, and
 * the click handlers refuse to act once it has happened.
 */
#include "progression/props/vyq_prop_buy_form.h"

#include "core/entry/vyq_game_entry_base.h"
#include "engine/scene/reflect.h"
#include "platform/ads/vyq_ad_service.h"
#include "platform/analytics/vyq_analys_service.h"
#include "play/forms/play_forms.h"
#include "play/forms/vyq_prop_forms.h"
#include "play/level/vyq_jgame_service.h"
#include "progression/props/vyq_prop_items.h"
#include "progression/props/vyq_props_service.h"
#include "startup/datatable/vyq_economy_tables.h"
#include "ui/forms/vyq_msg_dialog.h"
#include "ui/images/ui_utils.h"
#include "ui/widgets/vyq_ui_services.h"

namespace {
// A missing object gives an empty reference instead of failing, which is why the widgets are
// tested with get() before use.
template <class T>
eng::Ref<T> Child(eng::GameObject* root, const char* path) {
  eng::GameObject* go = root->Find(path);
  return go ? eng::Ref<T>(go->GetComponent<T>()) : eng::Ref<T>();
}

void Show(const eng::Ref<eng::GameObject>& go, bool on) {
  if (eng::GameObject* g = go.get()) g->SetActive(on);
}

}  // namespace

void VYQPropBuyForm::RegisterTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  PlayForms::RegisterTypes();  // the gold counter
  eng::TypeRegistry::Get().RegisterComponent<VYQPropBuyForm>("VYQPropBuyForm");
}

void VYQPropBuyForm::OnInit(const fw::UserData& userData) {
  UGuiForm::OnInit(userData);
  eng::GameObject* root = gameObject();
  gold_ = Child<VYQPropItem>(root, "Content/Top/VYQPropItem");
  icon_ = Child<eng::Image>(root, "Content/ContentNode/ImageIcon");
  count_ = Child<eng::Text>(root, "Content/ContentNode/ImageIcon/TextNum");
  desc_ = Child<eng::Text>(root, "Content/ContentNode/TextDesc");
  title_ = Child<eng::Text>(root, "Content/ContentNode/TextTitle");
  price_ = Child<eng::Text>(root, "Content/ContentNode/BuyNode/ButtonGold/Layout/Text");
  buyNode_ = eng::Ref<eng::GameObject>(root->Find("Content/ContentNode/BuyNode"));
  getNode_ = eng::Ref<eng::GameObject>(root->Find("Content/ContentNode/GetNode"));
  AddButtonListener("Content/ContentNode/BuyNode/ButtonGold", [this] { OnGoldClick(); });
  AddButtonListener("Content/ContentNode/BuyNode/ButtonAd", [this] { OnAdClick(); });
  AddButtonListener("Content/ContentNode/BuyNode/ButtonClose", [this] { OnCloseClick(); });
  AddButtonListener("Content/ContentNode/GetNode/ButtonContinue", [this] { OnCloseClick(); });
}

void VYQPropBuyForm::OnOpen(const fw::UserData& userData) {
  UGuiForm::OnOpen(userData);
  // Opened without a booster (the developer's form list): the first one.
  const int* prop = userData.Get<int>();
  propId_ = prop ? *prop : 110;
  // Null when the prop has no row; the texts and icon are then left as they are and OnGoldClick
  // does nothing.
  row_ = VYQPropsService::Instance()->GetPropInfo(propId_);
  if (VYQPropItem* gold = gold_.get()) gold->SetProp(int(VYQPropEnum::Gold), false);
  if (eng::Text* t = title_.get()) t->set_text(PlayForms::Text(VYQGamePropPopForm::TitleKey(propId_)));
  if (row_) {
    if (eng::Text* t = price_.get()) t->set_text("x" + std::to_string(row_->Price()));  // as the time-up form's gold price
    if (eng::Text* t = desc_.get()) t->set_text(PlayForms::Text("PropDesc" + std::to_string(propId_)));
    if (eng::Text* t = count_.get()) t->set_text("x1");
    if (eng::Image* image = icon_.get()) UIUtils::ReplaceImageAtlasInModules(image, row_->AtlasPath(), row_->Icon(), false);
  }
  // Reset on each opening, since Granted leaves the nodes the other way round after a purchase.
  Show(buyNode_, true);
  Show(getNode_, false);
  // The level waits while the player chooses; the drags stop with the popup flag.
  VYQJGameService* game = VYQJGameService::Instance();
  // Remembers whether this form did the pausing, so that OnClose does not resume a level that was
  // already stopped.
  pausedLevel_ = game->IsPlaying();
  if (pausedLevel_) game->RequestGameStatus(GameEnumStatus::GamePause);
  // Keeps the earlier flag, because another popup may already be open under this one and must
  // still count as open after this one closes.
  popupWasOpen_ = game->PopupOpen();
  game->SetPopupOpen(true);
}

bool VYQPropBuyForm::Buying() const { return buyNode_ && buyNode_->activeSelf(); }

void VYQPropBuyForm::OnGoldClick() {
  if (!row_ || !Buying()) return;
  VYQPropsService* props = VYQPropsService::Instance();
  const int price = row_->Price();
  if (!props->HasEnoughProp(int(VYQPropEnum::Gold), price)) {
    VYQMsgDialog::ShowLocalizedTip("20021");
    return;
  }
  // The gold is taken before the unit is added, and a refused payment ends here with nothing
  // granted or tracked.
  if (!props->TryUseProp(int(VYQPropEnum::Gold), price)) return;
  props->AddProp(propId_, 1, true);
  VYQAnalysService::Instance()->TrackPropGet(propId_);
  VYQAnalysService::Instance()->TrackCoinUseByScene(price, propId_);
  Granted();
}

void VYQPropBuyForm::OnAdClick() {
  if (!Buying()) return;
  eng::Ref<VYQPropBuyForm> self(this);
  // Copied because the ad can outlast this opening: OnClose sets propId_ to 0, and a later opening
  // can set another prop.
  const int prop = propId_;
  VYQAdService::Instance()->ShowAd(kAdId, [self, prop](int status) {
    if (status != CALL_SUCCESS) {
      VYQMsgDialog::ShowLocalizedTip("20022");
      return;
    }
    VYQPropsService::Instance()->AddProp(prop, 1, true);
    VYQAnalysService::Instance()->TrackPropGet(prop);
    // The unit is granted whatever became of the form; only the display depends on it. If 110 was
    // asked for and the form now shows 111, 110 is still added but the buy choices for 111 stay.
    if (VYQPropBuyForm* form = self.get(); form && form->propId_ == prop) form->Granted();
  }, false);
}

void VYQPropBuyForm::Granted() {
  Show(buyNode_, false);
  Show(getNode_, true);
}

void VYQPropBuyForm::OnClose(bool isShutdown, const fw::UserData& userData) {
  UGuiForm::OnClose(isShutdown, userData);
  VYQJGameService* game = VYQJGameService::Instance();
  game->SetPopupOpen(popupWasOpen_);
  // Resumes only a level this form paused and that is still paused; if something else changed the
  // status meanwhile, that status stands. On shutdown the level is left alone.
  if (pausedLevel_ && !isShutdown && game->IsPaused()) game->RequestGameStatus(game->PrevStatus());
  pausedLevel_ = false;
  propId_ = 0;
  row_ = nullptr;
}
