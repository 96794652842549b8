/*
 * Sells the paid videos as one pack and leads the buyer into the album. OnOpen reads the shop row,
 * which gives both the price text and the id that OnBuyClick pays for, and picks preview pictures
 * from the video list. A successful payment unlocks the videos, closes this form and opens the
 * album in its show-off mode. Closing without a purchase takes a different path and asks the home
 * screen to refresh its suggestions.
 */
#include "home/video/vyq_video_pack_form.h"

#include <string>

#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_notification.h"
#include "engine/scene/game_object.h"
#include "engine/scene/reflect.h"
#include "engine/ui/text.h"
#include "home/video/vyq_video_form.h"
#include "home/video/vyq_video_service.h"
#include "platform/pay/vyq_pay_service.h"
#include "platform/vyq_pay_data.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_economy_tables.h"
#include "startup/datatable/vyq_picture_tables.h"
#include "ui/forms/register_ui_forms.h"
#include "ui/forms/ui_extension.h"
#include "ui/images/vyq_image_node.h"
#include "ui/widgets/register_ui_widgets.h"
#include "ui/widgets/vyq_ui_services.h"

namespace {
// Number of preview frames, named ImageBg1 to ImageBg3.
constexpr int kPictures = 3;
}

void VYQVideoPackForm::RegisterTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterUIFormTypes();
  RegisterUIWidgetTypes();
  eng::TypeRegistry::Get().RegisterComponent<VYQVideoPackForm>("VYQVideoPackForm");
}

void VYQVideoPackForm::OnInit(const fw::UserData& userData) {
  UGuiForm::OnInit(userData);
  mBuy = eng::Ref<eng::GameObject>(gameObject()->Find("Content/ButtonBuy"));
  if (eng::GameObject* go = gameObject()->Find("Content/ButtonBuy/TextPrice")) mPrice = eng::Ref<eng::Text>(go->GetComponent<eng::Text>());
  AddButtonListener("Content/ButtonBuy", [this] { OnBuyClick(); });
  AddButtonListener("Content/ButtonClose", [this] { OnCloseClick(); });
}

void VYQVideoPackForm::OnOpen(const fw::UserData& userData) {
  UGuiForm::OnOpen(userData);
  mRow = VYQLogic::DataTables::Row<VYQLogic::VYQShopInfo>(ShopId);
  if (eng::Text* t = mPrice.get()) t->set_text(VYQPayService::Instance()->GetPriceText(mRow));
  // A successful purchase hides the button, so it has to be shown again if the form is reused.
  if (eng::GameObject* buy = mBuy.get()) buy->SetActive(true);
  // The clips of the first paid video stand for the pack.
  VYQVideoService* videos = VYQVideoService::Instance();
  videos->Init();
  const VYQLogic::VYQVideoInfo* shown = nullptr;
  // Stops at the first record whose row is marked as paid. If there is none, shown stays null and
  // the frames are left unchanged.
  for (const VYQVideoData& record : videos->Videos().List)
    if (const VYQLogic::VYQVideoInfo* row = record.GetInfo(); row && row->IsPay() == 1) {
      shown = row;
      break;
    }
  for (int k = 0; k < kPictures; ++k) {
    eng::GameObject* go = gameObject()->Find("Content/Bg/ImageBg" + std::to_string(k + 1) + "/Mask/Image");
    VYQImageNode* image = go ? go->GetComponent<VYQImageNode>() : nullptr;
    // A video with two clips fills frames 1 and 2 and skips the third.
    if (!image || !shown || k >= int(shown->ImageIds().size())) continue;
    const VYQImageInfo* clip = VYQLogic::DataTables::Row<VYQImageInfo>(shown->ImageIds()[k]);
    if (clip) image->SetImage(clip, clip->ImageName, /*isSmall*/ true, /*placeholder*/ true);
  }
}

void VYQVideoPackForm::OnBuyClick() {
  // Without a shop row there is no id to pay for, so the tap does nothing.
  if (!mRow) return;
  eng::Ref<VYQVideoPackForm> self(this);
  VYQPayService::Instance()->ToPay(mRow->Id(), [self](const VYQPayData& record) {
    // Any other status leaves the form open with its button active, so the player can try again.
    if (record.mStatus != CALL_SUCCESS) return;
    VYQVideoPackForm* form = self.get();
    if (form) {
      if (eng::GameObject* buy = form->mBuy.get()) buy->SetActive(false);
    }
    // Runs even if the form has gone, since the payment has succeeded. It also comes before the
    // album opens, so the cards are drawn from unlocked records.
    VYQVideoService::Instance()->UnlockPaidVideos();
    // Calls Close directly rather than OnCloseClick, so a purchase does not push RefreshSuggest_
    // and call up another popup over the album.
    if (form) form->Close(true);
    // The boxed true is what VYQVideoForm reads in OnOpen to start its scroll through the videos.
    if (fw::UIComponent* ui = VYQGameEntryBase::UI()) UIExtension::OpenUIForm(ui, VYQVideoForm::FormId, fw::UserData(true));
    // The sender is null because the form may no longer exist at this point.
    VYQNotification::PushNow(nullptr, kHomeChannel, "RefreshUI_");
  });
}

void VYQVideoPackForm::OnCloseClick() {
  Close(true);
  VYQNotification::Push(this, kHomeChannel, "RefreshSuggest_");
}
