/*
 * Sells shop row 701 and hands out its contents. A buy click sends the order to the pay service,
 * whose answer goes through OnPaid while the form exists and straight to Grant when it is gone.
 * Grant is static for that reason and touches no form state. The buy button doubles as the record
 * of whether the pack can still be bought.
 */
#include "progression/vip/vyq_vip_pack_form.h"

#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_notification.h"
#include "engine/scene/game_object.h"
#include "engine/scene/reflect.h"
#include "engine/ui/text.h"
#include "home/video/vyq_video_form.h"
#include "home/video/vyq_video_service.h"
#include "platform/pay/vyq_pay_service.h"
#include "platform/vyq_pay_data.h"
#include "progression/pack/vyq_pack_service.h"
#include "progression/vip/vyq_vip_service.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_economy_tables.h"
#include "ui/forms/register_ui_forms.h"
#include "ui/forms/ui_extension.h"
#include "ui/widgets/register_ui_widgets.h"
#include "ui/widgets/vyq_ui_services.h"

void VYQVipPackForm::RegisterTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterUIFormTypes();
  RegisterUIWidgetTypes();
  eng::TypeRegistry::Get().RegisterComponent<VYQVipPackForm>("VYQVipPackForm");
}

void VYQVipPackForm::OnInit(const fw::UserData& userData) {
  UGuiForm::OnInit(userData);
  mBuy = eng::Ref<eng::GameObject>(gameObject()->Find("Content/ButtonBuy"));
  // The price label is a child of the buy button, so hiding the button after a purchase hides the
  // price too.
  if (eng::GameObject* go = gameObject()->Find("Content/ButtonBuy/TextPrice")) mPrice = eng::Ref<eng::Text>(go->GetComponent<eng::Text>());
  AddButtonListener("Content/ButtonBuy", [this] { OnBuyClick(); });
  AddButtonListener("Content/ButtonClose", [this] { OnCloseClick(); });
}

void VYQVipPackForm::OnOpen(const fw::UserData& userData) {
  UGuiForm::OnOpen(userData);
  VYQVipService::Instance()->PopupPending = false;  // shown once in this run, by whichever way it opened
  const auto* row = VYQLogic::DataTables::Row<VYQLogic::VYQShopInfo>(kShopId);
  if (eng::Text* t = mPrice.get()) t->set_text(VYQPayService::Instance()->GetPriceText(row));
}

// Reads the button's own active switch. OnPaid turns it off, and from then on OnBuyClick returns
// early.
bool VYQVipPackForm::Buying() const { return mBuy && mBuy->activeSelf(); }

void VYQVipPackForm::OnBuyClick() {
  const auto* row = VYQLogic::DataTables::Row<VYQLogic::VYQShopInfo>(kShopId);
  if (!row || !Buying()) return;
  eng::Ref<VYQVipPackForm> self(this);
  VYQPayService::Instance()->ToPay(row->Id(), [self](const VYQPayData& record) {
    // Exactly one branch runs for an answer. OnPaid calls Grant itself, so calling Grant here as
    // well would apply the purchase twice.
    if (VYQVipPackForm* form = self.get())
      form->OnPaid(record);
    else
      Grant(record);  // closed while the store answered: still the player's
  });
}

bool VYQVipPackForm::Grant(const VYQPayData& record) {
  if (record.mStatus != CALL_SUCCESS) return false;
  VYQVipService::Instance()->ApplyVipPurchase(record);
  VYQPackService::Instance()->UnlockPacksForVip();
  VYQVideoService::Instance()->UnlockPaidVideos();
  return true;
}

void VYQVipPackForm::OnPaid(const VYQPayData& record) {
  // A failed or cancelled payment ends here with the buy button still active, so the player can
  // try again.
  if (!Grant(record)) return;
  if (eng::GameObject* buy = mBuy.get()) buy->SetActive(false);
  if (fw::UIComponent* ui = VYQGameEntryBase::UI()) UIExtension::OpenUIForm(ui, VYQVideoForm::FormId, fw::UserData(true));
  VYQNotification::PushNow(this, kHomeChannel, "RefreshUI_");
}

void VYQVipPackForm::OnClose(bool isShutdown, const fw::UserData& userData) {
  UGuiForm::OnClose(isShutdown, userData);
  // Skipped on shutdown, when no next popup should be requested.
  if (!isShutdown) VYQNotification::Push(this, kHomeChannel, "RefreshSuggest_");
}
