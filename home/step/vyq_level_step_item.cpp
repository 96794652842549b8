/*
 * Draws one ladder card and carries out its buttons. SetData stores a copy of the step and Refresh
 * derives picture, number and buttons from that copy and the place in the row. The play button
 * starts the step's level, an advert makes the step current and starts it directly, and a purchase
 * goes through the ladder's SelectStep and a refresh event. Changes meant to last must reach the
 * ladder's own record, found by Live, and then be saved.
 */
#include "home/step/vyq_level_step_item.h"

#include <string>

#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_notification.h"
#include "engine/scene/game_object.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/text.h"
#include "home/level/vyq_level_service.h"
#include "home/step/vyq_level_step_form.h"
#include "home/vyq_home_service.h"
#include "platform/ads/vyq_ad_service.h"
#include "platform/analytics/vyq_analys_service.h"
#include "platform/vyq_pay_data.h"
#include "platform/pay/vyq_pay_service.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_economy_tables.h"
#include "ui/forms/ui_extension.h"
#include "ui/forms/vyq_msg_dialog.h"
#include "ui/images/vyq_image_node.h"
#include "ui/widgets/vyq_ui_services.h"

namespace {
constexpr int kStepAdId = 9;

// A child the card's asset lacks is skipped, here and in the two helpers below.
void Show(eng::GameObject* root, const char* path, bool on) {
  if (eng::GameObject* go = root->Find(path)) go->SetActive(on);
}
void SetText(eng::GameObject* root, const char* path, const std::string& text) {
  eng::GameObject* go = root->Find(path);
  if (eng::Text* t = go ? go->GetComponent<eng::Text>() : nullptr) t->set_text(text);
}
void OnClick(eng::GameObject* root, const char* path, std::function<void()> action) {
  eng::GameObject* go = root->Find(path);
  if (eng::Button* b = go ? go->GetComponent<eng::Button>() : nullptr) b->onClick.AddListener(std::move(action));
}
}  // namespace

void VYQLevelStepItem::Bind() {
  // Refresh calls this on every redraw; without the flag each redraw would add another listener
  // and one tap would run the action several times.
  if (mBound) return;
  mBound = true;
  eng::GameObject* root = gameObject();
  OnClick(root, "ButtonPlay", [this] { OnPlayClick(); });
  OnClick(root, "ButtonAd", [this] { OnAdClick(); });
  OnClick(root, "ButtonPay", [this] { OnPayClick(); });
}

void VYQLevelStepItem::SetData(const VYQLevelStepData& step, int position) {
  // A copy, because the ladder's vector may move or drop its elements while the card still shows
  // the step.
  mStep = step;
  mPosition = position;
  Refresh();
}

// Matches by step number, since positions shift when the front is trimmed. Use the pointer at
// once: a change to the list can invalidate it.
VYQLevelStepData* VYQLevelStepItem::Live() const {
  StepLadder& ladder = Ladder();
  for (int i = 0; i < ladder.Count(); ++i)
    if (ladder.At(i)->Idx == mStep.Idx) return ladder.At(i);
  return nullptr;
}

bool VYQLevelStepItem::ShowsAd() const {
  return mPosition == 0 && mStep.StepStatus() == VYQLevelStepStatus::None && mStep.StepType() == VYQLevelStepType::Ad;
}
bool VYQLevelStepItem::ShowsPay() const {
  // Only the step whose number equals its rule row's id offers the price. If row 5 governs steps 5
  // to 7, step 5 shows it and steps 6 and 7 show the lock while they are behind the front.
  return mStep.StepType() == VYQLevelStepType::Pay && mStep.StepStatus() == VYQLevelStepStatus::None &&
         mStep.Id == mStep.Idx;
}
bool VYQLevelStepItem::ShowsPlay() const {
  return mStep.StepStatus() == VYQLevelStepStatus::Unlocked || mStep.StepStatus() == VYQLevelStepStatus::Current;
}
bool VYQLevelStepItem::ShowsLock() const {
  return mPosition != 0 && mStep.StepStatus() == VYQLevelStepStatus::None && !ShowsPay();
}

