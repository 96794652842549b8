/*
 * Runs the forms shown after a lost level and turns the player's choice into a revive, a replay or
 * the way out. The time-up form sells the revive for gold, an ad or a shop pack, and closing it
 * leads to the dead form, which only offers replay or exit. The revive and resurrection forms have
 * their own offers. The revives go through VYQJGameService with a type picked by ReviveTypeFor. Ad
 * answers arrive through callbacks, so each form that shows ads counts its openings and drops an
 * answer meant for an earlier one.
 */
#include "play/forms/vyq_lose_forms.h"

#include <algorithm>

#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_notification.h"
#include "core/math/vyq_math.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "home/level/vyq_level_service.h"
#include "platform/ads/vyq_ad_service.h"
#include "platform/analytics/vyq_analys_service.h"
#include "play/forms/play_forms.h"
#include "play/forms/vyq_prop_forms.h"
#include "play/forms/vyq_game_form.h"
#include "play/level/vyq_game_service.h"
#include "play/level/vyq_jgame_service.h"
#include "play/level/play_fx.h"
#include "progression/props/vyq_prop_items.h"
#include "progression/props/vyq_props_service.h"
#include "progression/shop/vyq_shop_pack.h"
#include "progression/shop/vyq_shop_service.h"
#include "progression/vip/vyq_vip_service.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_economy_tables.h"
#include "ui/forms/ui_extension.h"
#include "ui/forms/vyq_msg_dialog.h"
#include "ui/forms/vyq_ui_localization.h"

namespace {
// Missing nodes and missing components both end as an empty ref, so each form works with the parts
// its template has.
template <class T>
eng::Ref<T> At(eng::GameObject* root, const char* path) {
  eng::GameObject* go = root->Find(path);
  return go ? eng::Ref<T>(go->GetComponent<T>()) : eng::Ref<T>();
}

void OpenForm(int id, const fw::UserData& data = {}) {
  if (fw::UIComponent* ui = VYQGameEntryBase::UI()) UIExtension::OpenUIForm(ui, id, data);
}

// Reads the current level from the game service, so it must run before ExitGame; with no level
// nothing is reported.
void TrackFailedLevel() {
  const VYQLevelData* level = VYQGameService::Instance()->CurrentLevel();
  if (!level) return;
  VYQAnalysService::Instance()->TrackLevelEnd(*level, false);
}

// Prop id used both for the gold counters and for paying the gold price.
constexpr int kGold = 101;
}  // namespace

// Bomb and door losses need their own way back; the rest use Rivive. An argument that is neither
// is replaced by the last recorded loss: None after a door loss gives DoorCloseLose, and None
// after a time-up gives Rivive.
GameRestartType LoseForms::ReviveTypeFor(GameRestartType lost) {
  if (lost != GameRestartType::BombLose && lost != GameRestartType::DoorCloseLose)
    lost = VYQJGameService::Instance()->LastLoseType();
  if (lost == GameRestartType::BombLose || lost == GameRestartType::DoorCloseLose) return lost;
  return GameRestartType::Rivive;
}

// ---- time-up form -------------------------------------------------------------------------------

VYQGameTimeForm::VYQGameTimeForm() = default;
VYQGameTimeForm::~VYQGameTimeForm() = default;