void VYQLevelStepItem::Refresh() {
  Bind();
  eng::GameObject* root = gameObject();
  const VYQImageInfo* row = mStep.GetImageInfo();
  if (eng::GameObject* go = root->Find("Mask/Image"))
    if (VYQImageNode* image = go->GetComponent<VYQImageNode>(); image && row)
      image->SetImage(row, mStep.ImageName, /*isSmall*/ true, /*placeholder*/ true);
  SetText(root, "Number/Text", std::to_string(mStep.Idx));
  Show(root, "ButtonAd", ShowsAd());
  Show(root, "ButtonPay", ShowsPay());
  Show(root, "ButtonPlay", ShowsPlay());
  Show(root, "ButtonLock", ShowsLock());
  Show(root, "ImageDone", mStep.StepStatus() == VYQLevelStepStatus::Passed);
  if (mStep.StepType() == VYQLevelStepType::Pay)
    SetText(root, "ButtonPay/TextPrice", VYQPayService::Instance()->GetPriceTextById(Ladder().ShopIdOf(mStep)));
}

void VYQLevelStepItem::OnPlayClick() {
  const VYQImageInfo* row = mStep.GetImageInfo();
  // An Unlocked step shows the play button too, but a tap starts only the Current one.
  if (mStep.StepStatus() != VYQLevelStepStatus::Current || !row) return;
  const bool video = Kind() == StepLadder::Kind::Video;
  if (fw::UIComponent* ui = VYQGameEntryBase::UI())
    UIExtension::CloseUIForm(ui, video ? VYQLevelStepVideoForm::FormId : VYQLevelStepForm::FormId);
  // From here on only locals are used, as the form that owns this card has been told to close.
  const VYQLevelData level = VYQLevelService::MakeLevelData(row, row->Level);
  VYQLevelService::Instance()->StartLevel(&level, /*commit*/ false);
  VYQHomeService::Instance()->OpenForm = video ? VYQOpenFormEnum::LevelStepVideo : VYQOpenFormEnum::LevelStep;
}

void VYQLevelStepItem::OnAdClick() {
  if (!ShowsAd()) return;
  eng::Ref<VYQLevelStepItem> self(this);
  const int idx = mStep.Idx;
  VYQAdService::Instance()->ShowAd(kStepAdId, [self, idx](int status) {
    if (status != CALL_SUCCESS) {
      VYQMsgDialog::ShowLocalizedTip("20022");
      return;
    }
    VYQLevelStepItem* item = self.get();
    // The card may be gone or show another step by the time the advert ends; the captured number
    // keeps the unlock off a different step.
    if (!item || item->mStep.Idx != idx) return;
    // The card unlocks its own step: an advert does not go through the ladder's rules.
    item->mStep.SetStatus(VYQLevelStepStatus::Current);
    // Both copies change: the ladder's record is what SaveData writes, the card's is what Refresh
    // and OnPlayClick read.
    if (VYQLevelStepData* live = item->Live()) live->SetStatus(VYQLevelStepStatus::Current);
    StepLadder& ladder = item->Ladder();
    // Copied before OnPlayClick closes the form, so that tracking does not depend on the card.
    const VYQLevelStepData step = item->mStep;
    ladder.SaveData();
    item->Refresh();
    item->OnPlayClick();
    ladder.TrackCurrent(step);
  }, /*ignoreVip*/ false);
}

void VYQLevelStepItem::OnPayClick() {
  // A card further back may show its price, but buying works only from the front.
  if (mPosition != 0 || !ShowsPay()) return;
  const int shopId = Ladder().ShopIdOf(mStep);
  if (!VYQLogic::DataTables::Row<VYQLogic::VYQShopInfo>(shopId)) return;
  const StepLadder::Kind kind = Kind();
  const VYQLevelStepData step = mStep;
  // Captures the kind and a copy of the step, not the card, so a payment that ends after the form
  // closed still opens the group. SelectStep comes before the event because the refresh draws from
  // the ladder.
  VYQPayService::Instance()->ToPay(shopId, [kind, step](const VYQPayData& record) {
    if (record.mStatus != CALL_SUCCESS) return;
    StepLadder::Of(kind).SelectStep(&step);
    VYQNotification::PushNow(nullptr, VYQLevelStepForm::kStepChannel, VYQLevelStepForm::kRefreshEvent, fw::UserData(true));
  });
}