void VYQGameTimeForm::OnInit(const fw::UserData& userData) {
  UGuiForm::OnInit(userData);
  eng::GameObject* root = gameObject();
  mBigBg = At<eng::RectTransform>(root, "Content/ContentBase/ImagBigBg");
  // The resting height is read once here, so the shift in OnOpen starts from the same value each
  // time and does not add up over openings.
  if (eng::RectTransform* bg = mBigBg.get()) mBigBgY = bg->anchoredPosition().y;
  if (eng::GameObject* pay = root->Find("Content/ContentBase/PayNode")) {
    mPayNode = eng::Ref<eng::GameObject>(pay);
    // Without the cell or its rect transform mPackItem stays null, and PickPackOffer then offers
    // no pack.
    if (eng::GameObject* cell = pay->Find("PackItem"))
      if (auto* rect = dynamic_cast<eng::RectTransform*>(cell->transform())) mPackItem.reset(VYQShopPackItem::Create(rect));
  }
  mTextTime = At<eng::Text>(root, "Content/ContentBase/ImagBigBg/ImageSmallBg/TextTime");
  mTextPrice = At<eng::Text>(root, "Content/ContentBase/ImagBigBg/ButtonDiamond/Layout/Text");
  mGold = At<VYQPropItem>(root, "Content/Top/ItemPropGold");
  mTitle = At<VYQUILocalization>(root, "Content/ContentBase/ImagBigBg/Title");
  AddButtonListener("Content/ContentBase/ImagBigBg/ButtonClose", [this] { OnCloseClick(); });
  AddButtonListener("Content/ContentBase/ImagBigBg/ButtonDiamond", [this] { OnGoldClick(); });
  AddButtonListener("Content/ContentBase/ImagBigBg/ButtonAd", [this] { OnAdClick(); });
}

void VYQGameTimeForm::OnOpen(const fw::UserData& userData) {
  UGuiForm::OnOpen(userData);
  // Numbers this opening; OnAdClick captures the number to recognise a late answer.
  ++mOpens;
  if (VYQPropItem* gold = mGold.get()) gold->SetProp(kGold, false);
  // One gold counter on the screen: the form's, beside the price it asks.
  if (VYQGameForm* game = VYQGameForm::Current()) game->CoverGoldCounter(this, true);
  const bool offered = PickPackOffer();
  // Without a pack the pay node is hidden and the panel moves down by kNoPackShift; with one it
  // returns to its resting height.
  if (eng::GameObject* pay = mPayNode.get()) pay->SetActive(offered);
  if (eng::RectTransform* bg = mBigBg.get()) {
    eng::Vector2 p = bg->anchoredPosition();
    p.y = offered ? mBigBgY : mBigBgY - kNoPackShift;
    bg->set_anchoredPosition(p);
  }
  // The title says what lost the level; the offer is the same for every loss.
  const GameRestartType* lost = userData.Get<GameRestartType>();
  // Opened without a loss type, the form falls back to None and shows the time-up title.
  const GameRestartType kind = lost ? *lost : GameRestartType::None;
  if (VYQUILocalization* title = mTitle.get())
    title->SetKey(kind == GameRestartType::BombLose ? "BombLoseTitle" : kind == GameRestartType::DoorCloseLose ? "NoDoorTitle" : "TimeUpTitle");
  if (eng::Text* t = mTextTime.get()) t->set_text("+" + std::to_string(int(kExtraSeconds)) + "s");
  if (eng::Text* t = mTextPrice.get()) t->set_text("x" + std::to_string(kGoldPrice));
  PlayPopupOpenAnimation(this, mBigBg ? mBigBg->gameObject() : nullptr);
}

void VYQGameTimeForm::OnClose(bool isShutdown, const fw::UserData& userData) {
  // The handler captures this form, so it is removed before a later purchase could revive from a
  // closed form.
  if (VYQShopPackItem* pack = mPackItem.get()) pack->OnBought = nullptr;
  // Pairs with the call in OnOpen; without it the game form's own gold counter would stay covered.
  if (VYQGameForm* game = VYQGameForm::Current()) game->CoverGoldCounter(this, false);
  UGuiForm::OnClose(isShutdown, userData);
}

bool VYQGameTimeForm::PickPackOffer() {
  mPacks = VYQShopService::Instance()->PacksOnOffer();
  VYQShopPackItem* pack = mPackItem.get();
  // An old handler is cleared here too, so a cell without an offer cannot trigger a revive.
  if (mPacks.empty() || !pack) {
    if (pack) pack->OnBought = nullptr;
    return false;
  }
  const auto* row = mPacks[size_t(VYQMath::RandomRange(0, int(mPacks.size())))];
  pack->SetData(row);
  pack->OnBought = [this] { OnPackBought(); };
  return true;
}

void VYQGameTimeForm::ReviveAndClose() {
  // None makes ReviveTypeFor use the last recorded loss, so gold, ad and pack all revive in the
  // way that loss needs.
  VYQJGameService::Instance()->Revive(LoseForms::ReviveTypeFor(GameRestartType::None));
  Close(true);
}

void VYQGameTimeForm::OnGoldClick() {
  PlayFx::PlayUISound(5);
  auto* props = VYQPropsService::Instance();
  // The balance is checked before anything is spent. If either call fails, the tip shows and the
  // form stays open, so the other offers can still be taken.
  if (!props->HasEnoughProp(kGold, kGoldPrice) || !props->TryUseProp(kGold, kGoldPrice)) {
    VYQMsgDialog::ShowLocalizedTip("20021");
    return;
  }
  ReviveAndClose();
}

void VYQGameTimeForm::OnAdClick() {
  PlayFx::PlayUISound(5);
  // If the form opens as number 3 and is closed and reopened as number 4 before the ad ends, the
  // answer still carries 3 and is ignored. Otherwise the old ad would revive on behalf of the new
  // opening.
  const int serial = mOpens;
  VYQAdService::Instance()->ShowAd(kAdId, [this, serial](const VYQAdData& r) {
    if (mOpens != serial || !available()) return;  // the form went away meanwhile
    if (r.mStatus == CALL_SUCCESS) ReviveAndClose();
    else VYQMsgDialog::ShowLocalizedTip("20022");
  }, false);
}

void VYQGameTimeForm::OnPackBought() { ReviveAndClose(); }

void VYQGameTimeForm::OnCloseClick() {
  PlayFx::PlayUISound(5);
  // Both are pop-ups shown one at a time: this one goes first so the lose form may open.
  Close(true);
  OpenForm(VYQGameDeadForm::FormId);
}

// ---- final lose form ----------------------------------------------------------------------------

void VYQGameDeadForm::OnInit(const fw::UserData& userData) {
  UGuiForm::OnInit(userData);
  AddButtonListener("Content/ContentBase/ImagBigBg/ButtonClose", [this] { OnCloseClick(); });
  AddButtonListener("Content/ContentBase/ImagBigBg/ButtonReplay", [this] { OnReplayClick(); });
}

void VYQGameDeadForm::OnOpen(const fw::UserData& userData) {
  UGuiForm::OnOpen(userData);
  PlayPopupOpenAnimation(this, gameObject()->Find("Content/ContentBase/ImagBigBg"));
}

void VYQGameDeadForm::OnClose(bool isShutdown, const fw::UserData& userData) { UGuiForm::OnClose(isShutdown, userData); }

void VYQGameDeadForm::OnReplayClick() {
  PlayFx::PlayUISound(5);
  // The status goes back to None first, so the replay does not begin from the status the loss left
  // behind.
  VYQJGameService::Instance()->SetGameStatus(GameEnumStatus::None);
  VYQGameService::Instance()->ReplayGame();
  Close(true);
}

void VYQGameDeadForm::OnCloseClick() {
  PlayFx::PlayUISound(5);
  // Closed first: the load form of the way out is a pop-up too.
  Close(true);
  // With no current level the button only closes the form. Otherwise the loss is reported first,
  // while the level can still be read, and then both services leave the game.
  if (VYQGameService::Instance()->CurrentLevel()) {
    TrackFailedLevel();
    VYQGameService::Instance()->ExitGame();
    VYQJGameService::Instance()->QuitGame();
  }
}

// ---- revive form --------------------------------------------------------------------------------

void VYQReviveForm::OnInit(const fw::UserData& userData) {
  UGuiForm::OnInit(userData);
  eng::GameObject* root = gameObject();
  AddButtonListener("ContentBase/ImagBigBg/ButtonClose", [this] { OnCloseClick(); });
  AddButtonListener("ContentBase/ImagBigBg/Layout/ButtonReplay", [this] { OnReplayClick(); });
  AddButtonListener("ContentBase/ImagBigBg/Layout/ButtonRevive", [this] { OnReviveClick(); });
  if (eng::GameObject* icon = root->Find("ContentBase/ImagBigBg/Layout/ButtonRevive/Image")) mAdIcon = eng::Ref<eng::GameObject>(icon);
  mTextDesc = At<eng::Text>(root, "ContentBase/ImagBigBg/ImageSmallBg/TextDesc");
}

void VYQReviveForm::OnOpen(const fw::UserData& userData) {
  UGuiForm::OnOpen(userData);
  ++mOpens;
  const ReviveEnum* choice = userData.Get<ReviveEnum>();
  // The choice is kept for Revive, which passes it on to ReviveGame; without user data it is None.
  mChoice = choice ? *choice : ReviveEnum::None;
  // The flag keeps one subscription at most, even if OnOpen runs twice without a close between,
  // and lets OnClose remove just what was added.
  if (!mSubscribed) {
    VYQNotification::AddNotification(kVipChannel, fw::EventHandler::Of<&VYQReviveForm::OnEventHandle>(this));
    mSubscribed = true;
  }
  // The choice with value 1 gets text 20014, every other value 20013.
  if (eng::Text* t = mTextDesc.get()) t->set_text(PlayForms::Text(int(mChoice) == 1 ? "20014" : "20013"));
  RefreshAdIcon();
  PlayPopupOpenAnimation(this, gameObject()->Find("ContentBase/ImagBigBg"));
}

void VYQReviveForm::OnClose(bool isShutdown, const fw::UserData& userData) {
  if (mSubscribed) {
    // The handler is built again from the same method and object so that it matches the one added
    // in OnOpen.
    VYQNotification::RemoveNotification(kVipChannel, fw::EventHandler::Of<&VYQReviveForm::OnEventHandle>(this));
    mSubscribed = false;
  }
  UGuiForm::OnClose(isShutdown, userData);
}

void VYQReviveForm::OnEventHandle(const void* sender, const fw::GameEventArgs& e) {
  UGuiForm::OnEventHandle(sender, e);
  auto* a = dynamic_cast<const VYQEventArgs*>(&e);
  // Other events on the channel are ignored, and the cast gives null for other argument types. A
  // VIP change while the form is open thus updates the ad icon at once.
  if (a && a->Id() == kVipChannel && a->EventType == "VIPReloadData") RefreshAdIcon();
}

void VYQReviveForm::RefreshAdIcon() {
  // The icon marks a revive that costs an ad, so it is hidden while VIP makes the revive free.
  if (eng::GameObject* icon = mAdIcon.get()) icon->SetActive(!VYQVipService::Instance()->IsFreeReviveVip());
}

void VYQReviveForm::OnReviveClick() {
  PlayFx::PlayUISound(5);
  // VIP is asked again at the click instead of being read from the icon, and a free revive skips
  // the ad altogether.
  if (VYQVipService::Instance()->IsFreeReviveVip()) {
    Revive();
    return;
  }
  const int serial = mOpens;
  VYQAdService::Instance()->ShowAd(kAdId, [this, serial](const VYQAdData& r) {
    // The number is compared before the result is looked at, so an answer from an earlier opening
    // neither revives nor shows a tip.
    if (mOpens != serial || !available()) return;
    if (r.mStatus == CALL_SUCCESS) Revive();
    else VYQMsgDialog::ShowLocalizedTip("20022");
  }, true);
}

// Reached directly by VIP players and through a successful ad by the others. The game service gets
// the player's choice, while the status machine gets the kind of loss; play is set to Playing only
// after both have been told.
void VYQReviveForm::Revive() {
  auto* flow = VYQGameService::Instance();
  flow->ReviveGame(mChoice);
  // The level itself comes back through the status machine: the clock, the locks or the bomb.
  VYQJGameService::Instance()->Revive(LoseForms::ReviveTypeFor(GameRestartType::None));
  flow->SetPlayState(GameStatus::Playing);
  Close(true);
  VYQAnalysService::Instance()->TrackReviveSuccess();
}

void VYQReviveForm::OnReplayClick() {
  PlayFx::PlayUISound(5);
  VYQGameService::Instance()->ReplayGame();
  Close(true);
}

void VYQReviveForm::OnCloseClick() {
  PlayFx::PlayUISound(5);
  // The report names the level before the way out clears it.
  const VYQLevelData* level = VYQLevelService::Instance()->HasCurrentLevel() ? &VYQLevelService::Instance()->PlayData().CurLevelData : nullptr;
  // The record is copied because the pointer leads into the level service's play data, which the
  // exit clears. After ExitGame the pointer is only tested for null, never read through.
  const VYQLevelData record = level ? *level : VYQLevelData();
  Close(true);
  VYQGameService::Instance()->ExitGame();
  if (level) VYQAnalysService::Instance()->TrackLevelEnd(record, false);
}

// ---- resurrection form --------------------------------------------------------------------------

void VYQResurrectionForm::OnInit(const fw::UserData& userData) {
  UGuiForm::OnInit(userData);
  mGold = At<VYQPropItem>(gameObject(), "Top/ItemPropGold");
  AddButtonListener("Top/ButtonHome", [this] { OnHomeClick(); });
  AddButtonListener("Content/Layout/ButtonGold", [this] { OnGoldClick(); });
  AddButtonListener("Content/Layout/ButtonAd", [this] { OnAdClick(); });
}

void VYQResurrectionForm::OnOpen(const fw::UserData& userData) {
  UGuiForm::OnOpen(userData);
  ++mOpens;
  const GameRestartType* type = userData.Get<GameRestartType>();
  // Without a type the default is Rivive, which ReviveTypeFor still replaces with a recorded bomb
  // or door loss.
  mRestartType = type ? *type : GameRestartType::Rivive;
  if (VYQPropItem* gold = mGold.get()) gold->SetProp(kGold, false);
  PlayPopupOpenAnimation(this, gameObject()->Find("Content"));
}

void VYQResurrectionForm::ReviveAndClose() {
  // The type given at opening counts only if it is a bomb or door loss; otherwise the last
  // recorded loss decides.
  VYQJGameService::Instance()->Revive(LoseForms::ReviveTypeFor(mRestartType));
  Close(true);
}

void VYQResurrectionForm::OnGoldClick() {
  PlayFx::PlayUISound(5);
  // The revive depends on the payment going through; if it does not, the form stays open with the
  // ad and home buttons still usable.
  if (VYQPropsService::Instance()->TryUseProp(kGold, kGoldPrice)) ReviveAndClose();
}

void VYQResurrectionForm::OnAdClick() {
  PlayFx::PlayUISound(5);
  const int serial = mOpens;
  VYQAdService::Instance()->ShowAd(kAdId, [this, serial](const VYQAdData& r) {
    // Same guard as in the other ad offers: the answer counts only for the opening that asked for
    // it, and only while the form is available.
    if (mOpens != serial || !available()) return;
    if (r.mStatus == CALL_SUCCESS) ReviveAndClose();
    else VYQMsgDialog::ShowLocalizedTip("20022");
  }, false);
}

void VYQResurrectionForm::OnHomeClick() {
  PlayFx::PlayUISound(5);
  // The report comes first because leaving the game clears the level it names; the form is closed
  // before the exit starts.
  TrackFailedLevel();
  Close(true);
  VYQGameService::Instance()->ExitGame();
}
